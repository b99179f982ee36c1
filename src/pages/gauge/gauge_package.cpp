/*
 * Turns a gauge page's Gauge element into the path of the file to load. GetRootFolder picks the
 * root from RootFolder: none for Absolute, the registry's FSX setup path, or the running program's
 * folder. ResolveGaugeFile joins File to that root, or, given CabFile, checks that File stays
 * inside the package and unpacks the cabinet into a GUID-named temporary folder. Every built path
 * must fit 260 characters.
 */
#include "pages/gauge/gauge_package.h"

#include <windows.h>
#include <objbase.h>

#include <cwchar>
#include <vector>

#include "host/trace_log.h"
#include "pages/gauge/gauge_package_rules.h"
#include "support/cab_extractor.h"
#include "support/xml_node.h"

namespace {

constexpr wchar_t kFsxKey[] = L"SOFTWARE\\Microsoft\\Microsoft Games\\flight simulator\\10.0";
// One character beyond the limit for the terminator, so a full-length path still fits; a result
// that fills the whole buffer is treated as cut.
constexpr DWORD kPathBufferChars = kMaxGaugePathChars + 1;

struct OwnedKey {
    HKEY key = nullptr;
    ~OwnedKey() {
        if (key) RegCloseKey(key);
    }
};

// The extractor creates the temporary folder itself, sub-folders of the cabinet included.
bool Unpack(const std::wstring& cabinet, const std::wstring& folder) {
    CabExtractor extractor;
    // A failed FDI setup returns false without a trace; only a failed extraction traces the
    // extractor's text.
    if (!extractor.InitializeFdi()) return false;
    if (extractor.ExtractCab(cabinet, folder)) return true;
    TraceMessage(L"%s\n", extractor.LastErrorText().c_str());
    return false;
}

}  // namespace

std::wstring ReadFsxSetupPath() {
    OwnedKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFsxKey, 0, KEY_READ, &key.key) != ERROR_SUCCESS) return std::wstring();
    // Read whole, whatever its length, so that an over-long value is refused rather than cut.
    DWORD type = 0;
    DWORD size = 0;
    // Only string types are accepted; any other type, or a missing value, gives an empty path.
    if (RegQueryValueExW(key.key, L"SetupPath", nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::wstring();
    }
    // One extra zeroed character keeps wcsnlen inside the buffer: a size of 10 bytes gives 6
    // characters, of which at most 5 are read.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD read = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
    if (RegQueryValueExW(key.key, L"SetupPath", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &read) !=
        ERROR_SUCCESS) {
        return std::wstring();
    }
    // A stored value need not end in a terminator, nor stop at its first one.
    const std::wstring text(buffer.data(), wcsnlen(buffer.data(), read / sizeof(wchar_t)));
    // Checked before trimming, so a 261-character value ending in a backslash is refused rather
    // than trimmed to 260.
    if (!FitsClassicPathLimit(text)) return std::wstring();
    return TrimSetupPath(text);
}

GaugeRootFolder GetRootFolder(const std::wstring* value) {
    switch (ClassifyRootFolder(value)) {
    case GaugeRootKind::Absolute:
        TraceMessage(L"RootFolder=Absolute\n");
        return {true, std::wstring()};
    case GaugeRootKind::Fsx: {
        // Fsx still joins File to a folder; with no registry value the folder is empty and the
        // joined path starts with a backslash.
        GaugeRootFolder root{false, ReadFsxSetupPath()};
        TraceMessage(L"RootFolder=Fsx\n");
        return root;
    }
    case GaugeRootKind::Relative:
        break;
    }
    GaugeRootFolder root;
    wchar_t program[kPathBufferChars];
    const DWORD length = GetModuleFileNameW(nullptr, program, kPathBufferChars);
    // A full buffer means the name was cut: no folder rather than a wrong one.
    if (length > 0 && length < kPathBufferChars) root.folder = ProgramFolderOf(std::wstring(program, length));
    // wcsnlen bounds the traced text to the buffer in case the cut name has no terminator.
    if (length >= kPathBufferChars) {
        const std::wstring cut(program, wcsnlen(program, kPathBufferChars));
        TraceMessage(L"Path longer than 260 characters refused: %s...\n", cut.c_str());
    }
    TraceMessage(L"RootFolder=Relative\n");
    return root;
}

bool MakeTempFolderName(std::wstring* name) {
    wchar_t temp[kPathBufferChars];
    const DWORD length = GetTempPathW(kPathBufferChars, temp);
    // GetTempPathW returns the size it needs when the buffer is too small, so a length reaching
    // the buffer size fails like zero.
    if (length == 0 || length >= kPathBufferChars) return false;
    GUID guid;
    if (FAILED(CoCreateGuid(&guid))) return false;
    GuidFields fields{guid.Data1, guid.Data2, guid.Data3, {}};
    for (int i = 0; i < 8; ++i) fields.data4[i] = guid.Data4[i];
    // GetTempPathW's path ends in a backslash, so the braced GUID is appended without a separator.
    const std::wstring made = FormatTempFolderName(std::wstring(temp, length), fields);
    if (!FitsClassicPathLimit(made)) return false;
    CreateParentFolders(made);  // a missing parent shows when the extraction creates the folder
    *name = made;
    return true;
}

bool ResolveGaugeFile(const CXmlNode* element, std::wstring* path, std::wstring* tempFolder) {
    path->clear();
    tempFolder->clear();
    if (!element) return false;
    const GaugeRootFolder root = GetRootFolder(element->GetAttribute(L"RootFolder"));
    const std::wstring* fileAttribute = element->GetAttribute(L"File");
    const std::wstring file = fileAttribute ? *fileAttribute : std::wstring();
    const std::wstring* cabFile = element->GetAttribute(L"CabFile");
    if (!cabFile) {
        const std::wstring gauge = root.absolute ? file : root.folder + L"\\" + file;
        if (!FitsClassicPathLimit(gauge)) return false;
        *path = gauge;
        return true;
    }

    std::wstring temp;
    if (!MakeTempFolderName(&temp)) return false;
    const std::wstring cabinet = root.absolute ? *cabFile : root.folder + L"\\" + *cabFile;
    *tempFolder = temp;
    // The page would load whatever a package's file names: it must be a file of the package.
    if (!IsFileInsidePackage(file)) {
        TraceMessage(L"File leads outside the gauge package, refused: %s\n", file.c_str());
        return false;
    }
    const std::wstring gauge = temp + L"\\" + file;
    // Both lengths are checked before unpacking, so an over-long name costs no extraction.
    if (!FitsClassicPathLimit(cabinet) || !FitsClassicPathLimit(gauge)) return false;
    if (!Unpack(cabinet, temp)) return false;
    *path = gauge;
    return true;
}
