// The run loop against the emulated simulator, in-process: connection, dispatch, the
// start/stop state machine, data routing, the quit event and the shutdown order.
#include "host/sim_connect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "emulator/simulator/simconnect_emulator_table.h"
#include "host/quit_event.h"
#include "host/simconnect_context.h"
#include "tests/support/known_state.h"
#include "tests/support/trace_capture.h"
#include "tests/support/wait_for.h"

namespace {

// Shorthand for the process's emulated simulator, which SetUp prepares with
// StartWithFreshSimulator; every case reads and drives the simulator through it.
emulator::EmulatedSimulator& Sim() { return TheEmulatedSimulator(); }

// Records every virtual call in order; OnInitialize runs the test's script on the loop's thread.
class RecordingLoop : public ISimConnect {
public:
    // The ordered log that the cases compare with their expected vectors. OnWindowMessage adds
    // nothing to it, so it holds only the lifecycle, data, aircraft and input-event calls.
    std::vector<std::string> calls;
    // The script's return value becomes OnInitialize's result, and false is the failed-initialize
    // case. Most scripts drive the simulator and end with SendQuit, so that Run returns.
    std::function<bool()> onInitialize = [] { return true; };
    // The default reports every window message as unhandled. The window-message case swaps the
    // predicate to choose which message the loop treats as handled.
    std::function<bool(UINT)> handlesMessage = [](UINT) { return false; };
    // This is overwritten on each OnSimData, so a case reads it only after checking that exactly
    // one data call arrived.
    std::vector<uint8_t> lastData;

    // The call is recorded before the script runs, so "OnInitialize" comes ahead of every call
    // that the script's messages later cause.
    bool OnInitialize() override {
        calls.push_back("OnInitialize");
        return onInitialize();
    }
    void OnFinalize() override { calls.push_back("OnFinalize"); }
    void OnSimStart() override { calls.push_back("OnSimStart"); }
    void OnSimStop() override { calls.push_back("OnSimStop"); }
    // The entry carries the request id and the size, e.g. "OnSimData 9 12", and the size bytes of
    // the payload are copied into lastData.
    void OnSimData(uint32_t requestId, const void* data, uint32_t size) override {
        calls.push_back("OnSimData " + std::to_string(requestId) + " " + std::to_string(size));
        lastData.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    // Only the predicate decides the result. Nothing is recorded, so window traffic never disturbs
    // the calls comparisons.
    bool OnWindowMessage(UINT message, WPARAM, LPARAM) override { return handlesMessage(message); }
    void OnAircraftLoaded(const char* file) override { calls.push_back(std::string("OnAircraftLoaded ") + file); }
    void OnInputEventPage(const uint8_t*, uint32_t size) override {
        calls.push_back("OnInputEventPage " + std::to_string(size));
    }

    // Exposes the base's m_hWnd, so a script can reach the loop's message window while the loop
    // runs.
    HWND Window() const { return m_hWnd; }
};

// The simulator is fresh and running before each case, so Run connects on its first attempt. The
// trace member is declared before the loop, so it captures lines from the loop's whole life.
class RunLoop : public ::testing::Test {
protected:
    void SetUp() override {
        StartWithFreshSimulator();
        Sim().SetRunning(true);
    }
    // rfind(start, 0) == 0 is a prefix test. "open " therefore counts every open attempt,
    // successful or not, and "close" counts every line that begins with close.
    size_t TranscriptCount(const std::string& start) const {
        const auto transcript = Sim().Transcript();
        return static_cast<size_t>(std::count_if(transcript.begin(), transcript.end(), [&](const std::string& line) {
            return line.rfind(start, 0) == 0;
        }));
    }
    TraceCapture trace;
    RecordingLoop loop;
};

// Creates or opens the named event as manual-reset and unsignalled, then sets it. Because it is
// manual-reset, closing this handle does not reset it for a waiter that holds its own handle.
void SetQuitEvent() {
    HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, kQuitEventName);
    SetEvent(quit);
    CloseHandle(quit);
}

// Builds a zero-filled message of size bytes whose first three uint32 values are size, 4 and
// recvId. The min stops the copy from running past messages shorter than 12 bytes. For example,
// RawMessage(99, 36) gives 36 bytes with the header {36, 4, 99}.
emulator::Message RawMessage(uint32_t recvId, size_t size) {
    emulator::Message message(size, 0);
    const uint32_t header[3] = {static_cast<uint32_t>(size), 4, recvId};
    std::memcpy(message.data(), header, std::min(size, sizeof header));
    return message;
}

}  // namespace

TEST_F(RunLoop, StartAndStopStrictlyAlternateBeginningWithStart) {
    loop.onInitialize = [] {
        // Traced against the expected list: the opening already counts as a start, so the first
        // SimStart and Unpaused add nothing. Paused stops, SimStop while stopped adds nothing and
        // SimStart starts again. Then Paused stops, Unpaused starts, and the quit stops once more
        // before OnFinalize.
        for (const char* event : {"SimStart", "Unpaused", "Paused", "SimStop", "SimStart", "Paused", "Unpaused"}) {
            Sim().SendSystemEvent(event);
        }
        Sim().SendQuit();
        return true;
    };
    // Run returns false even when it ends on the simulator's own quit message.
    EXPECT_FALSE(loop.Run(GetModuleHandleW(nullptr)));
    const std::vector<std::string> expected = {"OnInitialize", "OnSimStart",  // OPEN
                                               "OnSimStop",                   // Paused
                                               "OnSimStart",                  // SimStart
                                               "OnSimStop",                   // Paused
                                               "OnSimStart",                  // Unpaused
                                               "OnSimStop",                   // QUIT
                                               "OnFinalize"};
    EXPECT_EQ(loop.calls, expected);
    // The shutdown closes the one connection exactly once.
    EXPECT_EQ(TranscriptCount("close"), 1u);
    EXPECT_TRUE(trace.Contains(L"  ISimConnect::OnSimConnectData(): SIMCONNECT_RECV_ID_OPEN\n"));
    EXPECT_TRUE(trace.Contains(L"  ISimConnect::OnSimConnectData(): SIMCONNECT_RECV_ID_EVENT: SimEvents::SimPaused\n"));
    EXPECT_TRUE(
        trace.Contains(L"  ISimConnect::OnSimConnectData(): SIMCONNECT_RECV_ID_EVENT: SimEvents::SimUnpaused\n"));
    EXPECT_TRUE(trace.Contains(L"  ISimConnect::OnSimConnectData(): SIMCONNECT_RECV_ID_QUIT\n"));
    EXPECT_TRUE(trace.Contains(L"  ISimConnect::InitSimConnect - SimConnect_SubscribeToSystemEvent(Unpaused) returned "
                               L"00000000\n"));
    EXPECT_TRUE(trace.Contains(L"  ISimConnect::CleanupSimConnect - SimConnect_Close returned 00000000\n"));
}

TEST_F(RunLoop, SubscribesTheSystemEvents) {
    loop.onInitialize = [] {
        Sim().SendQuit();
        return true;
    };
    loop.Run(GetModuleHandleW(nullptr));
    // A prefix count of exactly one also proves that no second connection attempt subscribed
    // again.
    for (const char* line : {"subscribe 1 SimStart", "subscribe 2 SimStop", "subscribe 3 Paused",
                             "subscribe 4 Unpaused", "subscribe 65536 AircraftLoaded"}) {
        EXPECT_EQ(TranscriptCount(line), 1u) << line;
    }
    EXPECT_EQ(TranscriptCount("open \"Korvane FSX Plugin\" -> 0x00000000"), 1u);
}

TEST_F(RunLoop, DataReachesOnSimDataWithItsRequestIdAndSizeLess40) {
    loop.onInitialize = [] {
        const SimConnectTable& sim = GetSimConnectTable();
        const SimConnectHandle handle = GetSimConnectContext().hSimConnect;
        sim.SimConnect_AddToDataDefinition(handle, 2, "AVIONICS MASTER SWITCH", "Bool", SIMCONNECT_DATATYPE_INT32, 0, 0);
        sim.SimConnect_AddToDataDefinition(handle, 2, "COM ACTIVE FREQUENCY:1", "MHz", SIMCONNECT_DATATYPE_FLOAT64, 0,
                                           1);
        sim.SimConnect_RequestDataOnSimObject(handle, 9, 2, 0, SIMCONNECT_PERIOD_SIM_FRAME,
                                              SIMCONNECT_DATA_REQUEST_FLAG_CHANGED, 0, 0, 0);
        Sim().SetVariable("AVIONICS MASTER SWITCH", 1);
        Sim().SetVariable("COM ACTIVE FREQUENCY:1", 121.5);
        // The frame makes the emulator send request 9's changed data once.
        Sim().RunFrame();
        Sim().SendRaw(RawMessage(SIMCONNECT_RECV_ID_SIMOBJECT_DATA, 30));  // shorter than its header: dropped
        Sim().SendQuit();
        return true;
    };
    loop.Run(GetModuleHandleW(nullptr));
    // The size handed on excludes the 40 bytes named in the test: the 4-byte INT32 plus the 8-byte
    // FLOAT64 leave 12.
    ASSERT_EQ(std::count(loop.calls.begin(), loop.calls.end(), "OnSimData 9 12"), 1);
    // This is the only data call, so the 30-byte raw message reached OnSimData in no form.
    EXPECT_EQ(std::count_if(loop.calls.begin(), loop.calls.end(),
                            [](const std::string& call) { return call.rfind("OnSimData", 0) == 0; }),
              1);
    int32_t avionics;
    double frequency;
    // The fields sit back to back in definition order, at offsets 0 and 4. memcpy reads the double
    // without needing it to be aligned.
    std::memcpy(&avionics, loop.lastData.data(), 4);
    std::memcpy(&frequency, loop.lastData.data() + 4, 8);
    EXPECT_EQ(avionics, 1);
    EXPECT_DOUBLE_EQ(frequency, 121.5);
}

TEST_F(RunLoop, UnknownReceiveIdsAreTracedAndClientEventsIgnored) {
    loop.onInitialize = [] {
        Sim().SendRaw(RawMessage(99, 36));
        emulator::Message clientEvent = RawMessage(SIMCONNECT_RECV_ID_EVENT, 24);
        const uint32_t id = 5;
        // Offset 16 holds the event id. Id 5 is none of the system-event ids subscribed (1 to 4
        // and 65536).
        std::memcpy(clientEvent.data() + 16, &id, 4);
        Sim().SendRaw(clientEvent);
        Sim().SendQuit();
        return true;
    };
    loop.Run(GetModuleHandleW(nullptr));
    EXPECT_TRUE(trace.Contains(L"  ISimConnect::OnSimConnectData(): Unused SimEvent: 99\n"));
    const auto texts = trace.Texts();
    // No trace line names SIMCONNECT_RECV_ID_EVENT, so the unknown client event is dropped without
    // a word, unlike the paused and unpaused events of the first case.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::wstring& t) { return t.find(L"SIMCONNECT_RECV_ID_EVENT") != t.npos; }),
              0);
    // Only the transitions from opening and quitting remain; neither raw message caused a call.
    const std::vector<std::string> expected = {"OnInitialize", "OnSimStart", "OnSimStop", "OnFinalize"};
    EXPECT_EQ(loop.calls, expected);
}

// The aircraft's file and the pages of its input events reach the add-on as the simulator sends
// them; an exception is traced with its code; a file name of another event, or cut short, is not
// an aircraft change.
TEST_F(RunLoop, AircraftChangesInputEventPagesAndExceptionsAreHandedOn) {
    loop.onInitialize = [] {
        Sim().LoadAircraft("Nuvik Skyliner 700", {"A", "B", "C", "D", "E"});
        // Request id 7 asks for the five input events that LoadAircraft declared.
        GetSimConnectTable().SimConnect_EnumerateInputEvents(GetSimConnectContext().hSimConnect, 7);
        emulator::Message otherEvent = RawMessage(SIMCONNECT_RECV_ID_EVENT_FILENAME, 288);
        // A file-name message at full length, 288 bytes, but carrying the SimStart id instead of
        // AircraftLoaded.
        const uint32_t id = SimStart;
        std::memcpy(otherEvent.data() + 16, &id, 4);
        Sim().SendRaw(otherEvent);
        // Carries the AircraftLoaded id but stops at 100 of the 288 bytes used above.
        emulator::Message cutShort = RawMessage(SIMCONNECT_RECV_ID_EVENT_FILENAME, 100);
        const uint32_t aircraftLoaded = AircraftLoaded;
        std::memcpy(cutShort.data() + 16, &aircraftLoaded, 4);
        Sim().SendRaw(cutShort);
        emulator::Message exception = RawMessage(SIMCONNECT_RECV_ID_EXCEPTION, 24);
        // Written from offset 12 as the exception code, send id and index. The trace prints the
        // code as a number, followed by the send id 12 and the index 2.
        const uint32_t fields[3] = {SIMCONNECT_EXCEPTION_UNRECOGNIZED_ID, 12, 2};
        std::memcpy(exception.data() + 12, fields, sizeof fields);
        Sim().SendRaw(exception);
        Sim().SendQuit();
        return true;
    };
    loop.Run(GetModuleHandleW(nullptr));
    // Two pages of four at most: the whole message each, header and 76-byte descriptors.
    const std::vector<std::string> expected = {"OnInitialize",
                                               "OnSimStart",
                                               "OnAircraftLoaded SimObjects\\Airplanes\\Nuvik Skyliner 700\\aircraft.cfg",
                                               "OnInputEventPage " + std::to_string(28 + 4 * 76),
                                               "OnInputEventPage " + std::to_string(28 + 1 * 76),
                                               "OnSimStop",
                                               "OnFinalize"};
    // The single OnAircraftLoaded comes from LoadAircraft, so neither raw file-name message
    // counted.
    EXPECT_EQ(loop.calls, expected);
    EXPECT_TRUE(
        trace.Contains(L"  ISimConnect::OnSimConnectData(): SIMCONNECT_RECV_ID_EXCEPTION: 3 (send id 12, index 2)\n"));
}

TEST_F(RunLoop, QuitEventFromAnotherThreadShutsDownInOrder) {
    std::thread quitter;
    loop.onInitialize = [&] {
        Sim().SendSystemEvent("SimStart");
        // The thread starts inside OnInitialize, so the event is set only once the loop is
        // connected and running. It is joined after Run returns.
        quitter = std::thread(SetQuitEvent);
        return true;
    };
    EXPECT_FALSE(loop.Run(GetModuleHandleW(nullptr)));
    quitter.join();
    // Only the tail is checked, because how many calls precede the quit depends on when the other
    // thread sets the event. The last two are stop and then finalize.
    ASSERT_GE(loop.calls.size(), 3u);
    EXPECT_EQ(loop.calls.back(), "OnFinalize");
    EXPECT_EQ(loop.calls[loop.calls.size() - 2], "OnSimStop");
    EXPECT_EQ(TranscriptCount("close"), 1u);
}

TEST_F(RunLoop, QuitWhileNotConnectedEndsWithoutShutdownCalls) {
    Sim().SetRunning(false);
    std::thread quitter([this] {
        // The loop keeps trying while the simulator is away.
        EXPECT_TRUE(WaitFor([this] { return TranscriptCount("open ") >= 2; }));
        SetQuitEvent();
    });
    EXPECT_FALSE(loop.Run(GetModuleHandleW(nullptr)));
    quitter.join();
    // A connection that never opened gets no OnInitialize, no stop, no finalize and no close.
    EXPECT_TRUE(loop.calls.empty());
    EXPECT_EQ(TranscriptCount("close"), 0u);
    // 80004005 is E_FAIL, which the stopped emulator's open returns.
    EXPECT_TRUE(trace.Contains(L"  ISimConnect::InitSimConnect - SimConnect_Open returned 80004005\n"));
}

TEST_F(RunLoop, ConnectsOnceTheSimulatorStarts) {
    Sim().SetRunning(false);
    loop.onInitialize = [] {
        Sim().SendQuit();
        return true;
    };
    std::thread starter([this] {
        // The simulator is started only after at least two failed opens, so the retry path runs
        // before the successful one.
        EXPECT_TRUE(WaitFor([this] { return TranscriptCount("open ") >= 2; }));
        Sim().SetRunning(true);
    });
    loop.Run(GetModuleHandleW(nullptr));
    starter.join();
    // Failed opens never reach OnInitialize; it runs once, for the one connection that succeeded.
    EXPECT_EQ(std::count(loop.calls.begin(), loop.calls.end(), "OnInitialize"), 1);
    EXPECT_GE(TranscriptCount("open \"Korvane FSX Plugin\" -> 0x80004005"), 2u);
    EXPECT_EQ(TranscriptCount("open \"Korvane FSX Plugin\" -> 0x00000000"), 1u);
}

// However often a forced run retries, an attempt that opened a connection and then failed to
// set it up closes it before the next attempt opens another.
TEST_F(RunLoop, AttemptsThatFailAfterOpeningCloseTheirConnection) {
    // Every subscription is refused, so each attempt opens a connection and then fails to set it
    // up.
    Sim().FailCalls("subscribe");
    loop.onInitialize = [] {
        Sim().SendQuit();
        return true;
    };
    std::thread mender([this] {
        // Subscriptions are allowed again after two refused attempts, so the next attempt
        // completes.
        EXPECT_TRUE(WaitFor([this] { return TranscriptCount("subscribe 1 SimStart refused") >= 2; }));
        Sim().AllowCalls("subscribe");
    });
    EXPECT_FALSE(loop.Run(GetModuleHandleW(nullptr)));
    mender.join();
    const size_t opened = TranscriptCount("open \"Korvane FSX Plugin\" -> 0x00000000");
    // At least two failed attempts plus the one that succeeded.
    EXPECT_GE(opened, 3u);
    EXPECT_EQ(TranscriptCount("close"), opened);  // the failed attempts' and the shutdown's
    EXPECT_EQ(std::count(loop.calls.begin(), loop.calls.end(), "OnInitialize"), 1);
    // The failed attempts close from InitSimConnect and the shutdown closes from
    // CleanupSimConnect, so InitSimConnect's close appears one time fewer than the opens.
    EXPECT_EQ(trace.Count(L"  ISimConnect::InitSimConnect - SimConnect_Close returned 00000000\n"), opened - 1);
    EXPECT_TRUE(trace.Contains(
        L"  ISimConnect::InitSimConnect - SimConnect_SubscribeToSystemEvent(Start) returned 80004005\n"));
}

TEST_F(RunLoop, FailedInitializeFinalizesWithoutStopAndCloses) {
    loop.onInitialize = [] { return false; };
    EXPECT_FALSE(loop.Run(GetModuleHandleW(nullptr)));
    // When initialization fails, neither start nor stop is announced, but OnFinalize still runs.
    const std::vector<std::string> expected = {"OnInitialize", "OnFinalize"};
    EXPECT_EQ(loop.calls, expected);
    // The connection is still closed once, even though the add-on never started.
    EXPECT_EQ(TranscriptCount("close"), 1u);
}

TEST_F(RunLoop, UnhandledWindowMessagesGoToTheDefaultProcedure) {
    HWND window = nullptr;
    loop.onInitialize = [&] {
        window = loop.Window();
        // A message-only window of our class, the only one: no loop before left its window behind.
        EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, kMessageWindowClass, nullptr), window);
        // WM_SETTEXT changes the title only when it reaches DefWindowProcW.
        loop.handlesMessage = [](UINT message) { return message == WM_USER; };
        // The script runs on the loop's thread, which owns the window, so SendMessageW runs the
        // window procedure before it returns. WM_USER is the only message handled here, so
        // WM_SETTEXT goes on to DefWindowProcW.
        SendMessageW(loop.Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"default"));
        wchar_t title[32] = {};
        GetWindowTextW(loop.Window(), title, 32);
        EXPECT_STREQ(title, L"default");
        // Now WM_SETTEXT is reported as handled, so it never reaches DefWindowProcW and the title
        // stays as it was.
        loop.handlesMessage = [](UINT message) { return message == WM_SETTEXT; };
        SendMessageW(loop.Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"handled"));
        GetWindowTextW(loop.Window(), title, 32);
        EXPECT_STREQ(title, L"default");
        Sim().SendQuit();
        return true;
    };
    loop.Run(GetModuleHandleW(nullptr));
    ASSERT_NE(window, nullptr);
    // The window exists only for the life of Run.
    EXPECT_FALSE(IsWindow(window));  // it went with the loop that made it
}
