// Id numbering and client-event mapping against the emulated simulator.
#include "host/simconnect_context.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "emulator/simulator/simconnect_emulator_table.h"
#include "tests/support/known_state.h"
#include "tests/support/trace_capture.h"

namespace {

// Counts the lines that begin with start, using rfind at position 0 as the prefix test.
size_t CountLinesStartingWith(const std::vector<std::string>& transcript, const std::string& start) {
    return static_cast<size_t>(std::count_if(transcript.begin(), transcript.end(),
                                             [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
}

// A connection of the given context to the process's emulated simulator.
void Connect(SimConnectContext& context) {
    TheEmulatedSimulator().SetRunning(true);
    ASSERT_EQ(GetSimConnectTable().SimConnect_Open(&context.hSimConnect, "test", nullptr, 0, nullptr, 0), S_OK);
}

// Refuses only that one name and passes every other name to the emulator's own mapping.
HRESULT WINAPI RefuseBadName(SimConnectHandle handle, DWORD id, const char* name) {
    if (std::string(name) == "NO_SUCH_EVENT") return E_FAIL;
    return EmulatedSimConnectTable().SimConnect_MapClientEventToSimEvent(handle, id, name);
}

// Each case makes its own context; the simulator they talk to is the process's one.
class ConnectionContext : public ::testing::Test {
protected:
    void SetUp() override { StartWithFreshSimulator(); }
};

}  // namespace

TEST_F(ConnectionContext, DefinitionIdsStartAtTwo) {
    SimConnectContext context;
    // Ids are handed out in sequence from 2, one for each call.
    EXPECT_EQ(context.NewDefinitionId(), 2u);
    EXPECT_EQ(context.NewDefinitionId(), 3u);
}

TEST_F(ConnectionContext, EventsAreMappedOncePerNameInAnyLetterCase) {
    TraceCapture capture;
    SimConnectContext context;
    Connect(context);

    // Client-event ids start at 5 and go up by one for each new name.
    EXPECT_EQ(context.MapClientEvent("adf1_whole_inc"), 5u);
    EXPECT_EQ(context.MapClientEvent("COM_RADIO_SWAP"), 6u);
    const size_t lines = capture.Lines().size();
    const auto transcript = TheEmulatedSimulator().Transcript();
    // An upper-case spelling finds the lower-case entry, so a name differing only in letter case
    // reuses its id.
    EXPECT_EQ(context.MapClientEvent("ADF1_WHOLE_INC"), 5u);
    EXPECT_EQ(capture.Lines().size(), lines);                         // no trace line
    EXPECT_EQ(TheEmulatedSimulator().Transcript(), transcript);      // no SimConnect call

    EXPECT_TRUE(capture.Contains(L"  Event name: adf1_whole_inc - id: 5\n"));
    EXPECT_EQ(CountLinesStartingWith(transcript, "map 5 adf1_whole_inc"), 1u);
    // Each mapped event is also added, as non-maskable, to group 3.
    EXPECT_EQ(CountLinesStartingWith(transcript, "group-add group=3 event=5 maskable=0"), 1u);
}

TEST_F(ConnectionContext, RefusedNameTakesAFreshIdEveryTime) {
    SimConnectTable table = EmulatedSimConnectTable();
    table.SimConnect_MapClientEventToSimEvent = RefuseBadName;
    SetSimConnectTable(table);
    TraceCapture capture;
    SimConnectContext context;
    Connect(context);

    // A refused name is not kept: each attempt takes the next id and traces the failure. After 5
    // and 6, the good name gets 7.
    EXPECT_EQ(context.MapClientEvent("NO_SUCH_EVENT"), 5u);
    EXPECT_EQ(context.MapClientEvent("NO_SUCH_EVENT"), 6u);
    EXPECT_EQ(context.MapClientEvent("COM_RADIO_SWAP"), 7u);
    EXPECT_EQ(capture.Count(L"  SimConnect_MapClientEventToSimEvent returned 80004005\n"), 2u);
}

TEST_F(ConnectionContext, GroupPriorityIsHighestForGroupThree) {
    SimConnectContext context;
    Connect(context);
    EXPECT_EQ(context.SetGroupPriority(), S_OK);
    // The priority call is the latest thing the emulator recorded.
    EXPECT_EQ(TheEmulatedSimulator().Transcript().back(), "group-priority group=3 priority=1");
}

TEST_F(ConnectionContext, ProcessContextIsOneObject) {
    // Repeated calls return the same address, so all callers share one process-wide context.
    EXPECT_EQ(&GetSimConnectContext(), &GetSimConnectContext());
}
