/*
 * Stands in for the platform's trace registration, enable callback and write, handing them to the
 * trace log through TraceStartWith so tests can read what the log wrote. All state lives in one
 * process-wide Capture that every TraceCapture shares. Constructing a TraceCapture resets that
 * state before the log starts, and destroying one stops the log.
 */
#include "tests/support/trace_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "host/trace_log.h"

namespace {

// Holds the constructor's settings and what the log did: the lines it wrote, the enable callback
// it registered, and how often it unregistered.
struct Capture {
    std::mutex lock;  // guards lines; writers run on any thread
    std::vector<std::wstring> lines;
    PENABLECALLBACK callback = nullptr;
    uint8_t level = 0;
    uint64_t mask = 0;
    bool registerSucceeds = true;
    int unregistered = 0;
};

Capture& TheCapture() {
    static Capture capture;
    return capture;
}

// CaptureWrite checks that each write carries the handle CaptureRegister handed out.
const REGHANDLE kCaptureHandle = 0x7ACE;

ULONG WINAPI CaptureRegister(LPCGUID, PENABLECALLBACK callback, PVOID, PREGHANDLE handle) {
    Capture& capture = TheCapture();
    if (!capture.registerSucceeds) {
        *handle = 0;
        // A refused registration leaves the handle zero and registers no callback.
        return ERROR_ACCESS_DENIED;
    }
    capture.callback = callback;
    *handle = kCaptureHandle;
    // Registration at once reports the provider enabled (1) at the level and mask the constructor
    // set.
    callback(nullptr, 1, capture.level, capture.mask, 0, nullptr, nullptr);
    return ERROR_SUCCESS;
}

ULONG WINAPI CaptureUnregister(REGHANDLE) {
    ++TheCapture().unregistered;
    return ERROR_SUCCESS;
}

ULONG WINAPI CaptureWrite(REGHANDLE handle, UCHAR level, ULONGLONG keyword, PCWSTR text) {
    // Each write must come at level 3 with keyword 0x2, or the test fails; the line is kept either
    // way.
    EXPECT_EQ(handle, kCaptureHandle);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(keyword, 0x2u);
    Capture& capture = TheCapture();
    std::lock_guard<std::mutex> guard(capture.lock);
    capture.lines.push_back(text);
    return ERROR_SUCCESS;
}

}  // namespace

TraceCapture::TraceCapture(uint8_t level, uint64_t keywordMask, bool registerSucceeds) {
    Capture& capture = TheCapture();
    capture.level = level;
    capture.mask = keywordMask;
    capture.registerSucceeds = registerSucceeds;
    capture.unregistered = 0;
    // Lines from an earlier capture are dropped before the log starts.
    Clear();
    TraceStartWith(TracePlatformTable{CaptureRegister, CaptureUnregister, CaptureWrite}, nullptr);
}

TraceCapture::~TraceCapture() { TraceStop(); }

void TraceCapture::Enable(uint32_t isEnabled, uint8_t level, uint64_t keywordMask) {
    // Uses the callback saved at registration, so it needs a registration that succeeded.
    TheCapture().callback(nullptr, isEnabled, level, keywordMask, 0, nullptr, nullptr);
}

std::vector<std::wstring> TraceCapture::Lines() const {
    Capture& capture = TheCapture();
    std::lock_guard<std::mutex> guard(capture.lock);
    return capture.lines;
}

std::vector<std::wstring> TraceCapture::Texts() const {
    std::vector<std::wstring> texts;
    for (const std::wstring& line : Lines()) {
        const size_t end = line.find(L")]");
        // For example, "[m(0x1)(0x2)]ready" gives "ready"; a line without ")]" is kept whole.
        texts.push_back(end == std::wstring::npos ? line : line.substr(end + 2));
    }
    return texts;
}

bool TraceCapture::Contains(const std::wstring& text) const { return Count(text) > 0; }

size_t TraceCapture::Count(const std::wstring& text) const {
    const auto texts = Texts();
    return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
}

void TraceCapture::Clear() {
    Capture& capture = TheCapture();
    std::lock_guard<std::mutex> guard(capture.lock);
    capture.lines.clear();
}

int TraceCapture::Unregistered() const { return TheCapture().unregistered; }
