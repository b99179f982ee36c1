// Where the simulator keeps its add-on files, and the program's own paths.
#pragma once

#include <string>
#include <vector>

#include "support/path_rules.h"

// Fills the list with the Store and Steam records of both editions; false (list left empty) when a shell
// folder cannot be resolved.
bool DiscoverSimulatorInstalls(std::vector<SimulatorInstall>& list);

// SHGetFolderPathW for the CSIDL, current path; empty on any failure.
std::wstring GetKnownFolder(int csidl);

// Full path of the running executable; empty when the system cannot tell.
std::wstring GetProgramPath();

// The program file's title, or "Nuvik Flight Simulator Plugin" when the program path is unknown.
std::wstring GetApplicationName();
