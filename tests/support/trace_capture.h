// A trace controller for tests: binds the trace log to a capture table, enables the provider
// at the level and keyword mask given, and collects every line written.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class TraceCapture {
public:
    TraceCapture(uint8_t level = 4, uint64_t keywordMask = 0x2, bool registerSucceeds = true);
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // What the controller asks for later (0 disables, 1 enables, 2 asks for the capture state).
    void Enable(uint32_t isEnabled, uint8_t level, uint64_t keywordMask);

    std::vector<std::wstring> Lines() const;  // whole lines, prefix included
    std::vector<std::wstring> Texts() const;  // the lines after their "[module(0x..)(0x..)]" prefix
    bool Contains(const std::wstring& text) const;  // some line's text equals it
    size_t Count(const std::wstring& text) const;
    void Clear();
    int Unregistered() const;  // how often the provider was unregistered
};
