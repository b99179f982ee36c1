#include "support/cab_extractor.h"

#include <io.h>
#include <share.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "support/ascii_case.h"
#include "support/cab_output_file.h"
#include "support/cab_path_codec.h"
#include "support/cab_rules.h"
#include "support/entry_point.h"

namespace {

// Cabinet paths are limited to what the library's narrow buffers hold.
constexpr size_t kMaxPathBytes = 255;
constexpr USHORT kTimeIsUniversal = 0x100;
constexpr USHORT kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_ARCHIVE;  // 0x27

void* DIAMONDAPI CabAlloc(ULONG size) { return operator new(size, std::nothrow); }
void DIAMONDAPI CabFree(void* block) { operator delete(block); }

CabFileHandle* FileOf(INT_PTR handle) { return reinterpret_cast<CabFileHandle*>(handle); }

// The library opens the cabinets it reads here. Paths are always opened through the wide
// calls: the narrow ones would read the bytes 0x80-0xFF in the system's code page, which
// names another file outside Western locales.
INT_PTR DIAMONDAPI CabOpen(char* encodedPath, int flags, int permission) {
    const std::wstring path = DecodePath(encodedPath);
    auto file = std::unique_ptr<CabFileHandle>(new (std::nothrow) CabFileHandle);
    if (!file) return -1;
    file->descriptor = _wsopen(path.c_str(), flags, _SH_DENYNO, permission);
    if (file->descriptor < 0) return -1;
    return reinterpret_cast<INT_PTR>(file.release());  // the library's until it closes it
}

UINT DIAMONDAPI CabRead(INT_PTR handle, void* buffer, UINT size) {
    return static_cast<UINT>(_read(FileOf(handle)->descriptor, buffer, size));
}

UINT DIAMONDAPI CabWrite(INT_PTR handle, void* buffer, UINT size) {
    return static_cast<UINT>(_write(FileOf(handle)->descriptor, buffer, size));
}

// 0 and -1 name no file, yet the library closes them too: following a cabinet set, Wine's
// closes a handle of 0 it never opened.
int DIAMONDAPI CabClose(INT_PTR handle) {
    if (handle == 0 || handle == -1) return -1;
    CabFileHandle* file = FileOf(handle);
    const int result = file->descriptor >= 0 ? _close(file->descriptor) : 0;
    file->descriptor = -1;
    if (file->ownedByLibrary) std::unique_ptr<CabFileHandle> released(file);
    return result;
}

long DIAMONDAPI CabSeek(INT_PTR handle, long distance, int origin) {
    return _lseek(FileOf(handle)->descriptor, distance, origin);
}

DWORD CreateFolderTree(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    std::wstring parent = path;
    if (!parent.empty() && parent.back() == L'\\') parent.pop_back();
    const size_t last = parent.rfind(L'\\');
    parent.resize(last == std::wstring::npos ? 0 : last);
    if (parent != path) {
        const DWORD error = CreateFolderTree(parent);
        if (error != 0) return error;
    }
    return CreateDirectoryW(path.c_str(), nullptr) ? 0 : GetLastError();
}

void SetFileTimeAndAttributes(const std::wstring& path, USHORT date, USHORT time, USHORT attributes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    FILETIME stored;
    if (DosDateTimeToFileTime(date, time, &stored)) {
        FILETIME stamp = stored;
        if (!(attributes & kTimeIsUniversal)) LocalFileTimeToFileTime(&stored, &stamp);
        SetFileTime(file, &stamp, nullptr, &stamp);
    }
    CloseHandle(file);
    const DWORD kept = attributes & kKeptAttributes;
    SetFileAttributesW(path.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

CabExtractor::~CabExtractor() {
    m_openOutputs.clear();
    if (m_context) m_fdiDestroy(m_context);
    if (m_library) FreeLibrary(m_library);
}

bool CabExtractor::Fail(int code) {
    m_error.fError = TRUE;
    m_error.erfOper = code;
    // The library overwrites the operation code when a callback makes it give up.
    if (code >= kCabErrorPathTooLong) m_overrideCode = code;
    return false;
}

bool CabExtractor::InitializeFdi() {
    m_error = ERF{};
    m_overrideCode = 0;
    if (!m_library) {
        // Only the system's own copy: a Cabinet.dll planted beside the program or in the
        // current folder must never be loaded.
        m_library = LoadLibraryExW(m_libraryName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (m_library) {
            m_fdiCreate = LookUpEntryPoint<FdiCreateProc>(m_library, "FDICreate");
            m_fdiCopy = LookUpEntryPoint<FdiCopyProc>(m_library, "FDICopy");
            m_fdiIsCabinet = LookUpEntryPoint<FdiIsCabinetProc>(m_library, "FDIIsCabinet");
            m_fdiDestroy = LookUpEntryPoint<FdiDestroyProc>(m_library, "FDIDestroy");
        }
        if (!m_library || !m_fdiCreate || !m_fdiCopy || !m_fdiIsCabinet || !m_fdiDestroy) {
            if (m_library) FreeLibrary(m_library);
            m_library = nullptr;
            return Fail(kCabErrorLoadLibrary);
        }
    }
    if (m_context) m_fdiDestroy(m_context);
    m_context = m_fdiCreate(CabAlloc, CabFree, CabOpen, CabRead, CabWrite, CabClose, CabSeek, cpu80386, &m_error);
    return m_context != nullptr;
}

bool CabExtractor::ExtractCab(const std::wstring& cabinetPath, const std::wstring& targetFolder) {
    const std::string cabinet = EncodePath(cabinetPath);
    const std::string target = EncodePath(targetFolder);
    if (!m_context) return false;

    m_overrideCode = 0;
    if (target.size() >= kMaxPathBytes) return Fail(kCabErrorPathTooLong);
    m_targetFolder = target;
    if (m_targetFolder.size() > 1 && m_targetFolder.back() != '\\') m_targetFolder += '\\';

    std::string folderPart;
    std::string fileName;
    const size_t slash = cabinet.rfind('\\');
    if (slash != std::string::npos) {
        folderPart = cabinet.substr(0, slash + 1);
        fileName = cabinet.substr(slash + 1);
    }
    if (cabinet.size() >= kMaxPathBytes || fileName.size() >= kMaxPathBytes) return Fail(kCabErrorPathTooLong);
    if (m_targetFolder.empty() || fileName.empty() || folderPart.empty()) return Fail(kCabErrorInvalidParameters);
    if (IsUnicodeEncoded(fileName)) return Fail(kCabErrorUnicodeCabinetName);

    // FDICopy unpacks the files that start in the cabinet it is given; the set goes on with
    // the cabinet that follows it, until a cabinet names no other. Each cabinet names its
    // successor with fixed bytes, so a set that loops comes back to a name already seen.
    m_nextCabinet = fileName;
    m_visitedCabinets = {fileName};
    for (;;) {
        m_cabinetInfoSeen = false;
        const BOOL copied = m_fdiCopy(m_context, fileName.data(), folderPart.data(), 0, CabNotify, nullptr, this);
        m_openOutputs.clear();  // a failed copy leaves the file it was writing open; its temporary file goes
        if (!copied) return false;
        if (EqualsIgnoreAsciiCase<char>(m_nextCabinet, fileName)) break;
        if (WasVisited(m_nextCabinet)) return Fail(kCabErrorCabinetSetLoops);
        fileName = m_nextCabinet;
        m_visitedCabinets.push_back(fileName);
    }
    return !m_error.fError;
}

bool CabExtractor::WasVisited(const std::string& cabinet) const {
    return std::any_of(m_visitedCabinets.begin(), m_visitedCabinets.end(), [&](const std::string& visited) {
        return EqualsIgnoreAsciiCase<char>(visited, cabinet);
    });
}

// The library opens the next cabinet in the folder of the first one, by plain concatenation:
// a name with a path or a device would open something else.
bool CabExtractor::AcceptNextCabinet(const char* name) {
    if (std::strlen(name) >= kMaxPathBytes) return Fail(kCabErrorPathTooLong);
    if (!IsPlainCabinetName(DecodePath(name))) return Fail(kCabErrorNextCabinetNotPlain);
    m_nextCabinet = name;
    return true;
}

INT_PTR DIAMONDAPI CabExtractor::CabNotify(FDINOTIFICATIONTYPE type, PFDINOTIFICATION record) {
    auto* self = static_cast<CabExtractor*>(record->pv);
    switch (type) {
    case fdintCABINET_INFO:
        // The cabinet's own record names its successor even when no file spans the two.
        if (!self->m_cabinetInfoSeen) {
            self->m_cabinetInfoSeen = true;
            if (record->psz1 && record->psz1[0] && !self->AcceptNextCabinet(record->psz1)) return -1;
        }
        return 0;
    case fdintCOPY_FILE: return self->OnCopyFile(*record);
    case fdintCLOSE_FILE_INFO: return self->OnCloseFile(*record);
    case fdintNEXT_CABINET: return self->OnNextCabinet(*record);
    default: return 0;
    }
}

INT_PTR CabExtractor::OnCopyFile(const FDINOTIFICATION& record) {
    const std::string name = record.psz1 ? record.psz1 : "";
    // Checked in decoded form: an encoded run can spell separators and dots too.
    if (!IsEntryInsideTarget(DecodePath(name))) {
        Fail(kCabErrorEntryOutsideTarget);
        return 0;  // not written; the others still are
    }
    const size_t slash = name.rfind('\\');
    const std::string subFolder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string bareName = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::string outputFolder = m_targetFolder + subFolder;
    const std::string fullPath = outputFolder + bareName;
    if (subFolder.size() >= kMaxPathBytes || bareName.size() >= kMaxPathBytes ||
        outputFolder.size() >= kMaxPathBytes || fullPath.size() >= kMaxPathBytes) {
        Fail(kCabErrorPathTooLong);
        return 0;
    }
    CreateFolderTree(DecodePath(outputFolder));
    std::unique_ptr<CCabOutputFile> output = CCabOutputFile::Create(DecodePath(fullPath), record.cb);
    if (!output) {
        m_overrideCode = kCabErrorWriteFailed;
        return -1;
    }
    const INT_PTR handle = reinterpret_cast<INT_PTR>(output->Handle());
    m_openOutputs.push_back(std::move(output));
    return handle;
}

// The library is done with the file: when complete, it replaces the one of its name and takes
// the cabinet's time stamp and attributes.
INT_PTR CabExtractor::OnCloseFile(const FDINOTIFICATION& record) {
    const auto open = std::find_if(m_openOutputs.begin(), m_openOutputs.end(), [&](const auto& output) {
        return reinterpret_cast<INT_PTR>(output->Handle()) == record.hf;
    });
    if (open == m_openOutputs.end()) return TRUE;  // not a handle this extractor gave out
    const std::unique_ptr<CCabOutputFile> output = std::move(*open);
    m_openOutputs.erase(open);
    if (!output->PutInPlace()) {
        Fail(kCabErrorWriteFailed);
        return TRUE;  // this file keeps what it was; the others are still extracted
    }
    SetFileTimeAndAttributes(output->FinalPath(), record.date, record.time, record.attribs);
    return TRUE;
}

INT_PTR CabExtractor::OnNextCabinet(const FDINOTIFICATION& record) {
    if (record.fdie != FDIERROR_NONE) {
        m_overrideCode = record.fdie;
        return -1;
    }
    const char* name = record.psz1 ? record.psz1 : "";
    if (!AcceptNextCabinet(name)) return -1;
    if (WasVisited(m_nextCabinet)) {
        Fail(kCabErrorCabinetSetLoops);
        return -1;
    }
    return 0;
}

std::wstring CabExtractor::LastErrorText() {
    if (!m_error.fError) {
        m_text = CabErrorText(kCabErrorNone);
        return m_text;
    }
    const int code = m_overrideCode != 0 ? m_overrideCode : m_error.erfOper;
    m_text = CabErrorText(code);
    if (m_error.erfType != 0) {
        // Inserts are ignored: the system's texts may hold "%1" places we have no values for.
        wchar_t message[5000];
        const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                            static_cast<DWORD>(m_error.erfType), 0, message, 5000, nullptr);
        const std::wstring explanation =
            length ? std::wstring(message, length) : L"Windows has no explanation for this error code.";
        m_text += L"\nError " + std::to_wstring(m_error.erfType) + L": " + explanation;
    }
    return m_text;
}
