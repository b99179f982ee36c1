/*
 * Picks the page-making elements of the page file's tree in document order, and reads a ComNav
 * element's Radio1 flag.
 */
#include "plugin/page_plan.h"

#include "support/ascii_case.h"

bool ServesRadio1(const CXmlNode& comNav) {
    const std::wstring* value = comNav.GetAttribute(L"Radio1");
    return value && (EqualsIgnoreAsciiCase<wchar_t>(*value, L"true") || EqualsIgnoreAsciiCase<wchar_t>(*value, L"Yes"));
}

std::vector<PlannedPage> PlanPages(const CXmlNode& root) {
    std::vector<PlannedPage> plan;
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        const CXmlNode& child = *root.Child(i);
        if (EqualsIgnoreAsciiCase<wchar_t>(child.Name(), L"Gauge")) {
            plan.push_back({true, &child});
        } else if (EqualsIgnoreAsciiCase<wchar_t>(child.Name(), L"Talvo")) {
            // A Talvo group contributes every one of its children, whatever their names; the text
            // pages' table decides later which of them make pages.
            for (size_t j = 0; j < child.ChildCount(); ++j) plan.push_back({false, child.Child(j)});
        }
    }
    return plan;
}
