/*
 * Finds a text page kind by its configuration element name and builds it. FindTalvoPageKind scans
 * kKinds without regard to ASCII case, and CreateTalvoPage calls the found kind's create pointer,
 * returning null for a name not in the table.
 */
#include "pages/text/talvo_page_factory.h"

#include "pages/text/page_talvo_adf.h"
#include "pages/text/page_talvo_autopilot.h"
#include "pages/text/page_talvo_com.h"
#include "pages/text/page_talvo_dme.h"
#include "pages/text/page_talvo_vorhdg.h"
#include "pages/text/page_talvo_xpndr.h"
#include "support/ascii_case.h"

namespace {

// For pages constructed from id and plugin alone; the radio flag only fits the shared pointer type
// and is dropped.
template <typename Page>
std::unique_ptr<IPage> Create(uint32_t pageId, NuvikFlightPlugin* plugin, bool) {
    return std::make_unique<Page>(pageId, plugin);
}

// The one creator that passes radio1 on.
std::unique_ptr<IPage> CreateCom(uint32_t pageId, NuvikFlightPlugin* plugin, bool radio1) {
    return std::make_unique<CPage_Talvo_Com>(pageId, plugin, radio1);
}

// Each row pairs an element name with its trace text and creator; the scan returns the first
// match.
constexpr TalvoPageKind kKinds[] = {
    {L"ComNav", L"CNuvikFlightSimX::LoadTalvoPages - COM Page\n", CreateCom},
    {L"Adf", L"CNuvikFlightSimX::LoadTalvoPages - ADF Page\n", Create<CPage_Talvo_Adf>},
    {L"Dme", L"CNuvikFlightSimX::LoadTalvoPages - DME Page\n", Create<CPage_Talvo_Dme>},
    {L"Xpndr", L"CNuvikFlightSimX::LoadTalvoPages - XPNDR Page\n", Create<CPage_Talvo_Xpndr>},
    {L"Autopilot", L"CNuvikFlightSimX::LoadTalvoPages - AUTOPILOT Page\n", Create<CPage_Talvo_Autopilot>},
    {L"VorHdg", L"CNuvikFlightSimX::LoadTalvoPages - VOR/HDG Page\n", Create<CPage_Talvo_VorHdg>},
};

}  // namespace

const TalvoPageKind* FindTalvoPageKind(std::wstring_view element) {
    for (const TalvoPageKind& kind : kKinds) {
        if (EqualsIgnoreAsciiCase(element, std::wstring_view(kind.element))) return &kind;
    }
    return nullptr;
}

std::unique_ptr<IPage> CreateTalvoPage(std::wstring_view element, uint32_t pageId, NuvikFlightPlugin* plugin,
                                       bool radio1) {
    const TalvoPageKind* kind = FindTalvoPageKind(element);
    return kind ? kind->create(pageId, plugin, radio1) : nullptr;
}
