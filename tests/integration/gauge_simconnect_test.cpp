// A gauge's variables and events against the emulated simulator: the data definition its
// expressions make, the data that comes back into them, and the events it sends.
#include "gauge/gauge_simconnect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emulator/simulator/simconnect_emulator_table.h"
#include "gauge/expression.h"
#include "host/simconnect_context.h"
#include "tests/support/known_state.h"
#include "tests/support/trace_capture.h"

namespace {

// The trace line written after each definition call the simulator accepts, with the result printed
// as eight hex digits; the first case counts it once per datum actually defined.
const wchar_t* const kDefined = L"  GaugeVariables - SimConnect::AddToDataDefinition returned 00000000\n";

// The simulator is set running before the open because every case starts with it stopped, and the
// opened handle lands in the process's shared context that the gauge binding and the dispatch
// below use.
void Connect() {
    TheEmulatedSimulator().SetRunning(true);
    ASSERT_EQ(GetSimConnectTable().SimConnect_Open(&GetSimConnectContext().hSimConnect, "gauge test", nullptr, 0,
                                                   nullptr, 0),
              S_OK);
}

std::vector<std::string> LinesStartingWith(const std::string& start) {
    std::vector<std::string> lines;
    for (const std::string& line : TheEmulatedSimulator().Transcript()) {
        // rfind with a start position of 0 only tries a match at the front, so this is a prefix
        // test on each transcript line.
        if (line.rfind(start, 0) == 0) lines.push_back(line);
    }
    return lines;
}

// Evaluates against the registry's working values, so callers copy received data to working first.
float Evaluate(GaugeVariables& variables, const std::wstring& text) {
    GaugeExpressionContext context{&variables, false};
    return EvaluateExpression(context, text.c_str(), text.size());
}

// Hands each data message waiting at the simulator to the registry.
void CALLBACK ReceiveData(SIMCONNECT_RECV* message, DWORD size, void* context) {
    // The size is checked against the header before subtracting it, so the payload length handed
    // on cannot wrap below zero, and any other message kind is ignored.
    if (message->dwID != SIMCONNECT_RECV_ID_SIMOBJECT_DATA || size < kSimObjectDataHeaderBytes) return;
    auto& variables = *static_cast<GaugeVariables*>(context);
    variables.ReceiveValues(reinterpret_cast<const BYTE*>(message) + kSimObjectDataHeaderBytes,
                            size - kSimObjectDataHeaderBytes);
}

// Every case starts with the simulator not running and the process's context not connected.
class GaugeSimConnect : public ::testing::Test {
protected:
    void SetUp() override { StartWithFreshSimulator(); }
};

}  // namespace

TEST_F(GaugeSimConnect, EachSimulatorVariableBecomesOneFloatDatum) {
    Connect();
    TraceCapture trace;
    GaugeVariables variables(&GetSimConnectGaugeBinding());
    // The definition id here is the number printed after "define" in each transcript line.
    variables.SetDefinitionId(5);
    // Both airspeed references name the same variable and unit apart from letter case and spacing,
    // so together they make one datum; the L: variable makes none.
    variables.RegisterExpressionVariables(
        L"(A:Airspeed select indicated or true,knots) (a:airspeed select indicated or true, KNOTS) (L:Local) +");
    // The E: variable gets a datum with an empty unit, and the P: variable inside the if{ } branch
    // is still registered, so indices run 0, 1, 2 in order of first appearance.
    variables.RegisterExpressionVariables(L"(E:X) 1 if{ (P:Y,feet) }");

    EXPECT_EQ(LinesStartingWith("define "),
              (std::vector<std::string>{
                  "define 5 datum=0 \"Airspeed select indicated or true\" \"knots\" type=3 epsilon=0.00999999978",
                  "define 5 datum=1 \"X\" \"\" type=3 epsilon=0.00999999978",
                  "define 5 datum=2 \"Y\" \"feet\" type=3 epsilon=0.00999999978",
              }));
    // Three defines, three accepted results: the repeated airspeed adds no call.
    EXPECT_EQ(trace.Count(kDefined), 3u);
}

TEST_F(GaugeSimConnect, LongNamesAreCutTo255Bytes) {
    Connect();
    GaugeVariables variables(&GetSimConnectGaugeBinding());
    // 300 name characters and 256 unit characters both come out as 255, and with no definition id
    // set the definition is 0.
    variables.Register(L'A', std::wstring(300, L'N'), std::wstring(256, L'u'));
    EXPECT_EQ(LinesStartingWith("define "),
              (std::vector<std::string>{"define 0 datum=0 \"" + std::string(255, 'N') + "\" \"" +
                                        std::string(255, 'u') + "\" type=3 epsilon=0.00999999978"}));
}

TEST_F(GaugeSimConnect, RefusedDefinitionKeepsItsDatumIndex) {
    // Not connected: the simulator refuses every call.
    TraceCapture trace;
    GaugeVariables variables(&GetSimConnectGaugeBinding());
    variables.RegisterExpressionVariables(L"(A:X,knots) (A:Y,knots)");
    // Each refused call is still traced with its failure code, one per variable.
    EXPECT_EQ(trace.Count(L"  GaugeVariables - SimConnect::AddToDataDefinition returned 80004005\n"), 2u);
    // A refused definition keeps its place, so Y is still index 1 and the second float of a block
    // lands on it.
    EXPECT_EQ(variables.Count(), 2);
    const float block[2] = {1.0f, 2.0f};
    // Two floats, 8 bytes: one value per registered datum.
    EXPECT_TRUE(variables.ReceiveValues(block, sizeof block));
    variables.CopyReceivedToWorking();
    EXPECT_EQ(variables.Get(L'A', L"Y", L"knots"), 2.0f);
}

TEST_F(GaugeSimConnect, RequestedDataReachesTheExpressions) {
    Connect();
    TraceCapture trace;
    const uint32_t definitionId = GetSimConnectContext().NewDefinitionId();
    GaugeVariables variables(&GetSimConnectGaugeBinding());
    variables.SetDefinitionId(definitionId);
    variables.RegisterExpressionVariables(L"(A:INDICATED ALTITUDE,feet) 1000 / 36 * dnor");
    variables.RegisterExpressionVariables(L"(A:AIRSPEED INDICATED,knots) 0 max 260 min");
    // Copying before any data arrives shows the working values can be copied on an empty receive.
    variables.CopyReceivedToWorking();

    EXPECT_EQ(RequestGaugeData(4, definitionId), S_OK);
    EXPECT_EQ(LinesStartingWith("request "),
              (std::vector<std::string>{"request 4 define=" + std::to_string(definitionId) +
                                        " object=0 period=3 flags=1 origin=0 interval=0 limit=0"}));
    EXPECT_TRUE(trace.Contains(L"  CPage_OPTAL_Gauge::OnSimStart - SimConnect_RequestDataOnSimObject returned 00000000\n"));

    TheEmulatedSimulator().SetVariable("INDICATED ALTITUDE", 12000);
    TheEmulatedSimulator().SetVariable("AIRSPEED INDICATED", 300);
    // The frame queues the data message; CallDispatch then hands it to ReceiveData with the
    // registry as context.
    TheEmulatedSimulator().RunFrame();
    const SimConnectHandle handle = GetSimConnectContext().hSimConnect;
    ASSERT_EQ(GetSimConnectTable().SimConnect_CallDispatch(handle, ReceiveData, &variables), S_OK);
    variables.CopyReceivedToWorking();
    // 12000 / 1000 = 12, times 36 = 432, which dnor brings to 72.
    EXPECT_FLOAT_EQ(Evaluate(variables, L"(A:INDICATED ALTITUDE,feet) 1000 / 36 * dnor"), 72.0f);
    // 300 max 0 stays 300, then min 260 clamps it to 260.
    EXPECT_EQ(Evaluate(variables, L"(A:AIRSPEED INDICATED,knots) 0 max 260 min"), 260.0f);
}

TEST_F(GaugeSimConnect, GaugeEventGoesToTheUserAircraftInGroupThree) {
    Connect();
    TraceCapture trace;
    const uint32_t swap = GetSimConnectContext().MapClientEvent("COM_STBY_RADIO_SWAP");
    EXPECT_EQ(TransmitGaugeEvent(swap), S_OK);
    EXPECT_EQ(LinesStartingWith("transmit "),
              (std::vector<std::string>{"transmit object=0 event=" + std::to_string(swap) +
                                        " (COM_STBY_RADIO_SWAP) data=0 group=3 flags=0"}));
    EXPECT_TRUE(trace.Contains(L"  SimConnect_TransmitClientEvent returned 00000000\n"));
    // The swap's effect shows in the transcript as the active frequency moving from 118 to 118.5.
    EXPECT_EQ(TheEmulatedSimulator().CountTranscriptLines("aircraft \"COM ACTIVE FREQUENCY:1\" 118 -> 118.5"), 1u);

    EXPECT_EQ(TransmitGaugeEvent(999), E_FAIL);  // never mapped: the simulator refuses it
    EXPECT_TRUE(trace.Contains(L"  SimConnect_TransmitClientEvent returned 80004005\n"));
}
