// Which gauge each panel serial last showed, as read from OptalGuages.xml's element tree.
#include "plugin/gauge_assignment_list.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

using Attribute = std::pair<const wchar_t*, const wchar_t*>;

// Appends a named child with its attributes and returns it, so a further child can be nested under
// it.
CXmlNode* Add(CXmlNode& parent, const wchar_t* name, std::initializer_list<Attribute> attributes) {
    CXmlNode* child = parent.AddChild();
    child->SetName(name);
    for (const auto& [key, value] : attributes) child->SetAttribute(key, value);
    return child;
}

}  // namespace

// Entries come from the root's direct children that hold both a Serial and a Name attribute,
// whatever the element is called. Attribute names match in any case while serial values keep
// theirs, so a and A are separate entries, and the later A replaces the first.
TEST(GaugeAssignmentList, ChildrenWithSerialAndNameCountAndTheLaterOfTwoSerialsWins) {
    CXmlNode root;
    root.SetName(L"OptalList");
    Add(root, L"Optal", {{L"Serial", L"A"}, {L"Name", L"first"}});
    Add(root, L"Optal", {{L"Serial", L"B"}});
    Add(root, L"Optal", {{L"Name", L"no serial"}});
    Add(root, L"Other", {{L"serial", L"C"}, {L"name", L"any element counts"}});
    Add(root, L"Optal", {{L"Serial", L"a"}, {L"Name", L"serials keep their case"}});
    Add(root, L"Optal", {{L"Serial", L""}, {L"Name", L"an empty serial is one too"}});
    // Only the root's children are the list's.
    Add(*Add(root, L"Optal", {{L"Serial", L"A"}, {L"Name", L"second"}}), L"Optal",
        {{L"Serial", L"D"}, {L"Name", L"nested"}});
    const GaugeAssignments expected = {{L"A", L"second"},
                                       {L"C", L"any element counts"},
                                       {L"a", L"serials keep their case"},
                                       {L"", L"an empty serial is one too"}};
    EXPECT_EQ(ReadGaugeAssignments(root), expected);
}

// The root's own attributes are not read as an entry, so a childless root gives nothing.
TEST(GaugeAssignmentList, ARootWithoutChildrenIsAnEmptyList) {
    CXmlNode root;
    root.SetName(L"OptalList");
    root.SetAttribute(L"Serial", L"R");
    root.SetAttribute(L"Name", L"the root is no entry");
    EXPECT_TRUE(ReadGaugeAssignments(root).empty());
}
