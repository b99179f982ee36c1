#include "plugin/profile_library.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "gauge_tool/profile_check.h"
#include "host/trace_log.h"
#include "profiles/profile_match.h"
#include "profiles/profile_reader.h"
#include "support/xml_loader.h"

namespace {

// A finding that would make the profile do something other than its author wrote: an XML error
// leaves nothing to read, a script that does not parse or a unit the simulator refuses would
// leave a control doing nothing. What else a reader finds is skipped, as the check says, and the
// rest of the profile serves.
bool MakesUnusable(ProfileFinding::Kind kind) {
    return kind == ProfileFinding::Kind::Xml || kind == ProfileFinding::Kind::Script ||
           kind == ProfileFinding::Kind::Unit;
}

}  // namespace

std::shared_ptr<const AircraftProfile> CProfileLibrary::ReadProfileFile(const std::wstring& path) {
    std::vector<ProfileFinding> findings;
    ProfileReading reading;
    std::unique_ptr<CXmlNode> root;
    XmlParseError error;
    if (!LoadXmlFile(path, root, &error)) {
        // A file being saved may be locked, or half written, for a moment: its next save reloads it.
        findings.push_back(error.line == 0 ? ProfileFinding{0, L"cannot be read", ProfileFinding::Kind::Xml}
                                           : ProfileXmlFinding(error.line, error.message));
    } else {
        reading = ReadAircraftProfile(root.get());
        findings = reading.findings;
    }
    bool usable = true;
    for (const ProfileFinding& finding : findings) {
        TraceMessage(L"NuvikFlightPlugin - profile %s\n", FormatProfileFinding(path, finding).c_str());
        if (MakesUnusable(finding.kind)) usable = false;
    }
    if (!usable) return nullptr;
    return std::make_shared<const AircraftProfile>(std::move(reading.profile));
}

void CProfileLibrary::Reload() {
    const std::vector<ProfileFile> files =
        ChooseProfileFiles(ListProfileFileNames(m_folders.user), ListProfileFileNames(m_folders.shipped));
    std::map<std::wstring, LoadedProfile, AsciiCaseLess> loaded;
    for (const ProfileFile& file : files) {
        const std::wstring& folder = file.source == ProfileSource::User ? m_folders.user : m_folders.shipped;
        const std::wstring path = folder + file.name;
        if (auto profile = ReadProfileFile(path)) {
            loaded[file.name] = {path, std::move(profile)};
            continue;
        }
        const auto previous = m_loaded.find(file.name);
        if (previous != m_loaded.end()) {
            TraceMessage(L"NuvikFlightPlugin - profile %s is not used; %s stays\n", path.c_str(),
                         previous->second.path.c_str());
            loaded[file.name] = previous->second;
        } else {
            TraceMessage(L"NuvikFlightPlugin - profile %s is not used\n", path.c_str());
        }
    }
    m_loaded = std::move(loaded);
    TraceMessage(L"NuvikFlightPlugin - %u profiles from %s and %s\n", static_cast<unsigned>(m_loaded.size()),
                 m_folders.user.c_str(), m_folders.shipped.c_str());
    if (m_aircraftKnown) ChooseFor(m_aircraftTitle);
}

void CProfileLibrary::ChooseFor(const std::wstring& aircraftTitle) {
    m_aircraftTitle = aircraftTitle;
    m_aircraftKnown = true;
    std::vector<NamedProfile> candidates;
    std::vector<const LoadedProfile*> sources;
    candidates.reserve(m_loaded.size());
    for (const auto& [name, loaded] : m_loaded) {
        candidates.push_back({name, *loaded.profile});
        sources.push_back(&loaded);
    }
    const std::optional<size_t> chosen = MatchAircraftProfile(aircraftTitle, candidates);
    if (chosen) {
        TraceMessage(L"NuvikFlightPlugin - profile for \"%s\": %s\n", aircraftTitle.c_str(),
                     sources[*chosen]->path.c_str());
        Publish(sources[*chosen]->profile);
    } else {
        TraceMessage(L"NuvikFlightPlugin - no profile for \"%s\"\n", aircraftTitle.c_str());
        Publish(nullptr);
    }
}

void CProfileLibrary::Clear() {
    m_loaded.clear();
    m_aircraftTitle.clear();
    m_aircraftKnown = false;
    Publish(nullptr);
}

std::shared_ptr<const AircraftProfile> CProfileLibrary::ActiveProfile() const {
    std::lock_guard<std::mutex> hold(m_activeLock);
    return m_active;
}

void CProfileLibrary::Publish(std::shared_ptr<const AircraftProfile> profile) {
    std::shared_ptr<const AircraftProfile> previous;
    {
        std::lock_guard<std::mutex> hold(m_activeLock);
        previous = std::exchange(m_active, std::move(profile));
    }
    // The last holder frees the old profile, outside the lock (here, when no read thread holds it).
}
