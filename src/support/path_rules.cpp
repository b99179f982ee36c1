#include "support/path_rules.h"

namespace {

size_t LastSeparatorOrZero(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    const size_t backslash = path.rfind(L'\\');
    const size_t a = slash == std::wstring::npos ? 0 : slash;
    const size_t b = backslash == std::wstring::npos ? 0 : backslash;
    return a > b ? a : b;
}

}  // namespace

std::wstring GetDirectoryPart(const std::wstring& path, bool keepSeparator) {
    size_t p = LastSeparatorOrZero(path);
    if (keepSeparator && p > 0) ++p;
    if (p > 0) return path.substr(0, p);
    // No separator (or only one at the very start): a name without a dot is taken to be a folder.
    return path.find(L'.') == std::wstring::npos ? path : std::wstring();
}

std::wstring GetFileTitle(const std::wstring& path) {
    const size_t n = GetDirectoryPart(path, true).size();
    const size_t e = path.rfind(L'.');
    if (e == std::wstring::npos || e < n) return path.substr(n);
    return path.substr(n, e - n);
}

std::vector<SimulatorInstall> BuildSimulatorInstalls(const std::wstring& localAppData,
                                                     const std::wstring& roamingAppData) {
    const std::wstring store = localAppData + L"\\Packages\\Microsoft.FlightSimulator_8wekyb3d8bbwe\\";
    const std::wstring steam = roamingAppData + L"\\Microsoft Flight Simulator\\";
    // The 2024 edition reads the same exe.xml format from its own folders. Its client configuration
    // file is not needed to launch an add-on, so none is written there.
    const std::wstring store2024 = localAppData + L"\\Packages\\Microsoft.Limitless_8wekyb3d8bbwe\\";
    const std::wstring steam2024 = roamingAppData + L"\\Microsoft Flight Simulator 2024\\";

    SimulatorInstall storeRecord;
    storeRecord.name = L"Korvane Microsoft Flight Simulator Plugin";
    storeRecord.exeXmlPath = store + L"LocalCache\\" + L"exe.xml";
    storeRecord.iniPath = store + L"LocalState\\" + L"simconnect.ini";

    SimulatorInstall steamRecord;
    steamRecord.name = L"Korvane Microsoft Flight Simulator Plugin Steam";
    steamRecord.exeXmlPath = steam + L"exe.xml";
    steamRecord.iniPath = steam + L"simconnect.ini";

    SimulatorInstall store2024Record;
    store2024Record.name = L"Korvane Microsoft Flight Simulator 2024 Plugin";
    store2024Record.exeXmlPath = store2024 + L"LocalCache\\" + L"exe.xml";

    SimulatorInstall steam2024Record;
    steam2024Record.name = L"Korvane Microsoft Flight Simulator 2024 Plugin Steam";
    steam2024Record.exeXmlPath = steam2024 + L"exe.xml";

    return {storeRecord, steamRecord, store2024Record, steam2024Record};
}
