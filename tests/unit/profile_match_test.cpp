/*
 * Checks which aircraft profile a title selects and how user and shipped profile file names are
 * merged. MatchAircraftProfile returns an index into the list it is given, or nothing when no
 * title matches.
 */
#include "profiles/profile_match.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Only the file name and the match titles are set; the rest of the profile stays default.
NamedProfile Named(std::wstring file, std::vector<std::wstring> titles) {
    NamedProfile named;
    named.fileName = std::move(file);
    named.profile.titles = std::move(titles);
    return named;
}

}  // namespace

TEST(ProfileMatch, TheLongestMatchingTitleWinsAndTiesGoByFileName) {
    // A title matches when it occurs within the aircraft title, with letter case ignored. Among
    // matches the longest wins, so "Cargo Skyliner" (14 characters) beats "Skyliner" (8). Equal
    // lengths go to the file name that sorts first.
    const std::vector<NamedProfile> profiles = {
        Named(L"skyliner.xml", {L"Skyliner"}),
        Named(L"skyliner-freighter.xml", {L"Skyliner 700F", L"Cargo Skyliner"}),
        Named(L"b-light.xml", {L"Trainer"}),
        Named(L"A-light.xml", {L"trainer"}),  // the same length as b-light's: its file name sorts first
        Named(L"c-nothing.xml", {}),
    };
    const struct {
        const wchar_t* title;
        std::optional<size_t> profile;
    } cases[] = {
        {L"Nuvik Skyliner 700 Nuvik Air", 0},
        {L"Nuvik SKYLINER 700F Nuvik Cargo", 1},  // letter case ignored; the longer title wins
        {L"Cargo Skyliner 700", 1},
        {L"Nuvik Trainer 2", 3},
        {L"Nuvik Glider", std::nullopt},
        {L"", std::nullopt},
        {L"Skyline", std::nullopt},  // a title longer than the aircraft's never matches
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchAircraftProfile(c.title, profiles), c.profile) << std::wstring(c.title).size();
    }
    EXPECT_EQ(MatchAircraftProfile(L"Skyliner", {}), std::nullopt);
    // The order the files were found in does not matter.
    const std::vector<NamedProfile> reversed(profiles.rbegin(), profiles.rend());
    // Reversed, A-light.xml sits at index 1, so the same profile wins under its new index.
    EXPECT_EQ(MatchAircraftProfile(L"Nuvik Trainer 2", reversed), std::optional<size_t>(1));
}

TEST(ProfileMatch, AUsersFileHidesTheShippedOneOfTheSameName) {
    // User names come first and shipped names second. A shipped file of the same name is hidden
    // even when the case differs. The result is sorted ignoring case and keeps the user's
    // spelling.
    const std::vector<ProfileFile> files =
        ChooseProfileFiles({L"Skyliner.xml", L"mine.xml"}, {L"trainer.xml", L"skyliner.xml", L"airliner.xml"});
    const std::vector<ProfileFile> expected = {{L"airliner.xml", ProfileSource::Shipped},
                                               {L"mine.xml", ProfileSource::User},
                                               {L"Skyliner.xml", ProfileSource::User},
                                               {L"trainer.xml", ProfileSource::Shipped}};
    EXPECT_EQ(files, expected);
    EXPECT_EQ(ChooseProfileFiles({}, {L"b.xml", L"a.xml"}),
              (std::vector<ProfileFile>{{L"a.xml", ProfileSource::Shipped}, {L"b.xml", ProfileSource::Shipped}}));
    EXPECT_TRUE(ChooseProfileFiles({}, {}).empty());
}
