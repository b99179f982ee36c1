// The aircraft profiles the add-on knows, read from the user's and the shipped folder, and the one
// that serves the aircraft flown now. Reading and choosing run on the add-on's thread; the panels'
// read threads only look the active profile up.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "plugin/profile_folders.h"
#include "profiles/aircraft_profile.h"
#include "support/ascii_case.h"

class CProfileLibrary {
public:
    void SetFolders(const ProfileFolders& folders) { m_folders = folders; }
    const ProfileFolders& Folders() const { return m_folders; }

    // Reads every profile file of both folders again. A file that cannot be used (not well-formed,
    // or a script or unit the simulator would refuse) is traced with its findings and the version
    // read before, if any, stays; a file gone from the folders goes. Then chooses again for the
    // aircraft last named.
    void Reload();
    // The profile with the longest Match Title in the aircraft's title becomes the active one (or
    // none); the trace names its file.
    void ChooseFor(const std::wstring& aircraftTitle);
    // Forgets every profile and the aircraft: no profile is active.
    void Clear();

    // The active profile, or null while none serves the aircraft. Any thread; the profile stays
    // whole for as long as the caller holds it, whatever is loaded meanwhile.
    std::shared_ptr<const AircraftProfile> ActiveProfile() const;

private:
    struct LoadedProfile {
        std::wstring path;
        std::shared_ptr<const AircraftProfile> profile;
    };
    // The file read, or null when it cannot be used (the trace says why).
    static std::shared_ptr<const AircraftProfile> ReadProfileFile(const std::wstring& path);
    void Publish(std::shared_ptr<const AircraftProfile> profile);

    // The add-on's thread only.
    ProfileFolders m_folders;
    std::map<std::wstring, LoadedProfile, AsciiCaseLess> m_loaded;  // by file name, as the folders hide them
    std::wstring m_aircraftTitle;
    bool m_aircraftKnown = false;

    // Publication: the active profile is an immutable object handed out by shared pointer. The
    // lock guards m_active alone, and is held only to copy or swap the pointer, never while a
    // profile is read or used, so a read thread waits at most for one pointer copy. It is the
    // innermost lock: nothing is called while it is held.
    mutable std::mutex m_activeLock;
    std::shared_ptr<const AircraftProfile> m_active;
};
