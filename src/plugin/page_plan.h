// Which pages PluginPages.xml asks for, in the order they are made: pure rules over the
// element tree, so the set-up that creates, numbers and files the pages reads as one walk.
#pragma once

#include <vector>

#include "support/xml_node.h"

enum class PageKind { Gauge, ComNav, Adf, Dme, Xpndr, Autopilot, VorHdg };

struct PlannedPage {
    PageKind kind;
    bool radio1 = false;                // ComNav only: COM1/NAV1 rather than COM2/NAV2
    const CXmlNode* element = nullptr;  // the Gauge element, handed to its page; null for text pages
};

// The root's Gauge children and its Talvo children's page elements, depth first in document
// order; names compare without regard to ASCII case, and other elements are skipped at both levels.
std::vector<PlannedPage> PlanPages(const CXmlNode& root);

// A ComNav element serves radio 1 when its Radio1 attribute is "true" or "Yes" (any case).
bool ServesRadio1(const CXmlNode& comNav);
