#include "emulator/display/display_scenario_player.h"

#include <cstdio>

#include "emulator/display/display_snapshot.h"
#include "emulator/snapshot/snapshot_file.h"

namespace {

// Asks for the converted length first and then converts into a buffer of exactly that size; the
// empty case returns early because a length of 0 would mean failure.
std::wstring Widen(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

}  // namespace

// Dispatches one action by its verb to the matching call on the displays; this is the only path
// through which the player touches the devices.
void ApplyDisplayAction(EmulatedDisplays& displays, const emulator::DisplayAction& action) {
    using emulator::DisplayVerb;
    switch (action.verb) {
        case DisplayVerb::Plug: displays.Plug(action.device, action.kind, Widen(action.serial)); break;
        case DisplayVerb::Unplug: displays.Unplug(action.device); break;
        case DisplayVerb::PageNext: displays.PageNext(action.device); break;
        case DisplayVerb::PagePrev: displays.PagePrev(action.device); break;
        case DisplayVerb::Press: displays.Press(action.device, action.buttons); break;
        case DisplayVerb::Hold: displays.Hold(action.device, action.buttons); break;
        case DisplayVerb::Release: displays.Release(action.device, action.buttons); break;
        case DisplayVerb::Png: displays.WritePng(action.device, Widen(action.file)); break;
        case DisplayVerb::Snapshot: {
            const std::wstring folder = emulator::SnapshotFolder();
            // With no snapshot folder set, snapshot lines do nothing; a message appears only when
            // a write into a set folder fails.
            if (!folder.empty() && !WriteDisplaySnapshot(displays, action, folder)) {
                std::fprintf(stderr, "Omnidisp emulator: snapshot %u cannot be written\n", action.ordinal);
            }
            break;
        }
    }
}

DisplayScenarioPlayer::DisplayScenarioPlayer(EmulatedDisplays& displays, std::vector<emulator::DisplayAction> actions)
    : m_displays(displays), m_actions(std::move(actions)) {}

DisplayScenarioPlayer::~DisplayScenarioPlayer() { Stop(); }

void DisplayScenarioPlayer::Start() {
    std::unique_lock<std::mutex> hold(m_lock);
    // A Start while the thread is still playing does nothing.
    if (m_thread.joinable()) return;
    if (!m_started) {
        m_started = true;
        m_start = Clock::now();
        // What the scenario does at time 0 has happened before Start returns, so that the
        // devices plugged at 0 are there for the enumeration that follows initialisation.
        while (m_next < m_actions.size() && m_actions[m_next].atMs == 0) {
            const emulator::DisplayAction& action = m_actions[m_next++];
            // The lock is released while an action is applied, so ElapsedMs and Stop are not held
            // up by the displays.
            hold.unlock();
            ApplyDisplayAction(m_displays, action);
            hold.lock();
        }
    }
    // When every action has been played, no thread is started.
    if (m_next >= m_actions.size()) return;
    // Clears the flag a previous Stop set, or the new thread would return at once.
    m_stop = false;
    m_thread = std::thread([this] { Play(); });
}

void DisplayScenarioPlayer::Stop() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
        // The thread is moved out under the lock and joined after the lock is released, because
        // Play must take the lock to see m_stop and return.
        thread = std::move(m_thread);
    }
    // Wakes Play out of wait_until so a stop does not have to wait for the next due time.
    m_wake.notify_all();
    if (thread.joinable()) thread.join();
}

long long DisplayScenarioPlayer::ElapsedMs() const {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_started) return 0;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
}

void DisplayScenarioPlayer::Play() {
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_stop && m_next < m_actions.size()) {
        const emulator::DisplayAction& action = m_actions[m_next];
        const Clock::time_point due = m_start + std::chrono::milliseconds(action.atMs);
        // The wait returns true only when stopped; on timeout it returns false and the action is
        // applied, and a due time already past returns at once.
        if (m_wake.wait_until(hold, due, [&] { return m_stop; })) return;
        // The index advances before the lock is released, so a Stop followed by a Start never
        // replays this action.
        ++m_next;
        hold.unlock();
        ApplyDisplayAction(m_displays, action);
        hold.lock();
    }
}
