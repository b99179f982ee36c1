// OptalGuages.xml's list of which gauge each gauge display panel last showed, as read from the
// element tree the XML loader built: pure, so the reading is tested and fuzzed natively.
#pragma once

#include <map>
#include <string>

#include "support/xml_node.h"

using GaugeAssignments = std::map<std::wstring, std::wstring>;  // serial -> gauge name

// Every child of the root with both a Serial and a Name; a later child for the same serial wins.
GaugeAssignments ReadGaugeAssignments(const CXmlNode& root);
