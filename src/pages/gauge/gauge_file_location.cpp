/*
 * Resolves a Gauge element's File attribute: taken as written when RootFolder is Absolute,
 * otherwise appended to the directory part of the program's path.
 */
#include "pages/gauge/gauge_file_location.h"

#include "host/trace_log.h"
#include "support/ascii_case.h"
#include "support/path_rules.h"
#include "support/simulator_folders.h"
#include "support/xml_node.h"

bool LocateGaugeFile(const CXmlNode* element, std::wstring* path) {
    if (!element) return false;
    const std::wstring* root = element->GetAttribute(L"RootFolder");
    const std::wstring* file = element->GetAttribute(L"File");
    const std::wstring name = file ? *file : std::wstring();
    // Matched ignoring ASCII case; a missing or any other RootFolder value falls through to the
    // relative branch.
    if (root && EqualsIgnoreAsciiCase<wchar_t>(*root, L"Absolute")) {
        TraceMessage(L"RootFolder=Absolute\n");
        *path = name;
        return true;
    }
    TraceMessage(L"RootFolder=Relative\n");
    *path = GetDirectoryPart(GetProgramPath(), true) + name;
    return true;
}
