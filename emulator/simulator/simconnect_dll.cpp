// SimConnect.dll of the emulator: the client operations, exported under their own names,
// served by the emulated simulator. A clock thread plays the scenario named by the environment
// variable NUVIK_SIM_SCENARIO (the built-in one when unset; docs/scenario.md) from the first call
// on, runs a simulation frame every 50 ms while the flight runs, writes the transcript, with the
// time of each line, to the file named by NUVIK_SIM_TRANSCRIPT (standard output when unset), and
// the snapshot files into the folder NUVIK_SNAPSHOT_DIR names.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "emulator/simulator/scenario.h"
#include "emulator/simulator/simconnect_emulator_table.h"
#include "emulator/snapshot/snapshot_file.h"
#include "emulator/snapshot/snapshot_line.h"
#include "emulator/stand_in_files.h"

namespace {

using Clock = std::chrono::steady_clock;

// Timed transcript lines go to the named file, opened for appending, or to standard output when no
// path is given. The single instance is never destroyed and its handle never closed.
class TranscriptWriter {
public:
    // OPEN_ALWAYS creates a missing file, and the share flags let other processes read and write
    // it meanwhile. If the open fails the handle is INVALID_HANDLE_VALUE, and every later line is
    // dropped.
    explicit TranscriptWriter(const std::string& path) {
        if (!path.empty()) {
            m_file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        } else {
            m_file = GetStdHandle(STD_OUTPUT_HANDLE);
        }
    }
    // The stamp pads the time to six columns: 1234 ms gives "[  1234 ms] text" followed by a line
    // feed.
    void Write(long long atMs, const std::string& line) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%6lld ms] ", atMs);
        const std::string text = stamp + line + "\n";
        DWORD written = 0;
        // A null handle (GetStdHandle when the process has no standard output) and a failed open
        // both mean the line is dropped without any error.
        if (m_file && m_file != INVALID_HANDLE_VALUE) {
            WriteFile(m_file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        }
    }

private:
    HANDLE m_file = nullptr;
};

// Writes one snapshot file listing the client events taken since the previous snapshot. A failure
// is only reported in the transcript; the clock thread goes on.
void WriteSnapshot(emulator::EmulatedSimulator& simulator, const emulator::ScenarioAction& snapshot,
                   TranscriptWriter& writer, long long atMs) {
    // The events are taken whether or not a file is written, so each file holds its own stretch.
    const std::vector<emulator::TransmittedEvent> events = simulator.TakeTransmittedEvents();
    // The folder is read again at each snapshot. When it is empty, no file is written, but the
    // events have already been taken, so the next snapshot does not list them.
    const std::wstring folder = emulator::SnapshotFolder();
    if (folder.empty()) return;
    // Ordinal 3 gives "snapshot-03-sim.json".
    const std::string name = emulator::SnapshotFileName(snapshot.ordinal, "sim.json");
    if (!emulator::WriteSnapshotFile(folder, name, emulator::SimSnapshotJson(snapshot, simulator.AircraftTitle(), events))) {
        writer.Write(atMs, "snapshot " + name + " cannot be written");
    }
}

// Runs once, on the first call into the DLL. It hooks the transcript, loads and parses the
// scenario, applies the actions at time 0 on the caller's thread, then hands the rest to a
// detached clock thread.
void StartClock() {
    // Every elapsed time, whether on transcript lines, in action timing or on snapshots, is
    // counted from this first call, not from process start.
    const Clock::time_point start = Clock::now();
    auto elapsedMs = [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    // Deliberately never deleted, since both the sink and the detached thread use it until the
    // process exits.
    auto* writer = new TranscriptWriter(emulator::StandInEnvironment("NUVIK_SIM_TRANSCRIPT"));  // lives as long as the process
    emulator::EmulatedSimulator& simulator = TheEmulatedSimulator();
    // Each line the simulator reports is stamped with the milliseconds elapsed when it is written.
    simulator.SetTranscriptSink([writer, elapsedMs](const std::string& line) { writer->Write(elapsedMs(), line); });

    std::string text = emulator::kDefaultScenario;
    const std::string scenarioPath = emulator::StandInEnvironment("NUVIK_SIM_SCENARIO");
    if (!scenarioPath.empty()) {
        std::ifstream file(scenarioPath, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        // An unreadable file gives empty scenario text; the default scenario is not used in its
        // place.
        text = file ? content.str() : std::string();
        if (!file) writer->Write(0, "scenario " + scenarioPath + " cannot be read");
    }
    std::string error;
    auto actions = emulator::ParseScenario(text, &error);
    // On a parse error the message goes to the transcript and the action list becomes empty. The
    // clock thread still starts, and frames still run if the simulator is flying.
    if (!actions) {
        writer->Write(0, error);
        actions.emplace();
    }

    // What the scenario does at time 0 has happened before the client's first call is answered;
    // a snapshot, and what follows it, is the clock thread's.
    size_t next = 0;
    // Stops at the first action that is later than 0 or is a snapshot. For "0 set A, 0 snapshot, 0
    // set B", only A is applied here; the snapshot and B wait for the thread.
    while (next < actions->size() && (*actions)[next].atMs == 0 && (*actions)[next].verb != "snapshot") {
        emulator::ApplyScenarioAction(simulator, (*actions)[next++]);
    }

    // The thread takes the action list by move and resumes at next. It holds the simulator by
    // reference, which is sound because TheEmulatedSimulator never destroys it.
    std::thread([actions = std::move(*actions), next, elapsedMs, writer, &simulator]() mutable {
        for (;;) {
            // Actions are taken strictly in list order, and each pass applies every one already
            // due. An action due at 120 ms runs on the first pass after that, up to one 50 ms
            // sleep late. An action listed after a later-timed one waits behind it.
            while (next < actions.size() && actions[next].atMs <= elapsedMs()) {
                const emulator::ScenarioAction& action = actions[next++];
                if (action.verb == "snapshot") {
                    // The snapshot is stamped with the time it is actually written, not its
                    // scheduled time.
                    WriteSnapshot(simulator, action, *writer, elapsedMs());
                } else {
                    emulator::ApplyScenarioAction(simulator, action);
                }
            }
            // Frames run only while the flight runs. The loop itself never ends; the thread lasts
            // until the process exits.
            if (simulator.IsFlying()) simulator.RunFrame();
            // This fixed sleep gives roughly 20 frames a second. A late pass does not catch up on
            // missed frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }).detach();
}

// Every export passes through here. call_once starts the clock exactly once, whichever thread
// calls first, and makes other first callers wait. So the time-0 actions have been applied before
// any operation is served.
const SimConnectTable& Table() {
    static std::once_flag started;
    std::call_once(started, StartClock);
    return EmulatedSimConnectTable();
}

}  // namespace

// Each export gets C linkage, DLL export, the WINAPI calling convention and an HRESULT return.
#define NUVIK_EXPORT extern "C" __declspec(dllexport) HRESULT WINAPI

// Each export forwards its arguments unchanged to the emulated table.
NUVIK_EXPORT SimConnect_Open(SimConnectHandle* handle, const char* name, HWND window, DWORD userEvent, HANDLE event,
                             DWORD configIndex) {
    return Table().SimConnect_Open(handle, name, window, userEvent, event, configIndex);
}
NUVIK_EXPORT SimConnect_Close(SimConnectHandle handle) { return Table().SimConnect_Close(handle); }
NUVIK_EXPORT SimConnect_CallDispatch(SimConnectHandle handle, SimConnectDispatchProc dispatch, void* context) {
    return Table().SimConnect_CallDispatch(handle, dispatch, context);
}
NUVIK_EXPORT SimConnect_SubscribeToSystemEvent(SimConnectHandle handle, DWORD eventId, const char* name) {
    return Table().SimConnect_SubscribeToSystemEvent(handle, eventId, name);
}
NUVIK_EXPORT SimConnect_MapClientEventToSimEvent(SimConnectHandle handle, DWORD eventId, const char* name) {
    return Table().SimConnect_MapClientEventToSimEvent(handle, eventId, name);
}
NUVIK_EXPORT SimConnect_AddClientEventToNotificationGroup(SimConnectHandle handle, DWORD groupId, DWORD eventId,
                                                          BOOL maskable) {
    return Table().SimConnect_AddClientEventToNotificationGroup(handle, groupId, eventId, maskable);
}
NUVIK_EXPORT SimConnect_SetNotificationGroupPriority(SimConnectHandle handle, DWORD groupId, DWORD priority) {
    return Table().SimConnect_SetNotificationGroupPriority(handle, groupId, priority);
}
// Per the scenario header, the client events transmitted here are the ones a later snapshot file
// lists.
NUVIK_EXPORT SimConnect_TransmitClientEvent(SimConnectHandle handle, DWORD objectId, DWORD eventId, DWORD data,
                                            DWORD groupId, DWORD flags) {
    return Table().SimConnect_TransmitClientEvent(handle, objectId, eventId, data, groupId, flags);
}
NUVIK_EXPORT SimConnect_AddToDataDefinition(SimConnectHandle handle, DWORD defineId, const char* datumName,
                                            const char* unitsName, int datumType, float epsilon, DWORD datumId) {
    return Table().SimConnect_AddToDataDefinition(handle, defineId, datumName, unitsName, datumType, epsilon,
                                                  datumId);
}
NUVIK_EXPORT SimConnect_RequestDataOnSimObject(SimConnectHandle handle, DWORD requestId, DWORD defineId,
                                               DWORD objectId, int period, DWORD flags, DWORD origin, DWORD interval,
                                               DWORD limit) {
    return Table().SimConnect_RequestDataOnSimObject(handle, requestId, defineId, objectId, period, flags, origin,
                                                     interval, limit);
}
NUVIK_EXPORT SimConnect_SetDataOnSimObject(SimConnectHandle handle, DWORD defineId, DWORD objectId, DWORD flags,
                                           DWORD arrayCount, DWORD unitSize, void* data) {
    return Table().SimConnect_SetDataOnSimObject(handle, defineId, objectId, flags, arrayCount, unitSize, data);
}
NUVIK_EXPORT SimConnect_RequestSystemState(SimConnectHandle handle, DWORD requestId, const char* state) {
    return Table().SimConnect_RequestSystemState(handle, requestId, state);
}
NUVIK_EXPORT SimConnect_EnumerateInputEvents(SimConnectHandle handle, DWORD requestId) {
    return Table().SimConnect_EnumerateInputEvents(handle, requestId);
}
// The last export; like the others, it starts the clock if it happens to be the first call.
NUVIK_EXPORT SimConnect_SetInputEvent(SimConnectHandle handle, uint64_t hash, DWORD unitSize, void* value) {
    return Table().SimConnect_SetInputEvent(handle, hash, unitSize, value);
}
