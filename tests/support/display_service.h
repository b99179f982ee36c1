// The display library's surroundings in the test prefix: the registry value that names the
// library, and a service of ours under the library's service name, registered with sc.exe.
#pragma once

#include <windows.h>

#include <string>

// Sets HKLM "SOFTWARE\Korvane\Omnidisp" value "Omnidisp" (REG_SZ) to the text.
bool SetOmnidispRegistryValue(const std::wstring& value);
// Removes the key, so the library is looked for beside the executable.
void RemoveOmnidispRegistryKey();

// The folder of the running test program, ending in a separator.
std::wstring TestProgramFolder();

// The service "TamoDisplay" running nuvik_test_service.exe of the build; each returns sc.exe's
// exit code (0 on success).
DWORD RegisterDisplayService();
DWORD StartDisplayService();   // and waits until it reports running
DWORD StopDisplayService();    // and waits until it reports stopped
void DeleteDisplayService();   // stops it first when it runs

// RAII: the service registered and stopped for the scope, gone afterwards.
struct RegisteredDisplayService {
    DWORD registered;
    RegisteredDisplayService() : registered((DeleteDisplayService(), RegisterDisplayService())) {}
    ~RegisteredDisplayService() { DeleteDisplayService(); }
};
