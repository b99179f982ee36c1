// The display devices' snapshot file: each device ever plugged, what its active page shows now,
// and each gauge panel's last frame of that page as a PNG beside it (docs/scenario.md).
#pragma once

#include <string>

#include "emulator/display/display_scenario.h"
#include "emulator/display/emulated_displays.h"

// Writes snapshot-NN-displays.json, and snapshot-NN-<device>.png per gauge panel with a frame,
// into the folder; false when a file could not be written.
bool WriteDisplaySnapshot(const EmulatedDisplays& displays, const emulator::DisplayAction& snapshot,
                          const std::wstring& folder);
