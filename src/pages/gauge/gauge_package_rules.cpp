#include "pages/gauge/gauge_package_rules.h"

#include <cwchar>

#include "support/ascii_case.h"

GaugeRootKind ClassifyRootFolder(const std::wstring* value) {
    if (!value) return GaugeRootKind::Relative;
    if (EqualsIgnoreAsciiCase<wchar_t>(*value, L"Absolute")) return GaugeRootKind::Absolute;
    if (EqualsIgnoreAsciiCase<wchar_t>(*value, L"Fsx")) return GaugeRootKind::Fsx;
    return GaugeRootKind::Relative;
}

std::wstring TrimSetupPath(std::wstring setupPath) {
    if (!setupPath.empty() && setupPath.size() <= kMaxGaugePathChars && setupPath.back() == L'\\') {
        setupPath.pop_back();
    }
    return setupPath;
}

std::wstring ProgramFolderOf(const std::wstring& programPath) {
    const size_t last = programPath.rfind(L'\\');
    return last == std::wstring::npos ? std::wstring() : programPath.substr(0, last);
}

std::wstring FormatTempFolderName(const std::wstring& tempPath, const GuidFields& guid) {
    wchar_t text[40];
    std::swprintf(text, 40, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(guid.data1),
                  unsigned(guid.data2), unsigned(guid.data3), guid.data4[0], guid.data4[1], guid.data4[2],
                  guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
    return tempPath + text;
}

std::vector<size_t> ParentFolderPrefixes(std::wstring_view path) {
    std::vector<size_t> prefixes;
    size_t at = path.find(L'\\');
    if (at == std::wstring_view::npos) return prefixes;
    // A network path's server cannot be created; its share is looked at like any folder.
    if (at + 1 < path.size() && path[at + 1] == L'\\') {
        at = path.find(L'\\', at + 2);
        if (at == std::wstring_view::npos) return prefixes;
    }
    for (at = path.find(L'\\', at + 1); at != std::wstring_view::npos; at = path.find(L'\\', at + 1)) {
        prefixes.push_back(at);
    }
    return prefixes;
}

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The system trims trailing dots and blanks from a component: "..", "... " and the like climb
// to the parent. Any other component of dots and blanks (".", " ", an empty one between two
// separators) is counted as staying where it is, never as a step down that a later ".." could
// spend.
int DepthChange(std::wstring_view component) {
    int dots = 0;
    for (const wchar_t c : component) {
        if (c == L'.') {
            ++dots;
        } else if (c != L' ') {
            return 1;
        }
    }
    return dots >= 2 ? -1 : 0;
}

}  // namespace

bool IsFileInsidePackage(std::wstring_view file) {
    if (!file.empty() && IsSeparator(file.front())) return false;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= file.size(); ++i) {
        if (i < file.size()) {
            const wchar_t c = file[i];
            if (c == L':' || c == L'\0') return false;
            if (!IsSeparator(c)) continue;
        }
        depth += DepthChange(file.substr(start, i - start));
        if (depth < 0) return false;
        start = i + 1;
    }
    return true;
}
