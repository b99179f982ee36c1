/*
 * Tests EmulatedSimulator, an in-process simulator. A client opens it only while it runs, then
 * configures it through calls for subscription, event mapping, data definitions and requests, and
 * receives byte Messages by draining them with CallDispatch. The Connected fixture opens one
 * client and counts its signals, and the helpers read fixed-width fields at byte offsets. The
 * tests cover message layouts, data sent only on change once per RunFrame, the transcript of every
 * call, injected failures, Reset, aircraft loading, custom and input events, and that no signal
 * reaches a client after its Close has returned.
 */
#include "emulator/simulator/emulated_simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>

using namespace emulator;

namespace {

// Copies the 4 bytes with memcpy, since an offset need not be aligned for a direct uint32 read.
// Offset 0 holds the message size and offset 8 its kind.
uint32_t Field(const Message& message, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, message.data() + offset, 4);
    return value;
}

struct Connected {
    EmulatedSimulator sim;
    uintptr_t handle = 0;
    int signals = 0;

    Connected() {
        // Open fails unless the simulator is running, so running is set first. Each signal the
        // client receives adds one to signals.
        sim.SetRunning(true);
        EXPECT_EQ(sim.Open(&handle, "client", [this] { ++signals; }), kOk);
    }
    std::vector<Message> Drain() {
        std::vector<Message> out;
        // Collects every queued message in order. Later Drains see only what was queued after this
        // one.
        sim.CallDispatch(handle, [&](const Message& m) { out.push_back(m); });
        return out;
    }
};

}  // namespace

TEST(EmulatedSimulator, OpenSucceedsOnlyWhileTheSimulatorRuns) {
    EmulatedSimulator sim;
    uintptr_t handle = 0;
    EXPECT_EQ(sim.Open(&handle, "client", nullptr), kFail);
    EXPECT_EQ(handle, 0u);
    sim.SetRunning(true);
    EXPECT_EQ(sim.Open(&handle, "client", nullptr), kOk);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(sim.Close(handle), kOk);
    EXPECT_EQ(sim.Close(handle), kFail);  // already closed
}

TEST(EmulatedSimulator, OpenIsDeliveredAndSignalled) {
    Connected c;
    // Open itself queues one OPEN message and signals once.
    EXPECT_EQ(c.signals, 1);
    const auto messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Field(messages[0], 8), kRecvOpen);
    EXPECT_EQ(Field(messages[0], 0), messages[0].size());
}

TEST(EmulatedSimulator, SystemEventsReachOnlySubscribersWithTheirIds) {
    Connected c;
    // Drains the OPEN message first, so the later checks see only what the event produced.
    c.Drain();
    c.sim.SendSystemEvent("Paused");  // not subscribed yet
    EXPECT_TRUE(c.Drain().empty());
    c.sim.SubscribeToSystemEvent(c.handle, 3, "Paused");
    c.sim.SendSystemEvent("Paused");
    const auto messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Field(messages[0], 8), kRecvEvent);
    // Offset 16 carries the id the client gave when it subscribed.
    EXPECT_EQ(Field(messages[0], 16), 3u);
}

TEST(EmulatedSimulator, QuitIsDeliveredAndTheSimulatorIsGone) {
    Connected c;
    c.Drain();
    c.sim.SendQuit();
    const auto messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Field(messages[0], 8), kRecvQuit);
    // After a quit the simulator no longer runs, so a new Open is refused.
    EXPECT_FALSE(c.sim.IsRunning());
    uintptr_t again = 0;
    EXPECT_EQ(c.sim.Open(&again, "client", nullptr), kFail);
}

TEST(EmulatedSimulator, DataIsSentInTheReceiveLayoutOnlyWhenAValueChanged) {
    Connected c;
    c.Drain();
    c.sim.SetVariable("COM ACTIVE FREQUENCY:1", 118.5);
    c.sim.SetVariable("AVIONICS MASTER SWITCH", 1);
    // The lowercase name matches the variable set above in capitals. All three datums go into
    // definition 2, one int32, one float32 and one float64.
    ASSERT_EQ(c.sim.AddToDataDefinition(c.handle, 2, "avionics master switch", "Bool", kDataInt32, 0, 0), kOk);
    ASSERT_EQ(c.sim.AddToDataDefinition(c.handle, 2, "COM ACTIVE FREQUENCY:1", "MHz", kDataFloat32, 0, 1), kOk);
    ASSERT_EQ(c.sim.AddToDataDefinition(c.handle, 2, "COM ACTIVE FREQUENCY:1", "MHz", kDataFloat64, 0, 2), kOk);
    // Request 7 on definition 2, with the changed-only flag.
    ASSERT_EQ(c.sim.RequestDataOnSimObject(c.handle, 7, 2, 0, 3, kRequestFlagChanged, 0, 0, 0), kOk);

    c.sim.RunFrame();
    auto messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    const Message& data = messages[0];
    // A 40-byte header, then each datum in its own type, one after another: 4 + 4 + 8 bytes, 56 in
    // all. The header holds the request id at 12, the definition id at 20 and the datum count at
    // 36.
    ASSERT_EQ(data.size(), 40u + 4 + 4 + 8);
    EXPECT_EQ(Field(data, 0), data.size());
    EXPECT_EQ(Field(data, 8), kRecvSimObjectData);
    EXPECT_EQ(Field(data, 12), 7u);  // request id
    EXPECT_EQ(Field(data, 20), 2u);  // definition id
    EXPECT_EQ(Field(data, 36), 3u);  // datum count
    EXPECT_EQ(static_cast<int32_t>(Field(data, 40)), 1);
    float f;
    std::memcpy(&f, data.data() + 44, 4);
    EXPECT_FLOAT_EQ(f, 118.5f);
    double d;
    std::memcpy(&d, data.data() + 48, 8);
    EXPECT_DOUBLE_EQ(d, 118.5);

    // With no change, a frame sends nothing.
    c.sim.RunFrame();  // nothing changed
    EXPECT_TRUE(c.Drain().empty());
    c.sim.SetVariable("Com Active Frequency:1", 121.9);  // names are case-insensitive
    c.sim.RunFrame();
    // Two frames after one change still give a single record.
    c.sim.RunFrame();
    EXPECT_EQ(c.Drain().size(), 1u);  // once per frame at most, and only after the change
}

TEST(EmulatedSimulator, TranscriptRecordsEveryCall) {
    Connected c;
    c.sim.SubscribeToSystemEvent(c.handle, 1, "SimStart");
    c.sim.MapClientEventToSimEvent(c.handle, 5, "COM_RADIO_WHOLE_INC");
    c.sim.AddClientEventToNotificationGroup(c.handle, 3, 5, false);
    c.sim.SetNotificationGroupPriority(c.handle, 3, 1);
    c.sim.TransmitClientEvent(c.handle, 0, 5, 7, 3, 0);
    c.sim.AddToDataDefinition(c.handle, 2, "ADF ACTIVE FREQUENCY:1", "Frequency ADF BCD32", kDataInt32, 0, 0);
    c.sim.RequestDataOnSimObject(c.handle, 2, 2, 0, 3, 1, 0, 0, 0);
    c.sim.Close(c.handle);
    // Each call gives one line. Opening logs the returned code in hex. Transmitting
    // COM_RADIO_WHOLE_INC also logs the change it made to the aircraft's standby frequency, 118.5
    // to 119.5.
    const std::vector<std::string> expected = {
        "simulator running",
        "open \"client\" -> 0x00000000",
        "deliver OPEN",
        "subscribe 1 SimStart",
        "map 5 COM_RADIO_WHOLE_INC",
        "group-add group=3 event=5 maskable=0",
        "group-priority group=3 priority=1",
        "transmit object=0 event=5 (COM_RADIO_WHOLE_INC) data=7 group=3 flags=0",
        "aircraft \"COM STANDBY FREQUENCY:1\" 118.5 -> 119.5",
        "define 2 datum=0 \"ADF ACTIVE FREQUENCY:1\" \"Frequency ADF BCD32\" type=1 epsilon=0",
        "request 2 define=2 object=0 period=3 flags=1 origin=0 interval=0 limit=0",
        "close",
    };
    EXPECT_EQ(c.sim.Transcript(), expected);
}

// A long benchmark run keeps no transcript, though a sink still hears every line; a reset keeps
// it again.
TEST(EmulatedSimulator, ATranscriptNotKeptStillReachesTheSinkAndResetKeepsItAgain) {
    Connected c;
    std::vector<std::string> heard;
    c.sim.SetTranscriptSink([&](const std::string& line) { heard.push_back(line); });
    // The transcript stops growing, but the sink keeps receiving every line.
    c.sim.KeepTranscript(false);
    const size_t kept = c.sim.Transcript().size();
    c.sim.SubscribeToSystemEvent(c.handle, 1, "SimStart");
    EXPECT_EQ(c.sim.Transcript().size(), kept);
    EXPECT_EQ(heard, std::vector<std::string>{"subscribe 1 SimStart"});
    // Reset clears the transcript and keeps lines again, so the next SetRunning is the only line.
    c.sim.Reset();
    c.sim.SetRunning(true);
    EXPECT_EQ(c.sim.Transcript(), std::vector<std::string>{"simulator running"});
}

// The radio panel's definition: the power block, then its radios, DME and status variables.
TEST(EmulatedSimulator, AFreshAircraftIsPoweredAndItsRadiosAreTuned) {
    Connected c;
    c.Drain();
    const char* const power[] = {"AVIONICS MASTER SWITCH", "CIRCUIT AVIONICS ON", "ELECTRICAL MASTER BATTERY",
                                 "GENERAL ENG MASTER ALTERNATOR:1", "GENERAL ENG MASTER ALTERNATOR:2",
                                 "GENERAL ENG MASTER ALTERNATOR:3", "GENERAL ENG MASTER ALTERNATOR:4"};
    const struct {
        const char* name;
        const char* units;
        int type;
    } radios[] = {
        {"com active frequency:1", "Frequency BCD16", kDataInt32},
        {"com standby frequency:1", "Frequency BCD16", kDataInt32},
        {"com active frequency:2", "Frequency BCD16", kDataInt32},
        {"com standby frequency:2", "Frequency BCD16", kDataInt32},
        {"nav active frequency:1", "Frequency BCD16", kDataInt32},
        {"nav standby frequency:1", "Frequency BCD16", kDataInt32},
        {"nav active frequency:2", "Frequency BCD16", kDataInt32},
        {"nav standby frequency:2", "Frequency BCD16", kDataInt32},
        {"adf active frequency:1", "Frequency ADF BCD32", kDataInt32},
        {"adf standby frequency:1", "Frequency ADF BCD32", kDataInt32},
        {"transponder code:1", "BCO16", kDataInt32},
        {"nav dme:1", "nmiles", kDataFloat32},
        {"COM STATUS:1", "ENUM", kDataInt32},
        {"PARTIAL PANEL AVIONICS", "ENUM", kDataInt32},
    };
    uint32_t datum = 0;
    for (const char* name : power) {
        // The power block takes datums 0 to 6, one Bool each, and the radios follow from datum 7.
        ASSERT_EQ(c.sim.AddToDataDefinition(c.handle, 4, name, "Bool", kDataInt32, 0, datum++), kOk);
    }
    for (const auto& radio : radios) {
        ASSERT_EQ(c.sim.AddToDataDefinition(c.handle, 4, radio.name, radio.units, radio.type, 0, datum++), kOk);
    }
    ASSERT_EQ(c.sim.RequestDataOnSimObject(c.handle, 4, 4, 0, 3, kRequestFlagChanged, 0, 0, 0), kOk);
    c.sim.RunFrame();
    const auto messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    // The DME float is compared as its raw 4 bytes, because Field reads every datum as a uint32.
    const float dme = 12.4f;  // the station NAV1 receives
    uint32_t dmeBits = 0;
    std::memcpy(&dmeBits, &dme, 4);
    const uint32_t expected[] = {1,      1,      1,      1,      0,          0,          0,      0x1800, 0x1850,
                                 0x2190, 0x2280, 0x1050, 0x1390, 0x1170, 0x1680, 0x03450000, 0x08900000, 0x1200,
                                 dmeBits, 0,     0};
    // 21 datums of 4 bytes each, since int32 and float32 both take 4.
    ASSERT_EQ(messages[0].size(), 40u + 4 * std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(Field(messages[0], 40 + 4 * i), expected[i]) << i;
}

TEST(EmulatedSimulator, ATransmittedRadioEventComesBackAsTheNextRecord) {
    Connected c;
    c.Drain();
    ASSERT_EQ(c.sim.MapClientEventToSimEvent(c.handle, 11, "COM_RADIO_FRACT_INC"), kOk);
    ASSERT_EQ(c.sim.MapClientEventToSimEvent(c.handle, 12, "AP_MASTER"), kOk);
    ASSERT_EQ(c.sim.AddToDataDefinition(c.handle, 2, "com standby frequency:1", "Frequency BCD16", kDataInt32, 0, 0),
              kOk);
    ASSERT_EQ(c.sim.RequestDataOnSimObject(c.handle, 6, 2, 0, 3, kRequestFlagChanged, 0, 0, 0), kOk);
    c.sim.RunFrame();
    auto messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    // 118.5 in this unit reads as 0x1850.
    EXPECT_EQ(Field(messages[0], 40), 0x1850u);

    // AP_MASTER changes nothing in definition 2, so no new record follows.
    EXPECT_EQ(c.sim.TransmitClientEvent(c.handle, 0, 12, 0, 1, 0), kOk);  // not a radio event: no new record
    c.sim.RunFrame();
    EXPECT_TRUE(c.Drain().empty());

    EXPECT_EQ(c.sim.TransmitClientEvent(c.handle, 0, 11, 0, 1, 0), kOk);
    // One FRACT_INC moves 118.5 to 118.525, and the next record shows 0x1852.
    EXPECT_DOUBLE_EQ(c.sim.GetVariable("COM STANDBY FREQUENCY:1"), 118.525);
    c.sim.RunFrame();
    messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Field(messages[0], 12), 6u);
    EXPECT_EQ(Field(messages[0], 40), 0x1852u);
    EXPECT_EQ(c.sim.Transcript().back(), "dispatched DATA request=6");
}

// No connection is open, so any handle is refused, including 0.
TEST(EmulatedSimulator, CallsWithoutAConnectionAreRefused) {
    EmulatedSimulator sim;
    EXPECT_EQ(sim.SubscribeToSystemEvent(0, 1, "SimStart"), kFail);
    EXPECT_EQ(sim.TransmitClientEvent(1234, 0, 5, 0, 3, 0), kFail);
    EXPECT_EQ(sim.CallDispatch(1234, [](const Message&) {}), kFail);
}

TEST(EmulatedSimulator, InjectedFailuresRefuseTheChosenOperationUntilAllowed) {
    Connected c;
    c.sim.FailCalls("subscribe");
    // FailCalls refuses only the named operation, until AllowCalls.
    EXPECT_EQ(c.sim.SubscribeToSystemEvent(c.handle, 3, "Paused"), kFail);
    EXPECT_EQ(c.sim.MapClientEventToSimEvent(c.handle, 5, "COM_RADIO_SWAP"), kOk);  // other operations go on
    c.Drain();
    c.sim.SendSystemEvent("Paused");
    // A refused subscription records nothing, so the event is not delivered.
    EXPECT_TRUE(c.Drain().empty());  // the refused subscription took no effect
    c.sim.AllowCalls("subscribe");
    EXPECT_EQ(c.sim.SubscribeToSystemEvent(c.handle, 3, "Paused"), kOk);

    // The code given here is returned from Open and printed in the transcript as 0x80070057.
    // Without a code, the refusal prints 0x80004005, as the subscribe line shows.
    c.sim.FailCalls("open", kInvalidArg);
    uintptr_t second = 0;
    EXPECT_EQ(c.sim.Open(&second, "other", nullptr), kInvalidArg);
    // The refused Open leaves the first client's connection in place.
    EXPECT_TRUE(c.sim.IsConnected());  // the refused open replaced nothing

    const auto transcript = c.sim.Transcript();
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "subscribe 3 Paused refused: injected failure 0x80004005"),
              transcript.end());
    EXPECT_EQ(transcript.back(), "open \"other\" -> 0x80070057 (injected failure)");
}

TEST(EmulatedSimulator, ResetIsANewSimulatorWhoseOldHandlesAreInvalid) {
    Connected c;
    c.sim.FailCalls("map");
    c.sim.SetVariable("COM ACTIVE FREQUENCY:1", 121.5);
    c.sim.SendSystemEvent("SimStart");
    c.sim.Reset();

    // Reset clears the transcript, the running and flying state, the connection and the failure
    // list, and puts variables back to AircraftAtStart.
    EXPECT_TRUE(c.sim.Transcript().empty());
    EXPECT_FALSE(c.sim.IsRunning());
    EXPECT_FALSE(c.sim.IsFlying());
    EXPECT_FALSE(c.sim.IsConnected());
    EXPECT_DOUBLE_EQ(c.sim.GetVariable("COM ACTIVE FREQUENCY:1"), AircraftAtStart().at("COM ACTIVE FREQUENCY:1"));
    // A handle from before the Reset no longer names a connection.
    EXPECT_EQ(c.sim.SubscribeToSystemEvent(c.handle, 1, "SimStart"), kFail);

    c.sim.SetRunning(true);
    uintptr_t handle = 0;
    ASSERT_EQ(c.sim.Open(&handle, "client", nullptr), kOk);
    // The new connection has a handle different from the old one.
    EXPECT_NE(handle, c.handle);
    EXPECT_EQ(c.sim.MapClientEventToSimEvent(handle, 5, "COM_RADIO_SWAP"), kOk);  // no failure carried over
}

namespace {

std::string Text(const Message& message, size_t offset, size_t size) {
    const char* start = reinterpret_cast<const char*>(message.data()) + offset;
    // strnlen stops at the first NUL or at the field's end, so a fixed-width string field that
    // fills its whole width is still read correctly.
    return std::string(start, strnlen(start, size));
}

double Float64At(const Message& message, size_t offset) {
    double value;
    std::memcpy(&value, message.data() + offset, 8);
    return value;
}

}  // namespace

TEST(EmulatedSimulator, TheAircraftIsNamedByItsTitleAndAnnouncedWhenAnotherIsLoaded) {
    Connected c;
    ASSERT_EQ(c.sim.SubscribeToSystemEvent(c.handle, 7, "AircraftLoaded"), kOk);
    // TITLE is read as a 256-byte string, which fills the record after the 40-byte header.
    ASSERT_EQ(c.sim.AddToDataDefinition(c.handle, 3, "TITLE", nullptr, kDataString256, 0, 0), kOk);
    ASSERT_EQ(c.sim.RequestDataOnSimObject(c.handle, 4, 3, 0, 3, kRequestFlagChanged, 0, 0, 0), kOk);
    c.Drain();
    c.sim.RunFrame();
    auto messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].size(), 40u + 256);
    EXPECT_EQ(Text(messages[0], 40, 256), kAircraftTitleAtStart);

    // Loading an aircraft queues an AircraftLoaded event for subscribers. It has a 24-byte header,
    // a 260-byte path built from the title, then 4 more bytes.
    c.sim.LoadAircraft("Nuvik Airliner 300", {});
    messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].size(), 24u + 260 + 4);
    EXPECT_EQ(Field(messages[0], 8), kRecvEventFilename);
    EXPECT_EQ(Field(messages[0], 16), 7u);  // the client's event id
    EXPECT_EQ(Text(messages[0], 24, 260), "SimObjects\\Airplanes\\Nuvik Airliner 300\\aircraft.cfg");
    // The title changed, so the changed-only request sends its record again on the next frame.
    c.sim.RunFrame();  // the title changed: the request's record comes again
    messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Text(messages[0], 40, 256), "Nuvik Airliner 300");

    // RequestSystemState answers at once with the same path in a 24 + 260 byte message, with the
    // request id at 12.
    ASSERT_EQ(c.sim.RequestSystemState(c.handle, 9, "AircraftLoaded"), kOk);
    messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].size(), 24u + 260);
    EXPECT_EQ(Field(messages[0], 8), kRecvSystemState);
    EXPECT_EQ(Field(messages[0], 12), 9u);
    EXPECT_EQ(Text(messages[0], 24, 260), "SimObjects\\Airplanes\\Nuvik Airliner 300\\aircraft.cfg");
}

TEST(EmulatedSimulator, LocalVariablesAreCreatedByTheirFirstUseAndWrittenAsGiven) {
    Connected c;
    c.Drain();
    // An L: variable not yet known is created when a definition first uses it. It starts at 0, and
    // one transcript line records the creation.
    ASSERT_EQ(c.sim.AddToDataDefinition(c.handle, 5, "L:NUVIK_AP_HDG", "number", kDataFloat64, 0, 0), kOk);
    EXPECT_EQ(c.sim.CountTranscriptLines("aircraft creates \"L:NUVIK_AP_HDG\""), 1u);
    ASSERT_EQ(c.sim.RequestDataOnSimObject(c.handle, 6, 5, 0, 3, kRequestFlagChanged, 0, 0, 0), kOk);
    c.sim.RunFrame();
    auto messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Float64At(messages[0], 40), 0.0);

    double heading = 270.5;
    EXPECT_EQ(c.sim.SetDataOnSimObject(c.handle, 5, 0, 0, 1, 8, &heading), kOk);
    // The value is written as given, and the name is found in any letter case.
    EXPECT_EQ(c.sim.GetVariable("l:nuvik_ap_hdg"), 270.5);
    c.sim.RunFrame();
    messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Float64At(messages[0], 40), 270.5);

    // Not one whole record of the definition, or a definition there is not: refused, unchanged.
    heading = 90;
    // 4 bytes for an 8-byte record, 2 records in 8 bytes, or an unknown definition 99: each is
    // refused with kInvalidArg, and the stored value stays 270.5.
    EXPECT_EQ(c.sim.SetDataOnSimObject(c.handle, 5, 0, 0, 1, 4, &heading), kInvalidArg);
    EXPECT_EQ(c.sim.SetDataOnSimObject(c.handle, 5, 0, 0, 2, 8, &heading), kInvalidArg);
    EXPECT_EQ(c.sim.SetDataOnSimObject(c.handle, 99, 0, 0, 1, 8, &heading), kInvalidArg);
    EXPECT_EQ(c.sim.GetVariable("L:NUVIK_AP_HDG"), 270.5);
}

TEST(EmulatedSimulator, CustomEventsDoWhatTheAircraftDeclaredAndAreRecordedWithTheirData) {
    Connected c;
    c.sim.DeclareCustomEvent("Nuvik.AP_HDG_INC", {CustomEventEffect::Kind::Add, "L:NUVIK_AP_HDG", 1});
    c.sim.DeclareCustomEvent("Nuvik.AP_ALT_SET", {CustomEventEffect::Kind::SetToData, "L:NUVIK_AP_ALT", 0});
    c.sim.DeclareCustomEvent("Nuvik.AP_MASTER", {CustomEventEffect::Kind::Toggle, "L:NUVIK_AP_MASTER", 0});
    // Declared names match mapped names in any letter case.
    ASSERT_EQ(c.sim.MapClientEventToSimEvent(c.handle, 1, "nuvik.ap_hdg_inc"), kOk);  // names in any case
    ASSERT_EQ(c.sim.MapClientEventToSimEvent(c.handle, 2, "Nuvik.AP_ALT_SET"), kOk);
    ASSERT_EQ(c.sim.MapClientEventToSimEvent(c.handle, 3, "Nuvik.AP_MASTER"), kOk);
    ASSERT_EQ(c.sim.MapClientEventToSimEvent(c.handle, 4, "Nuvik.NOT_DECLARED"), kOk);
    // Clears the events recorded so far, so the later take holds only the six transmitted below.
    c.sim.TakeTransmittedEvents();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.sim.TransmitClientEvent(c.handle, 0, 1, 0, 1, 0), kOk);
    // SetToData reads the data as signed, so -500 sent as a uint32 is stored as -500.
    EXPECT_EQ(c.sim.TransmitClientEvent(c.handle, 0, 2, static_cast<uint32_t>(-500), 1, 0), kOk);
    EXPECT_EQ(c.sim.TransmitClientEvent(c.handle, 0, 3, 0, 1, 0), kOk);
    EXPECT_EQ(c.sim.TransmitClientEvent(c.handle, 0, 4, 12, 1, 0), kOk);  // recorded, does nothing
    // Add adds its amount, 1, on each of the three sends. Toggle turns 0 into 1.
    EXPECT_EQ(c.sim.GetVariable("L:NUVIK_AP_HDG"), 3);
    EXPECT_EQ(c.sim.GetVariable("L:NUVIK_AP_ALT"), -500);
    EXPECT_EQ(c.sim.GetVariable("L:NUVIK_AP_MASTER"), 1);
    const std::vector<TransmittedEvent> sent = c.sim.TakeTransmittedEvents();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[5], (TransmittedEvent{"Nuvik.NOT_DECLARED", 12}));
}

TEST(EmulatedSimulator, InputEventsAreListedInPagesAndSetByTheirHash) {
    Connected c;
    const std::vector<std::string> inputs = {"LANDING_LIGHT", "TAXI_LIGHT", "AP_MASTER", "AP_HDG", "BATTERY"};
    c.sim.LoadAircraft("Nuvik Light 20", inputs);
    c.Drain();
    // Lists the aircraft's input events in pages of messages under request id 11.
    ASSERT_EQ(c.sim.EnumerateInputEvents(c.handle, 11), kOk);
    const auto pages = c.Drain();
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::string> listed;
    for (size_t page = 0; page < pages.size(); ++page) {
        EXPECT_EQ(Field(pages[page], 8), kRecvEnumerateInputEvents);
        EXPECT_EQ(Field(pages[page], 12), 11u);
        EXPECT_EQ(Field(pages[page], 20), page);  // entry number
        EXPECT_EQ(Field(pages[page], 24), 2u);    // out of
        // Each page carries its entry count at 16, its page number at 20 and the number of pages
        // at 24. Each entry is a 64-byte name followed by its 8-byte hash.
        const uint32_t count = Field(pages[page], 16);
        ASSERT_EQ(pages[page].size(), 28 + count * kInputEventDescriptorBytes);
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = 28 + i * kInputEventDescriptorBytes;
            listed.push_back(Text(pages[page], at, 64));
            uint64_t hash;
            std::memcpy(&hash, pages[page].data() + at + 64, 8);
            EXPECT_EQ(hash, InputEventHash(listed.back()));
        }
    }
    EXPECT_EQ(listed, inputs);

    double on = 1;
    // Setting by hash writes the matching B: variable.
    EXPECT_EQ(c.sim.SetInputEvent(c.handle, InputEventHash("AP_MASTER"), 8, &on), kOk);
    EXPECT_EQ(c.sim.GetVariable("B:AP_MASTER"), 1);
    EXPECT_TRUE(c.Drain().empty());  // no reply to a good one
    // An unknown hash still returns kOk from the call. The refusal comes back as an exception
    // message naming an unrecognized id.
    EXPECT_EQ(c.sim.SetInputEvent(c.handle, InputEventHash("AP_MASTR"), 8, &on), kOk);
    const auto answer = c.Drain();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(Field(answer[0], 8), kRecvException);
    EXPECT_EQ(Field(answer[0], 12), kExceptionUnrecognizedId);

    // Another aircraft: the hashes of the one before mean nothing; no input events is one empty page.
    c.sim.LoadAircraft("Emulated Trainer", {});
    // After another aircraft loads, the old hash matches nothing.
    EXPECT_EQ(c.sim.SetInputEvent(c.handle, InputEventHash("AP_MASTER"), 8, &on), kOk);
    EXPECT_EQ(Field(c.Drain().at(0), 8), kRecvException);
    ASSERT_EQ(c.sim.EnumerateInputEvents(c.handle, 12), kOk);
    const auto empty = c.Drain();
    ASSERT_EQ(empty.size(), 1u);
    // With no input events, one page still comes back, holding 0 entries out of 1 page.
    EXPECT_EQ(Field(empty[0], 16), 0u);
    EXPECT_EQ(Field(empty[0], 24), 1u);
}

// The add-on closes its event right after Close: a signal of a message queued by another thread
// must not reach it once Close has returned, however the two cross.
TEST(EmulatedSimulator, NoSignalReachesAClientAfterItsCloseHasReturned) {
    EmulatedSimulator sim;
    sim.SetRunning(true);
    // With no OPEN message queued on connect, every signal in a round comes from the sender
    // thread.
    sim.SetSendOpenOnConnect(false);  // every signal comes from the sending thread
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        while (!stop) sim.SendRaw(Message(12, 0));
    });
    std::atomic<int> closedRound{-1};
    std::atomic<int> late{0};
    std::atomic<int> signals{0};
    for (int round = 0; round < 200; ++round) {
        uintptr_t handle = 0;
        signals = 0;
        ASSERT_EQ(sim.Open(&handle, "client",
                           [&, round] {
                               ++signals;
                               // Long enough for a Close that did not wait for the signal to return.
                               std::this_thread::sleep_for(std::chrono::microseconds(100));
                               // If its round has already been marked closed, this signal was
                               // still running after Close returned, and late counts it.
                               if (closedRound.load() >= round) ++late;
                           }),
                  kOk);
        while (signals.load() == 0) std::this_thread::yield();
        EXPECT_EQ(sim.Close(handle), kOk);
        closedRound = round;
    }
    stop = true;
    sender.join();
    // Over 200 rounds, no callback may find its round closed.
    EXPECT_EQ(late.load(), 0);
}
