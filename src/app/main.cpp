// Process entry: tracing, COM, the command line, and, for the run command, the add-on.
#include <windows.h>
#include <objbase.h>

#include "host/trace_log.h"
#include "installer/plugin_installer.h"
#include "plugin/nuvik_flight_plugin.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Libraries loaded by bare name (SimConnect.dll) are never taken from the current folder.
    SetDllDirectoryW(L"");

    TraceStart(instance);
    const HRESULT com = CoInitialize(nullptr);

    int exitCode = 1;
    {
        CPluginInstaller installer;
        HANDLE instanceHandle = nullptr;
        if (installer.Execute(&instanceHandle)) {
            NuvikFlightPlugin plugin;
            const bool ran = plugin.Run(instance);
            if (instanceHandle) CloseHandle(instanceHandle);
            exitCode = ran ? 0 : -1;
        }
        if (SUCCEEDED(com)) CoUninitialize();
    }
    return exitCode;
}
