// CPage_Talvo_Base: what the six pages of the joystick's three-line text display share: their
// lines, their place on text devices, sending the lines, the data request and the client events.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "pages/text/talvo_cursor.h"
#include "pages/text/talvo_text.h"
#include "plugin/page.h"

// One variable of a text page's data definition; datum ids follow the order of the list.
struct TalvoDatum {
    const char* name;
    const char* units;
    int type;
    float epsilon;
    const wchar_t* traceName;
};

class CPage_Talvo_Base : public IPage {
public:
    CPage_Talvo_Base(uint32_t pageId, NuvikFlightPlugin* plugin, const wchar_t* name);

    // The activation trace, then the lines from the last data; the plugin sends them right after.
    void OnPageActivated(DisplayDeviceHandle device) override;
    // Only a text device takes the page: it is added (and activated when asked) and sent.
    bool AddToDevice(DisplayDeviceHandle device, bool activate, bool* activated) override;
    // The first 16 characters of each line to a text device; a failed line leaves the others.
    void SendToDevice(DisplayDeviceHandle device, const GUID* deviceType) override;
    // Asks for the page's data every frame in which it changed; never cancelled, made again on
    // every start.
    void OnSimStart() override;

    // Sends the client event (0: nothing) in the group of every client event.
    void TriggerEvent(uint32_t clientEventId);

protected:
    // Writes all three lines from the last data received and the selection.
    virtual void RenderLines() = 0;

    // The common set-up: the entry trace line (none when null), a new definition id with the
    // variables, the events mapped in order into `eventIds`, the group priority, the lines.
    void InitializeSimData(const wchar_t* entryTrace, std::span<const TalvoDatum> datums,
                           std::span<const char* const> eventNames, uint32_t* eventIds,
                           const wchar_t* priorityTrace);
    // The common receive: wrong size is traced and dropped, identical data skipped; new data is
    // kept in `last` (after its trace line, when the page has one), rendered and sent.
    void ReceiveData(const void* data, uint32_t size, std::span<uint8_t> last, const wchar_t* mismatchTrace,
                     const wchar_t* newDataTrace = nullptr);
    // A cursor table's step for the buttons, its events sent through `eventIds`, then the
    // lines rendered and sent.
    void PressCursor(CursorTable table, uint32_t buttons, const uint32_t* eventIds);
    void StoreLines(const TalvoLines& lines);
    void UpdateDevices();

    uint32_t m_defineid = 0;
    // Guards m_selection, m_lines and every concrete page's last data and own state between the
    // main thread (data) and the display library's callback thread (activation, buttons,
    // sending). Recursive because sending comes back from the plugin's UpdatePageOnDevices on
    // the thread that holds it. Order: this lock first, the plugin's m_displayLock inside it.
    std::recursive_mutex m_pageLock;
    int32_t m_selection = 0;       // kept across page changes and simulation stops
    wchar_t m_lines[3][255] = {};  // zero-terminated
    const std::wstring m_name;     // the class name, for the trace
};
