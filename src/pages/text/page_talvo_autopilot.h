// CPage_Talvo_Autopilot: altitude hold, altitude and vertical-speed targets, the master switch
// and the lateral mode.
#pragma once

#include <array>

#include "pages/text/page_talvo_base.h"
#include "pages/text/talvo_autopilot_rules.h"

class CPage_Talvo_Autopilot : public CPage_Talvo_Base {
public:
    CPage_Talvo_Autopilot(uint32_t pageId, NuvikFlightPlugin* plugin);

    void OnSimInitialize(void* pvInitParams) override;
    void OnSimRecieveData(const void* data, uint32_t size) override;
    void OnButtonPress(uint32_t buttons) override;

protected:
    void RenderLines() override;

    // The lateral mode this page last commanded (LateralMode), whatever the simulator shows;
    // guarded by m_pageLock.
    int32_t m_lateralMode = kLateralNone;

private:
    std::array<uint8_t, kAutopilotDataBytes> m_lastData{};  // guarded by m_pageLock
    uint32_t m_events[kAutopilotEventCount] = {};
};
