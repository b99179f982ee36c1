/*
 * Decides which parsed profile serves an aircraft title and which profile files get read, working
 * on names alone. MatchAircraftProfile tests every Match title of every profile as a substring of
 * the aircraft title, ignoring ASCII case, and keeps the longest hit. Equal-length hits are
 * settled by NameBefore on file names. ChooseProfileFiles merges the user and shipped file lists,
 * drops each shipped name that a user file shadows, and sorts the result with the same NameBefore.
 */
#include "profiles/profile_match.h"

#include <algorithm>

#include "support/ascii_case.h"

namespace {

bool ContainsIgnoringCase(std::wstring_view text, std::wstring_view part) {
    if (part.size() > text.size()) return false;
    // Slides a window of part's length along text: for text "Cessna" (6) and part "ssn" (3) it
    // tries offsets 0 to 3 and matches at 2. An empty part would match at offset 0, which is why
    // the caller skips empty titles.
    for (size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (EqualsIgnoreAsciiCase(text.substr(at, part.size()), part)) return true;
    }
    return false;
}

// File name order: letter case first ignored, then as written, so the order never depends on the
// order the folder listed them in.
bool NameBefore(std::wstring_view a, std::wstring_view b) {
    const int folded = CompareIgnoreAsciiCase(a, b);
    // For "b.xml" against "B.xml" the folded comparison is 0, so the raw comparison decides, and
    // "B.xml" comes first because upper-case letters have lower codes.
    return folded != 0 ? folded < 0 : a < b;
}

}  // namespace

std::optional<size_t> MatchAircraftProfile(std::wstring_view aircraftTitle, const std::vector<NamedProfile>& profiles) {
    std::optional<size_t> best;
    size_t bestLength = 0;
    if (aircraftTitle.empty()) return best;
    for (size_t i = 0; i < profiles.size(); ++i) {
        for (const std::wstring& title : profiles[i].profile.titles) {
            if (title.empty() || !ContainsIgnoringCase(aircraftTitle, title)) continue;
            // Each title of a profile competes on its own. If "a.xml" and "b.xml" both match with
            // 5-letter titles and b is met first, a still wins the tie, because its name sorts
            // first.
            const bool longer = !best || title.size() > bestLength;
            const bool tieWon = best && title.size() == bestLength && NameBefore(profiles[i].fileName, profiles[*best].fileName);
            if (longer || tieWon) {
                best = i;
                bestLength = title.size();
            }
        }
    }
    return best;
}

std::vector<ProfileFile> ChooseProfileFiles(const std::vector<std::wstring>& userFiles,
                                            const std::vector<std::wstring>& shippedFiles) {
    std::vector<ProfileFile> files;
    for (const std::wstring& name : userFiles) files.push_back({name, ProfileSource::User});
    for (const std::wstring& name : shippedFiles) {
        // A shipped name that differs from a user name only in ASCII case is dropped: user
        // "Jet.xml" hides shipped "jet.XML". Each shipped name scans the whole user list.
        const bool hidden = std::any_of(userFiles.begin(), userFiles.end(), [&name](const std::wstring& user) {
            return EqualsIgnoreAsciiCase(std::wstring_view(user), std::wstring_view(name));
        });
        if (!hidden) files.push_back({name, ProfileSource::Shipped});
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const ProfileFile& a, const ProfileFile& b) { return NameBefore(a.name, b.name); });
    return files;
}
