// CPage_Talvo_Com: a COM and a NAV radio of radio 1 or radio 2: active and standby
// frequencies, swapping and tuning the standby ones.
#pragma once

#include <array>

#include "pages/text/page_talvo_base.h"
#include "pages/text/talvo_com_rules.h"

class CPage_Talvo_Com : public CPage_Talvo_Base {
public:
    CPage_Talvo_Com(uint32_t pageId, NuvikFlightPlugin* plugin, bool radio1);

    void OnSimInitialize(void* pvInitParams) override;
    void OnSimRecieveData(const void* data, uint32_t size) override;
    void OnButtonPress(uint32_t buttons) override;

protected:
    void RenderLines() override;

private:
    const bool m_radio1;
    std::array<uint8_t, kComDataBytes> m_lastData{};  // guarded by m_pageLock
    uint32_t m_events[kComEventCount] = {};           // client event ids, filled in OnSimInitialize
};
