// The pure rules of the trace log: the controller's enable settings, the line filter
// and the assembly of one line. The Win32 side (trace_log.cpp) only adds the platform calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Every line the add-on writes carries this level and keyword.
inline constexpr uint8_t kTraceLevel = 3;
inline constexpr uint64_t kTraceKeyword = 0x2;

// Size of one line buffer in wide units, terminator included.
inline constexpr size_t kTraceLineUnits = 1024;

struct TraceEnableSettings {
    uint32_t enabled = 0;
    uint8_t level = 0;
    uint64_t keywordMask = 0;
};

// What the enable callback does with a controller's request: 0 disables, 1 enables
// (an all-ones mask is stored as 0, so it matches nothing), anything else leaves the settings alone.
TraceEnableSettings ApplyTraceEnable(TraceEnableSettings current, uint32_t isEnabled, uint8_t level,
                                     uint64_t matchAnyKeyword);

bool TraceLinePasses(const TraceEnableSettings& settings, uint64_t providerHandle, uint8_t level, uint64_t keyword);

// "[module(0xpid)(0xtid)]" followed by the text, cut so that the whole line holds at most
// kTraceLineUnits - 2 characters. Empty when the prefix alone does not fit.
std::optional<std::wstring> AssembleTraceLine(const std::wstring& moduleName, uint32_t processId, uint32_t threadId,
                                              const std::wstring& text);

// "  NAME returned XXXXXXXX\n"
std::wstring FormatTraceResultText(const std::wstring& name, uint32_t status);
// "  NAME returned TRUE\n" / "  NAME returned FALSE\n"
std::wstring FormatTraceBoolText(const std::wstring& name, bool value);

// The file name after the last backslash; the whole path when it has none.
std::wstring ModuleNameFromPath(const std::wstring& path);
