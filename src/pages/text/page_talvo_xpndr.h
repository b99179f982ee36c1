// CPage_Talvo_Xpndr: the transponder code, set digit by digit.
#pragma once

#include <array>

#include "pages/text/page_talvo_base.h"
#include "pages/text/talvo_xpndr_rules.h"

// The transponder page, built on CPage_Talvo_Base, edits the code digit by digit.
class CPage_Talvo_Xpndr : public CPage_Talvo_Base {
public:
    CPage_Talvo_Xpndr(uint32_t pageId, NuvikFlightPlugin* plugin);

    void OnSimInitialize(void* pvInitParams) override;
    void OnSimRecieveData(const void* data, uint32_t size) override;
    void OnButtonPress(uint32_t buttons) override;

protected:
    void RenderLines() override;

private:
    // The last accepted raw record; it starts zeroed, so lines render before any data arrives.
    std::array<uint8_t, kXpndrDataBytes> m_lastData{};  // guarded by m_pageLock
    // Client ids in kXpndrEventNames order; entries of 0 send nothing.
    uint32_t m_events[kXpndrEventCount] = {};
};
