// NuvikFlightPlugin: the add-on object. It owns the pages and the four panels and fans the
// simulator's notifications and the device-change messages out to them.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "display/omnidisp_api.h"
#include "host/input_event_list.h"
#include "host/sim_connect.h"
#include "panels/backlit_panel.h"
#include "panels/multi_panel.h"
#include "panels/panel_class.h"
#include "panels/profile_bindings.h"
#include "panels/radio_panel.h"
#include "panels/switch_panel.h"
#include "plugin/folder_watch.h"
#include "plugin/page.h"
#include "plugin/profile_library.h"

// What the plugin knows of one display device, from its arrival until it leaves.
struct DisplayDevice {
    GUID type = {};
    uint32_t activePage = 0;  // 0 before any page was shown; kPageLeft after the shown page was left
    uint32_t buttons = 0;     // the soft buttons last reported held
    std::wstring serial;      // gauge display panels only
};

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
    void OnAircraftLoaded(const char* aircraftFile) override;
    void OnInputEventPage(const uint8_t* message, uint32_t size) override;

    // Page set-up from PluginPages.xml.
    bool InitializePages(int32_t* nextPageId);
    bool AddPage(IPage* page, void* element);
    bool InitializePanels(int32_t* nextPageId);
    void EnumerateHidDevices(const GUID& hidGuid);
    void OnHidArrival(const std::wstring& path);

    // The four panels in panel order: multi, radio, switch, backlit.
    std::array<CPanelClass*, 4> PanelsInOrder();

    // The display library and its devices.
    bool InitializeOmnidisp();
    void FinalizeOmnidisp();
    void OnDeviceChange(DisplayDeviceHandle device, bool added);
    void AddDevice(DisplayDeviceHandle device);
    size_t CountDevicesOfType(DisplayDeviceHandle device);
    void OnPageChange(DisplayDeviceHandle device, uint32_t pageId, bool active);
    void OnSoftButtonChange(DisplayDeviceHandle device, uint32_t buttons);

    // The gauge-assignment list, read at construction and written at every stop.
    void LoadGaugeAssignments();
    void SaveGaugeAssignments();

    // Services for the pages. Any thread may call them; none is called with m_displayLock held.
    // Sends the page to every device that shows it now, in device-handle order.
    void UpdatePageOnDevices(IPage* page);
    // The gauge last shown on the gauge display panel (by its serial); empty when not known.
    std::wstring GetGaugeName(DisplayDeviceHandle device);
    void SetGaugeName(DisplayDeviceHandle device, const std::wstring& name);
    // Whether some page shows the gauge of that name.
    bool IsGaugeShown(const std::wstring& name) const;

    // The aircraft: its title, read from the simulator, chooses the profile and starts a new
    // listing of its input events.
    void InitializeAircraft();
    void OnAircraftTitle(const std::wstring& title);
    void RequestAircraftTitle();
    // True when the record is the TITLE record (and was taken).
    bool OnTitleData(uint32_t requestId, const void* data, uint32_t size);
    // Profiles: read at set-up and again whenever a profile folder changes.
    void InitializeProfiles();
    void FinalizeProfiles();
    // The library's active profile becomes the panels' (when it is another than theirs).
    void ApplyActiveProfile();

    // Any thread. The profile serving the aircraft flown now, or null (the built-in behaviour).
    std::shared_ptr<const AircraftProfile> ActiveProfile() const { return m_profiles.ActiveProfile(); }
    // Any thread. The hash of the aircraft's input event of that name, once its listing is whole.
    std::optional<uint64_t> InputEventHash(std::string_view name) const;

    static constexpr uint32_t kPageLeft = 0xFFFFFFFF;
    // Posted by the folder watch to the message window: a profile folder changed.
    static constexpr UINT kProfilesChangedMessage = WM_APP + 0x50;

protected:
    std::map<uint32_t, IPage*> m_pages;  // owned; deleted in OnFinalize
    // Before the panels, which hold it: the active profile as the panels act on it.
    CProfileBindings m_bindings{CPanelClass::ReadTransmitFlag()};
    CPanelClass_Autopilot m_multiPanel;
    CPanelClass_Radios m_radioPanel;
    CPanelClass_Switch m_switchPanel;
    CPanelClass_Backlit m_backlitPanel;
    HDEVNOTIFY m_hDevNotify = nullptr;
    // Set while the display library is initialised; a callback that arrives outside that time
    // (during or after FinalizeOmnidisp) is ignored.
    std::atomic<bool> m_displayOpen{false};
    bool m_displayInitialized = false;  // InitializeOmnidisp ran, so FinalizeOmnidisp must
    std::wstring m_gaugeListPath;

    CProfileLibrary m_profiles;
    ProfileFolders m_profileFolders = DefaultProfileFolders();  // read from at each set-up
    CFolderWatch m_profileWatch;
    uint32_t m_titleDefineId = 0;  // the TITLE record's definition and request id; 0 before set-up
    std::wstring m_aircraftTitle;  // the title last read; empty while none was
    bool m_aircraftKnown = false;
    InputEventList m_inputEventListing;  // being filled, on the add-on's thread
    uint32_t m_inputEventRequest = 0;    // the listing's request id, one per listing

    // Guards m_inputEvents: the last whole listing, published for the panels' read threads as an
    // immutable object, so the lock is held only to copy or swap the pointer. Innermost: nothing
    // is called while it is held.
    mutable std::mutex m_inputEventLock;
    std::shared_ptr<const InputEventList> m_inputEvents;

    // Guards m_arrived, and makes each device's arrival or removal one step, so the enumeration
    // and the library's device callback never offer pages to one device at once. The outermost
    // lock: taken only by OnDeviceChange and FinalizeOmnidisp, with no other lock held, and held
    // while pages are offered (their locks and m_displayLock are taken inside it). Never held
    // while the library is closed, which waits for its callback thread.
    std::mutex m_arrivalLock;
    std::set<DisplayDeviceHandle> m_arrived;  // devices offered the pages and not gone since

    // Guards m_devices and m_gaugeAssignments between the main thread, the display library's
    // callback thread and the gauge pages' render threads. It is the innermost lock: nothing is
    // called on a page, and no other lock is taken, while it is held.
    std::mutex m_displayLock;
    std::map<DisplayDeviceHandle, DisplayDevice> m_devices;
    std::map<std::wstring, std::wstring> m_gaugeAssignments;  // gauge panel serial -> gauge name
};
