#include "emulator/stand_in_files.h"

#include <cstdio>

namespace emulator {

std::string StandInEnvironment(const char* name) {
    char buffer[32768];
    // A value that does not fit the 32768-byte buffer gives a length at or above its size and is
    // returned empty, as if unset.
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}

StandInRecord::StandInRecord(const std::string& path) {
    if (path.empty()) return;
    m_file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

StandInRecord::~StandInRecord() {
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
}

void StandInRecord::Write(long long atMs, const std::string& line) {
    // Without a file, lines are dropped before any formatting or locking.
    if (m_file == INVALID_HANDLE_VALUE) return;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%6lld ms] ", atMs);
    const std::string text = stamp + line + "\n";
    // The lock covers only the write; the stamp and text are built outside it.
    std::lock_guard<std::mutex> hold(m_lock);
    DWORD written = 0;
    WriteFile(m_file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace emulator
