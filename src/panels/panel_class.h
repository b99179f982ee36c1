// CPanelClass: what the plugin needs of each of its four HID panels: a data-definition id taken
// after every page's, the data messages, and the device interfaces offered to it.
// This build knows no panel devices yet: the device operations find nothing to open or close.
#pragma once

#include <cstdint>
#include <string>

class CPanelClass {
public:
    CPanelClass() = default;
    CPanelClass(const CPanelClass&) = delete;
    CPanelClass& operator=(const CPanelClass&) = delete;

    // Takes the panel's data-definition id, which is also its request id.
    virtual void SetupDefinitions(int32_t* nextPageId);
    // Every data message reaches every panel; a panel acts only on its own request id.
    virtual void OnSimData(uint32_t requestId, const void* data);

    virtual void OpenDevice(const std::wstring& path);
    virtual void CloseDevice(const std::wstring& path);
    virtual void CloseAllDevices();

    uint32_t m_defineid = 0;  // 0 until SetupDefinitions

protected:
    ~CPanelClass() = default;  // panels are members of the plugin, never deleted through the base
};

// The four panel kinds, in the plugin's panel order.
class CPanelClass_Autopilot final : public CPanelClass {};
class CPanelClass_Radios final : public CPanelClass {};
class CPanelClass_Switch final : public CPanelClass {};
class CPanelClass_Backlit final : public CPanelClass {};
