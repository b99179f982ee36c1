// What a profile's scripts ask for, sent to the emulated simulator: the aircraft's own events and
// the standard ones, its L: variables, and its input events by the hashes listed for it.
#include "host/profile_action_sender.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/simulator/simconnect_emulator_table.h"
#include "host/simconnect_context.h"
#include "tests/support/known_state.h"
#include "tests/support/trace_capture.h"

namespace {

using Kind = ProfileAction::Kind;

void Connect() {
    TheEmulatedSimulator().SetRunning(true);
    ASSERT_EQ(GetSimConnectTable().SimConnect_Open(&GetSimConnectContext().hSimConnect, "profile test", nullptr, 0,
                                                   nullptr, 0),
              S_OK);
}

size_t TranscriptLinesStartingWith(const std::string& start) {
    size_t count = 0;
    for (const std::string& line : TheEmulatedSimulator().Transcript()) count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

void CALLBACK TakeInputEventPages(SIMCONNECT_RECV* message, DWORD size, void* context) {
    if (message->dwID != SIMCONNECT_RECV_ID_ENUMERATE_INPUT_EVENTS) return;
    static_cast<InputEventList*>(context)->AddPage(reinterpret_cast<const uint8_t*>(message), size);
}

// The loaded aircraft's input events, as the add-on lists them.
InputEventList ListInputEvents() {
    InputEventList list;
    list.Begin(41);
    const SimConnectTable& sim = GetSimConnectTable();
    EXPECT_EQ(sim.SimConnect_EnumerateInputEvents(GetSimConnectContext().hSimConnect, 41), S_OK);
    sim.SimConnect_CallDispatch(GetSimConnectContext().hSimConnect, TakeInputEventPages, &list);
    EXPECT_TRUE(list.Complete());
    return list;
}

class ProfileActionSending : public ::testing::Test {
protected:
    void SetUp() override { StartWithFreshSimulator(); }
};

}  // namespace

TEST_F(ProfileActionSending, EventsLocalVariablesAndInputEventsReachTheAircraft) {
    Connect();
    emulator::EmulatedSimulator& aircraft = TheEmulatedSimulator();
    aircraft.DeclareCustomEvent("Nuvik.AP_HDG_INC", {emulator::CustomEventEffect::Kind::Add, "L:Nuvik_AP_HDG", 1});
    aircraft.LoadAircraft("Nuvik Light 20", {"AP_MASTER", "LANDING_LIGHT"});
    ProfileActionSender sender;
    sender.SetInputEvents(ListInputEvents());

    TraceCapture trace;
    sender.Send({{Kind::Event, L"Nuvik.AP_HDG_INC", L"", 0},
                 {Kind::Event, L"Nuvik.AP_HDG_INC", L"", 0},
                 {Kind::LocalVariable, L"Nuvik_AP_VS", L"feet per minute", -1500},
                 {Kind::LocalVariable, L"Nuvik_AP_VS", L"feet per minute", 700.5},
                 {Kind::InputEvent, L"ap_master", L"", 1},
                 {Kind::InputEvent, L"AP_MASTR", L"", 1},
                 {Kind::Event, L"FLAPS_SET", L"", -3}});

    EXPECT_EQ(aircraft.GetVariable("L:Nuvik_AP_HDG"), 2);
    EXPECT_EQ(aircraft.GetVariable("L:Nuvik_AP_VS"), 700.5);  // a double, as written
    EXPECT_EQ(aircraft.GetVariable("B:AP_MASTER"), 1);
    // Each name is set up once, and its event or definition used again after that.
    EXPECT_EQ(TranscriptLinesStartingWith("map "), 2u);
    EXPECT_EQ(TranscriptLinesStartingWith("define "), 1u);
    EXPECT_EQ(TranscriptLinesStartingWith("set-data "), 2u);
    EXPECT_EQ(aircraft.CountTranscriptLines("(FLAPS_SET) data=4294967293"), 1u);  // -3 as 32 bits
    // A name the aircraft does not list is said once, and nothing is sent for it.
    EXPECT_EQ(trace.Count(L"  ProfileActionSender - the aircraft lists no input event \"AP_MASTR\"\n"), 1u);
    EXPECT_EQ(TranscriptLinesStartingWith("set-input "), 1u);
}

TEST_F(ProfileActionSending, ARefusedNameIsTriedAgainAndNoTransmitSendsNothing) {
    Connect();
    ProfileActionSender sender;
    TheEmulatedSimulator().FailCalls("map");
    TraceCapture trace;
    sender.Send({{Kind::Event, L"Nuvik.AP_MASTER_PUSH", L"", 0}});
    EXPECT_EQ(trace.Count(L"  ProfileActionSender - SimConnect_MapClientEventToSimEvent returned 80004005\n"), 1u);
    TheEmulatedSimulator().AllowCalls("map");
    sender.Send({{Kind::Event, L"Nuvik.AP_MASTER_PUSH", L"", 0}});
    EXPECT_EQ(TheEmulatedSimulator().CountTranscriptLines("(Nuvik.AP_MASTER_PUSH) data=0"), 1u);

    ProfileActionSender silent(false);
    const size_t before = TheEmulatedSimulator().Transcript().size();
    silent.Send({{Kind::Event, L"Nuvik.AP_MASTER_PUSH", L"", 0}, {Kind::LocalVariable, L"Nuvik_Bat1", L"bool", 1}});
    EXPECT_EQ(TheEmulatedSimulator().Transcript().size(), before);
}
