// The text pages by the names of their elements in the page configuration's Talvo group.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "plugin/page.h"

struct TalvoPageKind {
    const wchar_t* element;    // "ComNav", "Adf", "Dme", "Xpndr", "Autopilot", "VorHdg"
    const wchar_t* traceLine;  // what the page set-up traces as it makes such a page
    // radio1 counts for ComNav only: radio 1 (COM1/NAV1) when true, else radio 2.
    std::unique_ptr<IPage> (*create)(uint32_t pageId, NuvikFlightPlugin* plugin, bool radio1);
};

// The kind an element name names, compared without regard to ASCII case; null for other names.
const TalvoPageKind* FindTalvoPageKind(std::wstring_view element);

// A new page of that kind, not yet initialised; null for other names.
std::unique_ptr<IPage> CreateTalvoPage(std::wstring_view element, uint32_t pageId, NuvikFlightPlugin* plugin,
                                       bool radio1);
