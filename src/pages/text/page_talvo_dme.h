// CPage_Talvo_Dme: distance and speed of DME receiver 1 or 2, Select switching between them.
#pragma once

#include <array>

#include "pages/text/page_talvo_base.h"
#include "pages/text/talvo_dme_rules.h"

class CPage_Talvo_Dme : public CPage_Talvo_Base {
public:
    CPage_Talvo_Dme(uint32_t pageId, NuvikFlightPlugin* plugin);

    void OnSimInitialize(void* pvInitParams) override;
    void OnSimRecieveData(const void* data, uint32_t size) override;
    void OnButtonPress(uint32_t buttons) override;

protected:
    void RenderLines() override;

private:
    std::array<uint8_t, kDmeDataBytes> m_lastData{};  // guarded by m_pageLock
};
