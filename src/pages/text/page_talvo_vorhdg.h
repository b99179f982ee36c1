// CPage_Talvo_VorHdg: the NAV1 course (OBS) and the heading bug.
#pragma once

#include <array>

#include "pages/text/page_talvo_base.h"
#include "pages/text/talvo_vorhdg_rules.h"

class CPage_Talvo_VorHdg : public CPage_Talvo_Base {
public:
    CPage_Talvo_VorHdg(uint32_t pageId, NuvikFlightPlugin* plugin);

    void OnSimInitialize(void* pvInitParams) override;
    void OnSimRecieveData(const void* data, uint32_t size) override;
    void OnButtonPress(uint32_t buttons) override;

protected:
    void RenderLines() override;

private:
    std::array<uint8_t, kVorHdgDataBytes> m_lastData{};  // guarded by m_pageLock
    uint32_t m_events[kVorHdgEventCount] = {};
};
