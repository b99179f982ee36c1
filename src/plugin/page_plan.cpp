#include "plugin/page_plan.h"

#include <array>
#include <string_view>
#include <utility>

#include "support/ascii_case.h"

namespace {

constexpr std::array<std::pair<std::wstring_view, PageKind>, 6> kTalvoPages = {{
    {L"ComNav", PageKind::ComNav},
    {L"Adf", PageKind::Adf},
    {L"Dme", PageKind::Dme},
    {L"Xpndr", PageKind::Xpndr},
    {L"Autopilot", PageKind::Autopilot},
    {L"VorHdg", PageKind::VorHdg},
}};

void PlanTalvoPages(const CXmlNode& talvo, std::vector<PlannedPage>& plan) {
    for (size_t i = 0; i < talvo.ChildCount(); ++i) {
        const CXmlNode& child = *talvo.Child(i);
        for (const auto& [name, kind] : kTalvoPages) {
            if (!EqualsIgnoreAsciiCase<wchar_t>(child.Name(), name)) continue;
            plan.push_back({kind, kind == PageKind::ComNav && ServesRadio1(child), nullptr});
            break;
        }
    }
}

}  // namespace

bool ServesRadio1(const CXmlNode& comNav) {
    const std::wstring* value = comNav.GetAttribute(L"Radio1");
    return value && (EqualsIgnoreAsciiCase<wchar_t>(*value, L"true") || EqualsIgnoreAsciiCase<wchar_t>(*value, L"Yes"));
}

std::vector<PlannedPage> PlanPages(const CXmlNode& root) {
    std::vector<PlannedPage> plan;
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        const CXmlNode& child = *root.Child(i);
        if (EqualsIgnoreAsciiCase<wchar_t>(child.Name(), L"Gauge")) {
            plan.push_back({PageKind::Gauge, false, &child});
        } else if (EqualsIgnoreAsciiCase<wchar_t>(child.Name(), L"Talvo")) {
            PlanTalvoPages(child, plan);
        }
    }
    return plan;
}
