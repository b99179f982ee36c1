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

std::wstring Names(const std::vector<PlannedPage>& plan) {
    std::wstring text;
    for (const PlannedPage& page : plan) {
        if (!text.empty()) text += L' ';
        text += page.element->Name();
        if (page.gauge) text += L"(gauge)";
    }
    return text;
}

}  // namespace

TEST(PagePlan, TalvoChildrenTakeTheirPlaceInDocumentOrderAmongGauges) {
    CXmlNode root;
    root.SetName(L"Pages");
    CXmlNode* talvo = Add(root, L"Talvo");
    Add(*talvo, L"ComNav");
    Add(*talvo, L"Unknown");  // the text pages' table decides which names make pages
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
    Add(*Add(root, L"GAUGE"), L"Button");  // a gauge's own children are its page's business

    const auto plan = PlanPages(root);
    EXPECT_EQ(Names(plan), L"ComNav Unknown Adf Gauge(gauge) VORHDG xpndr Dme Autopilot ComNav GAUGE(gauge)");
    ASSERT_EQ(plan.size(), 10u);
    EXPECT_EQ(plan[3].element, gauge);  // the Gauge element goes to its page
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
