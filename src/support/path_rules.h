// Path operations shared by the installer and the rest of the add-on. Pure text rules:
// both "/" and "\\" count as separators.
#pragma once

#include <string>
#include <vector>

std::wstring GetDirectoryPart(const std::wstring& path, bool keepSeparator);
std::wstring GetFileTitle(const std::wstring& path);

// One candidate location of the simulator's add-on files (one per distribution).
struct SimulatorInstall {
    std::wstring name;         // add-on name in exe.xml, also the caption of the install boxes
    std::wstring iniPath;      // simconnect.ini; empty for an edition that launches add-ons without one
    std::wstring exeXmlPath;   // exe.xml
    bool registeredAfter = false;
    bool registeredBefore = false;
    bool foldersExist = false;
};

// The 2020 edition's Store and Steam records, then the 2024 edition's, built from the two
// application-data folders. foldersExist stays false; the caller tests the folders.
std::vector<SimulatorInstall> BuildSimulatorInstalls(const std::wstring& localAppData,
                                                     const std::wstring& roamingAppData);
