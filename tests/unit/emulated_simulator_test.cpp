#include "emulator/simulator/emulated_simulator.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace emulator;

namespace {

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
        sim.SetRunning(true);
        EXPECT_EQ(sim.Open(&handle, "client", [this] { ++signals; }), kOk);
    }
    std::vector<Message> Drain() {
        std::vector<Message> out;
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
    EXPECT_EQ(c.signals, 1);
    const auto messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Field(messages[0], 8), kRecvOpen);
    EXPECT_EQ(Field(messages[0], 0), messages[0].size());
}

TEST(EmulatedSimulator, SystemEventsReachOnlySubscribersWithTheirIds) {
    Connected c;
    c.Drain();
    c.sim.SendSystemEvent("Paused");  // not subscribed yet
    EXPECT_TRUE(c.Drain().empty());
    c.sim.SubscribeToSystemEvent(c.handle, 3, "Paused");
    c.sim.SendSystemEvent("Paused");
    const auto messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Field(messages[0], 8), kRecvEvent);
    EXPECT_EQ(Field(messages[0], 16), 3u);
}

TEST(EmulatedSimulator, QuitIsDeliveredAndTheSimulatorIsGone) {
    Connected c;
    c.Drain();
    c.sim.SendQuit();
    const auto messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Field(messages[0], 8), kRecvQuit);
    EXPECT_FALSE(c.sim.IsRunning());
    uintptr_t again = 0;
    EXPECT_EQ(c.sim.Open(&again, "client", nullptr), kFail);
}

TEST(EmulatedSimulator, DataIsSentInTheReceiveLayoutOnlyWhenAValueChanged) {
    Connected c;
    c.Drain();
    c.sim.SetVariable("COM ACTIVE FREQUENCY:1", 118.5);
    c.sim.SetVariable("AVIONICS MASTER SWITCH", 1);
    ASSERT_EQ(c.sim.AddToDataDefinition(c.handle, 2, "avionics master switch", "Bool", kDataInt32, 0, 0), kOk);
    ASSERT_EQ(c.sim.AddToDataDefinition(c.handle, 2, "COM ACTIVE FREQUENCY:1", "MHz", kDataFloat32, 0, 1), kOk);
    ASSERT_EQ(c.sim.AddToDataDefinition(c.handle, 2, "COM ACTIVE FREQUENCY:1", "MHz", kDataFloat64, 0, 2), kOk);
    ASSERT_EQ(c.sim.RequestDataOnSimObject(c.handle, 7, 2, 0, 3, kRequestFlagChanged, 0, 0, 0), kOk);

    c.sim.RunFrame();
    auto messages = c.Drain();
    ASSERT_EQ(messages.size(), 1u);
    const Message& data = messages[0];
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

    c.sim.RunFrame();  // nothing changed
    EXPECT_TRUE(c.Drain().empty());
    c.sim.SetVariable("Com Active Frequency:1", 121.9);  // names are case-insensitive
    c.sim.RunFrame();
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
    const std::vector<std::string> expected = {
        "simulator running",
        "open \"client\" -> 0x00000000",
        "deliver OPEN",
        "subscribe 1 SimStart",
        "map 5 COM_RADIO_WHOLE_INC",
        "group-add group=3 event=5 maskable=0",
        "group-priority group=3 priority=1",
        "transmit object=0 event=5 (COM_RADIO_WHOLE_INC) data=7 group=3 flags=0",
        "define 2 datum=0 \"ADF ACTIVE FREQUENCY:1\" \"Frequency ADF BCD32\" type=1 epsilon=0",
        "request 2 define=2 object=0 period=3 flags=1 origin=0 interval=0 limit=0",
        "close",
    };
    EXPECT_EQ(c.sim.Transcript(), expected);
}

TEST(EmulatedSimulator, CallsWithoutAConnectionAreRefused) {
    EmulatedSimulator sim;
    EXPECT_EQ(sim.SubscribeToSystemEvent(0, 1, "SimStart"), kFail);
    EXPECT_EQ(sim.TransmitClientEvent(1234, 0, 5, 0, 3, 0), kFail);
    EXPECT_EQ(sim.CallDispatch(1234, [](const Message&) {}), kFail);
}
