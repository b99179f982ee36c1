// NuvikPanels.dll: the virtual panels behind the add-on's panel provider. The add-on binds the
// table NuvikGetPanelHidTable returns; a thread of ours plays the panel lines of the scenario
// named by NUVIK_SIM_SCENARIO (docs/scenario.md), with times counted from the library's load.
// A plug or unplug after the add-on's start reaches its message-only window as the system's
// device-change message would. The record (plugs, input reports, feature reports as a person
// reads them, lines not understood) is appended to the file NUVIK_PANEL_RECORD names.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "emulator/panels/panel_snapshot.h"
#include "emulator/panels/panel_timeline.h"
#include "emulator/panels/virtual_backlit_panel.h"
#include "emulator/panels/virtual_multi_panel.h"
#include "emulator/panels/virtual_panels.h"
#include "emulator/panels/virtual_radio_panel.h"
#include "emulator/panels/virtual_switch_panel.h"
#include "emulator/snapshot/snapshot_file.h"
#include "emulator/stand_in_files.h"
#include "host/sim_connect.h"
#include "panels/panel_ids.h"

namespace {

using Clock = std::chrono::steady_clock;
using emulator::PanelAction;
using emulator::PanelKind;
using emulator::PanelVerb;

const Clock::time_point kLoaded = Clock::now();  // set as the library is loaded

long long ElapsedMs() { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - kLoaded).count(); }

std::string Hex(const uint8_t* bytes, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : " %02x", bytes[i]);
        text += byte;
    }
    return text;
}

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
// The serials are ours, made from the scenario's ASCII panel names.
std::string Narrow(const std::wstring& ascii) {
    std::string narrow;
    for (wchar_t c : ascii) narrow += c < 0x80 ? char(c) : '?';
    return narrow;
}

// The device interface of a scenario's panel: the USB ids of its kind (ours or the registry's)
// and the panel's name for the instance, as the system would name it.
VirtualPanelSpec SpecOf(const std::string& name, PanelKind kind) {
    const PanelUsbIds& ids = GetPanelUsbIds();
    // The id is the one its kind declares; only the path is built here.
    const uint16_t product = kind == PanelKind::Radio   ? ids.radioProductId
                             : kind == PanelKind::Multi ? ids.multiProductId
                             : kind == PanelKind::Switch ? ids.switchProductId
                                                         : ids.backlitProductId;
    wchar_t path[160];
    std::swprintf(path, 160, L"\\\\?\\hid#vid_%04x&pid_%04x#nuvik-%ls#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                  ids.vendorId, product, Widen(name).c_str());
    const std::wstring serial = Widen(name);
    switch (kind) {
        case PanelKind::Radio: return VirtualRadioPanel(path, serial);
        case PanelKind::Multi: return VirtualMultiPanel(path, serial);
        case PanelKind::Switch: return VirtualSwitchPanel(path, serial);
        case PanelKind::Backlit: return VirtualBacklitPanel(path, serial);
    }
    return {};
}

// The add-on's message-only window in this process, or null before it exists.
HWND AddOnWindow() {
    HWND window = nullptr;
    while ((window = FindWindowExW(HWND_MESSAGE, window, kMessageWindowClass, nullptr)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId()) return window;
    }
    return nullptr;
}

class PanelPlayer {
public:
    PanelPlayer() : m_record(emulator::StandInEnvironment("NUVIK_PANEL_RECORD")) {
        const std::string path = emulator::StandInEnvironment("NUVIK_SIM_SCENARIO");
        if (path.empty()) return;
        std::ifstream file(path, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        if (!file) {
            Report("scenario " + path + " cannot be read");
            return;
        }
        emulator::PanelScenario scenario = emulator::ParsePanelScenario(content.str());
        for (const std::string& error : scenario.errors) Report(error);
        m_actions = std::move(scenario.actions);
        m_steps = emulator::PanelTimeline(m_actions);
    }

    // The lines of time 0 are played before the add-on's first enumeration; the rest on a
    // thread of ours, each at its time.
    void Start() {
        virtual_panels::SetFeatureWriteObserver([this](const std::wstring& path, const std::vector<uint8_t>& report) {
            OnFeatureWritten(path, report);
        });
        size_t next = 0;
        while (next < m_steps.size() && m_steps[next].atMs == 0) Play(m_steps[next++], false);
        if (next == m_steps.size()) return;
        std::thread([this, next]() mutable {
            for (; next < m_steps.size(); ++next) {
                std::this_thread::sleep_until(kLoaded + std::chrono::milliseconds(m_steps[next].atMs));
                Play(m_steps[next], true);
            }
        }).detach();
    }

private:
    struct Panel {
        std::string name;
        PanelKind kind;
        VirtualPanelSpec spec;
        bool plugged = false;         // guarded by m_lock
        emulator::PanelBits level{};  // the player thread's alone
    };

    // A message for the person running the scenario: in the record and on standard error.
    void Report(const std::string& message) {
        m_record.Write(ElapsedMs(), message);
        std::fprintf(stderr, "NuvikPanels: %s\n", message.c_str());
        std::fflush(stderr);
    }

    Panel& PanelOf(const PanelAction& action) {
        std::lock_guard<std::mutex> hold(m_lock);
        for (Panel& panel : m_panels) {
            if (panel.name == action.panel) return panel;
        }
        m_panels.push_back({action.panel, action.kind, SpecOf(action.panel, action.kind), false,
                            emulator::InitialPanelBits(action.kind)});
        return m_panels.back();
    }

    // `notify`: the add-on runs and hears of arrivals and removals by message.
    void Play(const emulator::PanelStep& step, bool notify) {
        const PanelAction& action = m_actions[step.action];
        if (action.verb == PanelVerb::Snapshot) {
            WriteSnapshot(action);
            return;
        }
        Panel& panel = PanelOf(action);
        switch (action.verb) {
            case PanelVerb::Plug:
                // The selectors as they stand, for the add-on's first look at the device.
                virtual_panels::SetFeatureState(panel.spec.path, std::vector<uint8_t>(panel.level.begin(), panel.level.end()));
                virtual_panels::Plug(panel.spec);
                SetPlugged(panel, true);
                m_record.Write(ElapsedMs(), panel.name + " plug");
                if (HWND window = notify ? AddOnWindow() : nullptr) virtual_panels::NotifyArrival(window, panel.spec.path);
                break;
            case PanelVerb::Unplug:
                virtual_panels::Unplug(panel.spec.path);
                SetPlugged(panel, false);
                m_record.Write(ElapsedMs(), panel.name + " unplug");
                if (HWND window = notify ? AddOnWindow() : nullptr) {
                    virtual_panels::NotifyRemoval(window, panel.spec.path, false);
                }
                break;
            case PanelVerb::Input: {
                panel.level = step.level;
                const std::string bytes = Hex(step.report.data(), step.report.size());
                if (!IsPlugged(panel)) {
                    m_record.Write(ElapsedMs(), panel.name + " input " + bytes + " not sent: the panel is not plugged");
                    break;
                }
                virtual_panels::SetFeatureState(panel.spec.path, std::vector<uint8_t>(panel.level.begin(), panel.level.end()));
                m_record.Write(ElapsedMs(), panel.name + " input " + bytes);
                virtual_panels::InjectInput(panel.spec.path, std::vector<uint8_t>(step.report.begin(), step.report.end()));
                break;
            }
            case PanelVerb::Snapshot: break;
        }
    }

    void SetPlugged(Panel& panel, bool plugged) {
        std::lock_guard<std::mutex> hold(m_lock);
        panel.plugged = plugged;
    }
    bool IsPlugged(const Panel& panel) {
        std::lock_guard<std::mutex> hold(m_lock);
        return panel.plugged;
    }

    void OnFeatureWritten(const std::wstring& path, const std::vector<uint8_t>& report) {
        std::string name;
        PanelKind kind = PanelKind::Radio;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            for (const Panel& panel : m_panels) {
                if (panel.spec.path == path) {
                    name = panel.name;
                    kind = panel.kind;
                }
            }
        }
        if (name.empty()) return;
        m_record.Write(ElapsedMs(), name + " feature " + Hex(report.data(), report.size()) + " " +
                       emulator::JsonString(emulator::FeatureReportText(kind, report)));
    }

    void WriteSnapshot(const PanelAction& action) {
        const std::wstring folder = emulator::SnapshotFolder();
        if (folder.empty()) return;
        std::vector<emulator::PanelSnapshotEntry> entries;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // The levels are this (the player) thread's own; the lock is for the list and the flags.
            for (const Panel& panel : m_panels) {
                entries.push_back({panel.name, panel.kind, Narrow(panel.spec.serial), panel.plugged, std::nullopt,
                                   panel.level});
            }
        }
        for (emulator::PanelSnapshotEntry& entry : entries) {
            const auto written = virtual_panels::FeatureReportsWritten(SpecOf(entry.name, entry.kind).path);
            if (!written.empty()) entry.lastFeature = written.back();
        }
        const std::string name = emulator::SnapshotFileName(action.ordinal, "panels.json");
        if (!emulator::WriteSnapshotFile(folder, name, emulator::PanelSnapshotJson(action.ordinal, action.snapshot, entries))) {
            Report("snapshot " + name + " cannot be written");
        }
    }

    emulator::StandInRecord m_record;
    std::vector<PanelAction> m_actions;
    std::vector<emulator::PanelStep> m_steps;
    // Guards m_panels' list and plugged flags: the player changes them, the add-on's writer
    // threads read them. Never held while calling the virtual panels or writing the record.
    std::mutex m_lock;
    std::deque<Panel> m_panels;  // in the order first named; a deque keeps references valid
};

const HidTable* StartPanels() {
    static std::once_flag started;
    std::call_once(started, [] {
        auto* player = new PanelPlayer;  // lives as long as the process, like its thread
        player->Start();
    });
    return &virtual_panels::Table();
}

}  // namespace

extern "C" __declspec(dllexport) const HidTable* __cdecl NuvikGetPanelHidTable(void) { return StartPanels(); }
