// NuvikFlightPlugin: the add-on object. It owns the pages and the four panels and fans the
// simulator's notifications and the device-change messages out to them.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "host/sim_connect.h"
#include "panels/backlit_panel.h"
#include "panels/multi_panel.h"
#include "panels/panel_class.h"
#include "panels/radio_panel.h"
#include "panels/switch_panel.h"
#include "plugin/page.h"

class NuvikFlightPlugin : public ISimConnect {
public:
    NuvikFlightPlugin();
    ~NuvikFlightPlugin() override;

    bool OnInitialize() override;
    void OnFinalize() override;
    void OnSimStart() override;
    void OnSimStop() override;
    void OnSimData(uint32_t requestId, const void* data, uint32_t size) override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool InitializePages(int32_t* nextPageId);
    bool InitializePanels(int32_t* nextPageId);
    void EnumerateHidDevices(const GUID& hidGuid);
    void OnHidArrival(const std::wstring& path);

    // The four panels in panel order: multi, radio, switch, backlit.
    std::array<CPanelClass*, 4> PanelsInOrder();

protected:
    std::map<uint32_t, IPage*> m_pages;  // owned; deleted in OnFinalize
    CPanelClass_Autopilot m_multiPanel;
    CPanelClass_Radios m_radioPanel;
    CPanelClass_Switch m_switchPanel;
    CPanelClass_Backlit m_backlitPanel;
    HDEVNOTIFY m_hDevNotify = nullptr;
    std::map<std::wstring, std::wstring> m_gaugeAssignments;  // gauge panel serial -> gauge name
};
