// The active profile as the panels act on it, against the emulated simulator: the variables its
// displays and lamps read come from a data definition of its own, on change, and go with it; and
// a new connection sets every name its scripts use up again.
#include "panels/profile_bindings.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <memory>
#include <string>

#include "emulator/simulator/simconnect_emulator_table.h"
#include "host/simconnect_context.h"
#include "panels/multi_panel_report.h"
#include "profiles/profile_reader.h"
#include "support/xml_loader.h"
#include "tests/support/known_state.h"

namespace {

void Connect() {
    TheEmulatedSimulator().SetRunning(true);
    ASSERT_EQ(GetSimConnectTable().SimConnect_Open(&GetSimConnectContext().hSimConnect, "bindings test", nullptr, 0,
                                                   nullptr, 0),
              S_OK);
}

// Wraps the body in a Profile root with a Match Title element. It returns null when the XML fails
// to load or when the reader reports any finding, so the callers' ASSERT_NE stops a test on either
// failure.
std::shared_ptr<const AircraftProfile> ProfileOf(const std::string& body) {
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Profile><Match Title=\"Nuvik\"/>" + body +
                             "</Profile>";
    std::unique_ptr<CXmlNode> root;
    if (!LoadXmlBytes(text, root)) return nullptr;
    const ProfileReading reading = ReadAircraftProfile(root.get());
    if (!reading.findings.empty()) return nullptr;
    return std::make_shared<const AircraftProfile>(reading.profile);
}

// Collects results across all messages of one dispatch: taken is set if the bindings claimed any
// message, and changed is set if any claimed message reported a change.
struct Delivery {
    CProfileBindings* bindings;
    bool taken = false;
    bool changed = false;
};

// Ignores every other message kind and any message shorter than the header. The payload starts at
// dwData, and its length is the message size minus the header bytes.
void CALLBACK DeliverData(SIMCONNECT_RECV* message, DWORD size, void* context) {
    if (message->dwID != SIMCONNECT_RECV_ID_SIMOBJECT_DATA || size < kSimObjectDataHeaderBytes) return;
    auto& delivery = *static_cast<Delivery*>(context);
    const auto* data = reinterpret_cast<const SIMCONNECT_RECV_SIMOBJECT_DATA*>(message);
    // Reset for each message and ORed into the delivery, so a later unchanged message cannot clear
    // a change reported earlier in the same dispatch.
    bool changed = false;
    delivery.taken |= delivery.bindings->OnSimData(data->dwRequestID, &data->dwData, size - kSimObjectDataHeaderBytes,
                                                   &changed);
    delivery.changed |= changed;
}

// One simulation frame and the messages it sent, as the add-on's thread hands them over.
Delivery Frame(CProfileBindings& bindings) {
    // The frame runs before the dispatch, so the messages it queues are the ones handed to
    // DeliverData.
    TheEmulatedSimulator().RunFrame();
    Delivery delivery{&bindings};
    GetSimConnectTable().SimConnect_CallDispatch(GetSimConnectContext().hSimConnect, DeliverData, &delivery);
    return delivery;
}

class ProfileBindings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));  // the XML reader's
        StartWithFreshSimulator();
    }
    // Pairs with the CoInitializeEx in SetUp, one call each per test.
    void TearDown() override { CoUninitialize(); }
};

}  // namespace

TEST_F(ProfileBindings, ALampsVariableComesOnChangeAndStopsWithItsProfile) {
    Connect();
    CProfileBindings bindings;
    bindings.Begin();
    const auto profile = ProfileOf(
        "<MultiPanel><Button Name=\"AP\" Lamp=\"(L:Nuvik_AP_Engaged, bool)\"/>"
        "<Mode Name=\"HDG\"><UpperDisplay Value=\"(L:Nuvik_AP_HDG, degrees) 10 +\"/></Mode></MultiPanel>");
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(bindings.SetProfile(profile));
    EXPECT_FALSE(bindings.SetProfile(profile));  // the same one: nothing to refresh
    // The same number is matched as the request id in DeliverData and appears as both request and
    // define in the transcript. A value of zero would mean no definition was made.
    const uint32_t request = bindings.DefinitionId();
    ASSERT_NE(request, 0u);

    TheEmulatedSimulator().SetVariable("L:Nuvik_AP_Engaged", 1);
    TheEmulatedSimulator().SetVariable("L:Nuvik_AP_HDG", 270);
    const Delivery first = Frame(bindings);
    EXPECT_TRUE(first.taken && first.changed);
    EXPECT_EQ(bindings.Evaluate(profile->multi.buttons[0].lamp), 1.0);
    // 270 from the variable plus the script's "10 +" gives 280.
    EXPECT_EQ(bindings.Evaluate(profile->multi.modes[kModeHdg].upperDisplay.value), 280.0);
    EXPECT_FALSE(Frame(bindings).changed);  // nothing moved: nothing sent, nothing to refresh

    // Dropping the profile counts as a change. It must leave exactly one transcript line
    // requesting the definition with period=0. After that, lamps read 0 and no frame brings data
    // the bindings take.
    ASSERT_TRUE(bindings.SetProfile(nullptr));
    EXPECT_EQ(TheEmulatedSimulator().CountTranscriptLines("request " + std::to_string(request) + " define=" +
                                                          std::to_string(request) + " object=0 period=0"),
              1u);
    EXPECT_EQ(bindings.Profile(), nullptr);
    EXPECT_EQ(bindings.Evaluate(profile->multi.buttons[0].lamp), 0.0);
    TheEmulatedSimulator().SetVariable("L:Nuvik_AP_Engaged", 0);
    EXPECT_FALSE(Frame(bindings).taken);
}

TEST_F(ProfileBindings, ANewConnectionSetsTheScriptsNamesUpAgain) {
    emulator::EmulatedSimulator& simulator = TheEmulatedSimulator();
    // Each send of this event adds 1 to L:Nuvik_AP_HDG, so the variable counts how many times the
    // knob script reached the simulator.
    simulator.DeclareCustomEvent("Nuvik.AP_HDG_INC", {emulator::CustomEventEffect::Kind::Add, "L:Nuvik_AP_HDG", 1});
    const auto profile = ProfileOf(
        "<MultiPanel><Mode Name=\"HDG\"><Knob Increment=\"(>K:Nuvik.AP_HDG_INC) 5 (>L:Nuvik_AP_VS, feet per minute)\"/>"
        "</Mode></MultiPanel>");
    ASSERT_NE(profile, nullptr);
    CProfileBindings bindings;
    // One bindings object serves two connections. The counts grow with the connection number, so
    // HDG goes 1 then 2, with one map line and one define line per connection. This shows every
    // name is set up again on the new connection.
    for (int connection = 1; connection <= 2; ++connection) {
        Connect();
        bindings.Begin();
        bindings.SetProfile(profile);
        // Run evaluates the increment script, and Send passes its result to the simulator.
        bindings.Send(bindings.Run(profile->multi.modes[kModeHdg].knob.increment));
        EXPECT_EQ(simulator.GetVariable("L:Nuvik_AP_HDG"), connection);
        EXPECT_EQ(simulator.CountTranscriptLines("map "), static_cast<size_t>(connection));
        EXPECT_EQ(simulator.CountTranscriptLines("define "), static_cast<size_t>(connection));
        // End comes before Close, so the next Begin starts afresh on the new handle.
        bindings.End();
        GetSimConnectTable().SimConnect_Close(GetSimConnectContext().hSimConnect);
    }
}
