// Which profile serves the aircraft the simulator flies, and which profile files are read: pure
// decisions over names, so the folder search and the simulator's events stay outside.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profiles/aircraft_profile.h"

struct NamedProfile {
    std::wstring fileName;  // without its folder: the ties are broken by it
    AircraftProfile profile;
};

// The profile with the longest Match Title that is a substring of the aircraft's title (ASCII letter
// case ignored); of equally long ones, the file name that sorts first (ASCII letter case ignored,
// then as written). Nothing when no title matches, or the aircraft's title is empty.
std::optional<size_t> MatchAircraftProfile(std::wstring_view aircraftTitle, const std::vector<NamedProfile>& profiles);

enum class ProfileSource { User, Shipped };

struct ProfileFile {
    std::wstring name;
    ProfileSource source = ProfileSource::Shipped;
    bool operator==(const ProfileFile&) const = default;
};

// The files to read: the user's and the shipped ones, a user's file hiding the shipped file of the
// same name (file names ignore ASCII letter case, as the file system does), sorted by name.
std::vector<ProfileFile> ChooseProfileFiles(const std::vector<std::wstring>& userFiles,
                                            const std::vector<std::wstring>& shippedFiles);
