// The elements of PluginPages.xml that may make pages, in the order the pages are made: pure
// rules over the element tree, so the set-up that creates, numbers and files the pages reads
// as one walk. Which text page an element makes is the text pages' own table.
#pragma once

#include <vector>

#include "support/xml_node.h"

struct PlannedPage {
    bool gauge = false;                 // a Gauge element; otherwise a child of a Talvo group
    const CXmlNode* element = nullptr;  // never null
};

// The root's Gauge children and its Talvo children's children, depth first in document order;
// names compare without regard to ASCII case, and the root's other children are skipped.
std::vector<PlannedPage> PlanPages(const CXmlNode& root);

// A ComNav element serves radio 1 when its Radio1 attribute is "true" or "Yes" (any case).
bool ServesRadio1(const CXmlNode& comNav);
