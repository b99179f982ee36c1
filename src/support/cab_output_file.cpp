#include "support/cab_output_file.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>

namespace {

constexpr int kTemporaryOpenFlags = _O_BINARY | _O_CREAT | _O_EXCL | _O_WRONLY | _O_SEQUENTIAL;
constexpr int kOutputPermission = _S_IREAD | _S_IWRITE;
constexpr int kNameAttempts = 64;

// Six characters: a final path has at most 254 characters, one or more of them its name, so
// the temporary path beside it stays within MAX_PATH (259 and the terminator).
std::wstring TemporaryName(unsigned number) {
    constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    std::wstring name = L"~00000";
    for (size_t i = name.size() - 1; i > 0; --i) {
        name[i] = kDigits[number % 36];
        number /= 36;
    }
    return name;
}

// Exclusive creation settles clashes with other extractions and with files already there;
// starting each process elsewhere only makes clashes rare.
unsigned NextTemporaryNumber() {
    static std::atomic<unsigned> next{GetCurrentProcessId() * 2654435761u + GetTickCount()};
    return next++;
}

}  // namespace

std::unique_ptr<CCabOutputFile> CCabOutputFile::Create(const std::wstring& finalPath, uint64_t size) {
    const size_t slash = finalPath.rfind(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : finalPath.substr(0, slash + 1);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::wstring temporaryPath = folder + TemporaryName(NextTemporaryNumber());
        const int descriptor = _wsopen(temporaryPath.c_str(), kTemporaryOpenFlags, _SH_DENYNO, kOutputPermission);
        if (descriptor >= 0) {
            return std::unique_ptr<CCabOutputFile>(new CCabOutputFile(temporaryPath, finalPath, size, descriptor));
        }
        if (errno != EEXIST) break;
    }
    return nullptr;
}

CCabOutputFile::CCabOutputFile(std::wstring temporaryPath, std::wstring finalPath, uint64_t size, int descriptor)
    : m_temporaryPath(std::move(temporaryPath)),
      m_finalPath(std::move(finalPath)),
      m_size(size),
      m_handle{descriptor, false} {}

CCabOutputFile::~CCabOutputFile() {
    Close();
    if (!m_inPlace) DeleteFileW(m_temporaryPath.c_str());
}

void CCabOutputFile::Close() {
    if (m_handle.descriptor >= 0) _close(m_handle.descriptor);
    m_handle.descriptor = -1;
}

bool CCabOutputFile::PutInPlace() {
    Close();
    // The library may announce the end of a file it could not finish (a cabinet that breaks
    // off inside it): only a file of the size the cabinet gives is complete.
    WIN32_FILE_ATTRIBUTE_DATA written;
    if (!GetFileAttributesExW(m_temporaryPath.c_str(), GetFileExInfoStandard, &written)) return false;
    if ((uint64_t(written.nFileSizeHigh) << 32 | written.nFileSizeLow) != m_size) return false;
    const DWORD previous = GetFileAttributesW(m_finalPath.c_str());
    const bool replacesFile = previous != INVALID_FILE_ATTRIBUTES && !(previous & FILE_ATTRIBUTE_DIRECTORY);
    if (replacesFile) SetFileAttributesW(m_finalPath.c_str(), FILE_ATTRIBUTE_NORMAL);  // read-only gives way
    if (!MoveFileExW(m_temporaryPath.c_str(), m_finalPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        if (replacesFile) SetFileAttributesW(m_finalPath.c_str(), previous);
        return false;
    }
    m_inPlace = true;
    return true;
}
