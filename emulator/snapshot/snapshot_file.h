// Where and how the stand-ins write their snapshot files: into the folder NUVIK_SNAPSHOT_DIR
// names, whole (to a temporary name, then renamed), so a reader never sees half a file.
#pragma once

#include <string>

namespace emulator {

// The folder NUVIK_SNAPSHOT_DIR names; empty when it is unset (no snapshot is written).
std::wstring SnapshotFolder();

// The file `name` in `folder`; false when it could not be written.
bool WriteSnapshotFile(const std::wstring& folder, const std::string& name, const std::string& content);

// A name of the folder's, as Windows wants it.
std::wstring SnapshotPath(const std::wstring& folder, const std::string& name);

}  // namespace emulator
