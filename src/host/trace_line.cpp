/*
 * Pure helpers behind the trace log. ApplyTraceEnable turns an enable request into settings, and
 * TraceLinePasses filters a line against those settings. AssembleTraceLine builds the bracketed
 * prefix and then appends the text, cut to the line buffer. The formatters render a status or a
 * bool.
 */
#include "host/trace_line.h"

#include <algorithm>

namespace {

// Lowercase hex with no leading zeros: 255 gives "ff". The do-while makes 0 give "0" rather than
// an empty string.
std::wstring LowerHex(uint32_t value) {
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring out;
    do {
        out.insert(out.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return out;
}

// Always eight uppercase digits: 0x80004005 gives "80004005" and 5 gives "00000005".
std::wstring UpperHex8(uint32_t value) {
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring out(8, L'0');
    for (int i = 7; i >= 0; --i) {
        out[static_cast<size_t>(i)] = digits[value & 0xF];
        value >>= 4;
    }
    return out;
}

}  // namespace

TraceEnableSettings ApplyTraceEnable(TraceEnableSettings current, uint32_t isEnabled, uint8_t level,
                                     uint64_t matchAnyKeyword) {
    switch (isEnabled) {
        case 0:
            return TraceEnableSettings{};
        case 1:
            // An all-ones mask is stored as 0, so the keyword test in TraceLinePasses fails for
            // every line.
            return TraceEnableSettings{1, level, matchAnyKeyword == ~uint64_t{0} ? 0 : matchAnyKeyword};
        default:  // capture-state requests change nothing
            return current;
    }
}

bool TraceLinePasses(const TraceEnableSettings& settings, uint64_t providerHandle, uint8_t level, uint64_t keyword) {
    // A level-3 line passes when the provider is enabled at level 3 or higher. Keyword 0x2 passes
    // masks such as 0x2 or 0x3 but not 0x1.
    return settings.enabled == 1 && providerHandle != 0 && level <= settings.level &&
           (keyword & settings.keywordMask) != 0;
}

std::optional<std::wstring> AssembleTraceLine(const std::wstring& moduleName, uint32_t processId, uint32_t threadId,
                                              const std::wstring& text) {
    std::wstring line = L"[" + moduleName + L"(0x" + LowerHex(processId) + L")(0x" + LowerHex(threadId) + L")]";
    // A module name with an embedded zero ends the prefix there, as a C string would.
    line.resize(line.find(L'\0') == std::wstring::npos ? line.size() : line.find(L'\0'));
    // A prefix of 1024 units or more has no room even for the terminator.
    if (line.size() >= kTraceLineUnits) return std::nullopt;

    // The text goes in with a capacity of 1023 - L units, terminator included.
    const size_t capacity = kTraceLineUnits - 1 - line.size();
    // A prefix of exactly 1023 units leaves no room, so it is returned without any text.
    if (capacity == 0) return line;
    // Text after an embedded zero is dropped.
    const size_t textLength = std::min(text.find(L'\0'), text.size());
    line.append(text, 0, std::min(textLength, capacity - 1));
    return line;
}

std::wstring FormatTraceResultText(const std::wstring& name, uint32_t status) {
    return L"  " + name + L" returned " + UpperHex8(status) + L"\n";
}

std::wstring FormatTraceBoolText(const std::wstring& name, bool value) {
    return L"  " + name + L" returned " + (value ? L"TRUE" : L"FALSE") + L"\n";
}

std::wstring ModuleNameFromPath(const std::wstring& path) {
    // Only a backslash splits the path; a forward slash stays in the name.
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}
