// What the stand-in DLLs (SimConnect.dll, Omnidisp.dll, NuvikPanels.dll) share about the files
// they are pointed at: environment variables naming them, and a record file of timed lines.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>

namespace emulator {

// The variable's value; empty when it is not set or too long.
std::string StandInEnvironment(const char* name);

// Lines appended to the file, each as "[  1234 ms] text"; nothing when the path is empty or the
// file cannot be opened. Lines from several threads stay whole.
class StandInRecord {
public:
    explicit StandInRecord(const std::string& path);
    ~StandInRecord();
    StandInRecord(const StandInRecord&) = delete;
    StandInRecord& operator=(const StandInRecord&) = delete;

    void Write(long long atMs, const std::string& line);

private:
    std::mutex m_lock;  // guards writes to m_file
    HANDLE m_file = INVALID_HANDLE_VALUE;
};

}  // namespace emulator
