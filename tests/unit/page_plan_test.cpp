// Which pages a PluginPages.xml tree asks for, and in which order.
#include "plugin/page_plan.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace {

using Attribute = std::pair<const wchar_t*, const wchar_t*>;

CXmlNode* Add(CXmlNode& parent, const wchar_t* name, std::initializer_list<Attribute> attributes = {}) {
    CXmlNode* child = parent.AddChild();
    child->SetName(name);
    for (const auto& [key, value] : attributes) child->SetAttribute(key, value);
    return child;
}

std::wstring Kinds(const std::vector<PlannedPage>& plan) {
    static const wchar_t* const names[] = {L"Gauge", L"ComNav", L"Adf", L"Dme", L"Xpndr", L"Autopilot", L"VorHdg"};
    std::wstring text;
    for (const PlannedPage& page : plan) {
        if (!text.empty()) text += L' ';
        text += names[static_cast<int>(page.kind)];
        if (page.kind == PageKind::ComNav) text += page.radio1 ? L"(1)" : L"(2)";
    }
    return text;
}

}  // namespace

TEST(PagePlan, TalvoChildrenTakeTheirPlaceInDocumentOrderAmongGauges) {
    CXmlNode root;
    root.SetName(L"Pages");
    CXmlNode* talvo = Add(root, L"Talvo");
    Add(*talvo, L"ComNav");
    Add(*talvo, L"Unknown");  // skipped: takes no place
    Add(*talvo, L"Adf");
    CXmlNode* gauge = Add(root, L"Gauge", {{L"File", L"a.xml"}});
    Add(root, L"Comment");
    CXmlNode* lower = Add(root, L"talvo");  // names compare without regard to case
    Add(*lower, L"VORHDG");
    Add(*lower, L"xpndr");
    Add(*lower, L"Dme");
    Add(*lower, L"Autopilot");
    Add(*lower, L"ComNav");  // the same page twice makes two pages
    Add(root, L"Adf");       // a page element outside Talvo is not a page

    const auto plan = PlanPages(root);
    EXPECT_EQ(Kinds(plan), L"ComNav(2) Adf Gauge VorHdg Xpndr Dme Autopilot ComNav(2)");
    ASSERT_EQ(plan.size(), 8u);
    EXPECT_EQ(plan[2].element, gauge);  // the Gauge element goes to its page
    EXPECT_EQ(plan[0].element, nullptr);
}

TEST(PagePlan, EmptyRootPlansNothing) {
    CXmlNode root;
    EXPECT_TRUE(PlanPages(root).empty());
}

TEST(PagePlan, Radio1OnlyForTrueOrYesInAnyCase) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"true", true}, {L"TRUE", true}, {L"Yes", true}, {L"yES", true},
        {L"1", false},   {L"", false},    {L"no", false}, {L"true ", false},
    };
    for (const auto& [value, radio1] : cases) {
        CXmlNode comNav;
        comNav.SetAttribute(L"radio1", value);  // the attribute name also folds case
        EXPECT_EQ(ServesRadio1(comNav), radio1) << std::wstring(value).size();
    }
    CXmlNode without;
    EXPECT_FALSE(ServesRadio1(without));
}
