// -p: what runs, where the display library is, and where the add-on is registered.
#include <windows.h>

#include <optional>
#include <sstream>
#include <vector>

#include "display/omnidisp_api.h"
#include "installer/exe_xml_parse_error.h"
#include "installer/exe_xml_system_parser.h"
#include "installer/plugin_installer.h"
#include "support/file_io.h"

namespace {

// The path as the system's ANSI code page shows it, each byte taken as the character of the same
// value.
std::wstring AsAnsiCharacters(const std::wstring& path) {
    if (path.empty()) return path;
    const int size = WideCharToMultiByte(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0,
                                         nullptr, nullptr);
    if (size <= 0) return std::wstring();
    std::vector<char> bytes(static_cast<size_t>(size));
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), bytes.data(), size, nullptr,
                        nullptr);
    std::wstring shown;
    for (char byte : bytes) shown += static_cast<wchar_t>(static_cast<unsigned char>(byte));
    return shown;
}

// The simulator cannot read a broken exe.xml, whatever entries it holds: where it is broken, when
// it is. A missing or empty file is not broken (install writes a new one).
std::optional<ExeXmlParseError> FindBreak(const std::wstring& exeXmlPath) {
    std::string bytes;
    if (!FileExists(exeXmlPath) || !ReadWholeFile(exeXmlPath, bytes) || bytes.empty()) return std::nullopt;
    ExeXmlParseError error;
    if (ParseExeXmlWithSystem(bytes, &error)) return std::nullopt;
    return error;
}

}  // namespace

void CPluginInstaller::ShowStatus(const std::vector<SimulatorInstall>& list) {
    std::wostringstream report;
    report << L"Plugin status: " << (IsInstanceRunning(nullptr) ? L"Running" : L"Not running") << L"\n";
    report << L"Omnidisp status: " << (IsDisplayServiceRunning() ? L"Running" : L"Not running") << L"\n";
    report << L"\n";
    const std::wstring library = FindOmnidispLibrary();
    report << L"Omnidisp DLL location: " << (library.empty() ? std::wstring(L"Not found") : AsAnsiCharacters(library))
           << L"\n";
    for (const SimulatorInstall& record : list) {
        report << L"\n";
        report << L"Name: " << record.name << L"\n";
        report << L"Installed: " << (IsRegistered(record) ? L"Yes" : L"No") << L"\n";
        report << L"SimConnect.ini location: " << (record.iniPath.empty() ? std::wstring(L"Not used") : record.iniPath)
               << L"\n";
        report << L"exe.xml location: " << record.exeXmlPath << L"\n";
        if (const std::optional<ExeXmlParseError> broken = FindBreak(record.exeXmlPath)) {
            report << L"Not valid XML: " << BrokenExeXmlNote(*broken) << L"\n";
        }
    }
    if (!m_options.silent) ShowMessage(report.str(), MB_ICONINFORMATION);
}
