// Omnidisp.dll of the display-device emulator: the library's 23 entry points under their own
// names, served by the emulated display library. Omnidisp_Initialize starts playing the
// display and snapshot lines of the scenario named by NUVIK_SIM_SCENARIO (docs/scenario.md; no
// devices without it), with times counted from the first Omnidisp_Initialize, and
// Omnidisp_Deinitialize pauses it. The record is appended, with the time of each line, to the
// file named by NUVIK_DISPLAY_RECORD (nowhere when unset).
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "emulator/display/display_scenario_player.h"
#include "emulator/display/emulated_displays.h"
#include "emulator/stand_in_files.h"

namespace {

// The scenario's display lines; a scenario that cannot be read or parsed plays nothing and says
// why in the record.
std::vector<emulator::DisplayAction> ReadScenario(emulator::StandInRecord& record) {
    const std::string path = emulator::StandInEnvironment("NUVIK_SIM_SCENARIO");
    if (path.empty()) return {};
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file) {
        record.Write(0, "scenario " + path + " cannot be read");
        return {};
    }
    std::string error;
    auto actions = emulator::ParseDisplayScenario(content.str(), &error);
    if (!actions) {
        record.Write(0, error);
        return {};
    }
    return std::move(*actions);
}

// Set up at the first call of any entry point; lives as long as the process.
struct Emulator {
    emulator::StandInRecord record{emulator::StandInEnvironment("NUVIK_DISPLAY_RECORD")};
    std::unique_ptr<DisplayScenarioPlayer> player;

    Emulator() {
        player = std::make_unique<DisplayScenarioPlayer>(TheEmulatedDisplays(), ReadScenario(record));
        DisplayScenarioPlayer* const clock = player.get();
        TheEmulatedDisplays().SetRecordSink(
            [this, clock](const std::string& line) { record.Write(clock->ElapsedMs(), line); });
    }
};

Emulator& TheEmulator() {
    static std::once_flag once;
    static Emulator* emulator = nullptr;
    std::call_once(once, [] { emulator = new Emulator; });  // never destroyed: see TheEmulatedDisplays
    return *emulator;
}

const OmnidispTable& Table() {
    TheEmulator();
    return EmulatedOmnidispTable();
}

}  // namespace

#define NUVIK_EXPORT extern "C" __declspec(dllexport) HRESULT WINAPI

NUVIK_EXPORT Omnidisp_Initialize(const wchar_t* programName) {
    const HRESULT result = Table().Omnidisp_Initialize(programName);
    if (SUCCEEDED(result)) TheEmulator().player->Start();
    return result;
}

// The player stops first, so that no device changes while the library ends.
NUVIK_EXPORT Omnidisp_Deinitialize() {
    TheEmulator().player->Stop();
    return Table().Omnidisp_Deinitialize();
}

NUVIK_EXPORT Omnidisp_RegisterDeviceCallback(OmnidispDeviceCallback callback, void* context) {
    return Table().Omnidisp_RegisterDeviceCallback(callback, context);
}
NUVIK_EXPORT Omnidisp_Enumerate(OmnidispEnumerateCallback callback, void* context) {
    return Table().Omnidisp_Enumerate(callback, context);
}
NUVIK_EXPORT Omnidisp_RegisterPageCallback(OmnidispDevice device, OmnidispPageCallback callback, void* context) {
    return Table().Omnidisp_RegisterPageCallback(device, callback, context);
}
NUVIK_EXPORT Omnidisp_RegisterSoftButtonCallback(OmnidispDevice device, OmnidispSoftButtonCallback callback,
                                                 void* context) {
    return Table().Omnidisp_RegisterSoftButtonCallback(device, callback, context);
}
NUVIK_EXPORT Omnidisp_GetDeviceType(OmnidispDevice device, GUID* type) {
    return Table().Omnidisp_GetDeviceType(device, type);
}
NUVIK_EXPORT Omnidisp_GetDeviceInstance(OmnidispDevice device, GUID* instance) {
    return Table().Omnidisp_GetDeviceInstance(device, instance);
}
NUVIK_EXPORT Omnidisp_SetProfile(OmnidispDevice device, const wchar_t* profile) {
    return Table().Omnidisp_SetProfile(device, profile);
}
NUVIK_EXPORT Omnidisp_AddPage(OmnidispDevice device, DWORD page, DWORD makeActive) {
    return Table().Omnidisp_AddPage(device, page, makeActive);
}
NUVIK_EXPORT Omnidisp_RemovePage(OmnidispDevice device, DWORD page) {
    return Table().Omnidisp_RemovePage(device, page);
}
NUVIK_EXPORT Omnidisp_SetLed(OmnidispDevice device, DWORD page, DWORD led, DWORD on) {
    return Table().Omnidisp_SetLed(device, page, led, on);
}
NUVIK_EXPORT Omnidisp_SetString(OmnidispDevice device, DWORD page, DWORD line, DWORD length, const wchar_t* text) {
    return Table().Omnidisp_SetString(device, page, line, length, text);
}
NUVIK_EXPORT Omnidisp_SetImage(OmnidispDevice device, DWORD page, DWORD index, DWORD size, const BYTE* pixels) {
    return Table().Omnidisp_SetImage(device, page, index, size, pixels);
}
NUVIK_EXPORT Omnidisp_SetImageFromFile(OmnidispDevice device, DWORD page, DWORD index, const wchar_t* file) {
    return Table().Omnidisp_SetImageFromFile(device, page, index, file);
}
NUVIK_EXPORT Omnidisp_StartServer(OmnidispDevice device, DWORD page) {
    return Table().Omnidisp_StartServer(device, page);
}
NUVIK_EXPORT Omnidisp_CloseServer(OmnidispDevice device, DWORD page) {
    return Table().Omnidisp_CloseServer(device, page);
}
NUVIK_EXPORT Omnidisp_SendServerMsg(OmnidispDevice device, DWORD page, const BYTE* message, DWORD size) {
    return Table().Omnidisp_SendServerMsg(device, page, message, size);
}
NUVIK_EXPORT Omnidisp_SendServerFile(OmnidispDevice device, DWORD page, const wchar_t* file) {
    return Table().Omnidisp_SendServerFile(device, page, file);
}
NUVIK_EXPORT Omnidisp_SaveFile(OmnidispDevice device, DWORD page, const wchar_t* file) {
    return Table().Omnidisp_SaveFile(device, page, file);
}
NUVIK_EXPORT Omnidisp_DisplayFile(OmnidispDevice device, DWORD page, DWORD index) {
    return Table().Omnidisp_DisplayFile(device, page, index);
}
NUVIK_EXPORT Omnidisp_DeleteFile(OmnidispDevice device, DWORD page, DWORD index) {
    return Table().Omnidisp_DeleteFile(device, page, index);
}
NUVIK_EXPORT Omnidisp_GetSerialNumber(OmnidispDevice device, wchar_t* serial, DWORD size) {
    return Table().Omnidisp_GetSerialNumber(device, serial, size);
}
