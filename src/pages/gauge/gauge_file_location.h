// Where a "Gauge" element's gauge file lies: "File" as written when "RootFolder" is "Absolute",
// otherwise below the program's own folder. Gauges packed in cabinets and the simulator's folder
// as root are not resolved here.
#pragma once

#include <string>

class CXmlNode;

// False when there is no element. A missing "File" gives a path the loader cannot read.
bool LocateGaugeFile(const CXmlNode* element, std::wstring* path);
