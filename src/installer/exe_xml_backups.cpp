/*
 * Builds and recognizes backup names and decides which backups go, with no file access. The
 * fixed-width fields make a file's backup names sort by time. That lets NextBackupSequence and
 * BackupsToDelete work from names alone, and both first filter the folder listing through
 * IsBackupFileName.
 */
#include "installer/exe_xml_backups.h"

#include <algorithm>
#include <cwchar>

namespace {

// What follows the file's name: ".YYYYMMDDTHHMMSSZ-NNN.bak"; 'd' stands for a digit.
constexpr std::wstring_view kSuffixPattern = L".ddddddddTddddddZ-ddd.bak";

}  // namespace

std::wstring BackupFileName(std::wstring_view fileName, const BackupTime& utc, unsigned sequence) {
    wchar_t suffix[40] = {};
    // The suffix is 25 characters for in-range fields, well inside the 40-character buffer with
    // its terminator.
    std::swprintf(suffix, std::size(suffix), L".%04d%02d%02dT%02d%02d%02dZ-%03u.bak", utc.year, utc.month, utc.day,
                  utc.hour, utc.minute, utc.second, sequence);
    return std::wstring(fileName) + suffix;
}

bool IsBackupFileName(std::wstring_view fileName, std::wstring_view candidate) {
    // Length must be exactly the file name plus the 25-character suffix, so the
    // character-by-character check below stays within the candidate.
    if (candidate.size() != fileName.size() + kSuffixPattern.size() || candidate.substr(0, fileName.size()) != fileName) {
        return false;
    }
    const std::wstring_view suffix = candidate.substr(fileName.size());
    for (size_t i = 0; i < kSuffixPattern.size(); ++i) {
        const bool digit = suffix[i] >= L'0' && suffix[i] <= L'9';
        if (kSuffixPattern[i] == L'd' ? !digit : suffix[i] != kSuffixPattern[i]) return false;
    }
    return true;
}

unsigned NextBackupSequence(std::wstring_view fileName, const std::vector<std::wstring>& names, const BackupTime& utc) {
    // The name up to the number is the same for every backup of that second.
    const std::wstring first = BackupFileName(fileName, utc, 0);
    // Dropping the last seven characters ("000.bak") leaves, for example,
    // "exe.xml.20240501T134507Z-".
    const std::wstring_view prefix = std::wstring_view(first).substr(0, first.size() - std::wstring_view(L"000.bak").size());
    unsigned next = 0;
    for (const std::wstring& name : names) {
        if (!IsBackupFileName(fileName, name) || std::wstring_view(name).substr(0, prefix.size()) != prefix) continue;
        // wcstoul reads the three digits and stops at ".bak"; for example, "-007.bak" gives 7, so
        // next becomes at least 8.
        const unsigned sequence = static_cast<unsigned>(std::wcstoul(name.c_str() + prefix.size(), nullptr, 10));
        next = std::max(next, sequence + 1);
    }
    return std::min(next, kBackupSequenceLimit);
}

std::vector<std::wstring> BackupsToDelete(std::wstring_view fileName, std::vector<std::wstring> names, size_t keep,
                                          std::wstring_view justWritten) {
    std::erase_if(names, [&](const std::wstring& name) {
        return name == justWritten || !IsBackupFileName(fileName, name);
    });
    // With keep 5 and a just-written backup, 4 others stay; with keep 0, none do, and the
    // just-written one is still spared.
    const size_t othersKept = justWritten.empty() || keep == 0 ? keep : keep - 1;
    std::sort(names.begin(), names.end());
    // Sorted ascending, so the front holds the oldest; for example, 7 others with 4 kept returns
    // the first 3.
    names.resize(names.size() > othersKept ? names.size() - othersKept : 0);
    return names;
}
