/*
 * Formats profile findings as "file:line: what", dropping the line when it is zero or less, and a
 * count summary in singular or plural.
 */
#include "gauge_tool/profile_check.h"

std::wstring FormatProfileFinding(const std::wstring& file, const ProfileFinding& finding) {
    const std::wstring where = finding.line > 0 ? file + L":" + std::to_wstring(finding.line) : file;
    return where + L": " + finding.what;
}

std::wstring FormatProfileCheckSummary(size_t count) {
    return L"profile: " + std::to_wstring(count) + (count == 1 ? L" finding" : L" findings");
}
