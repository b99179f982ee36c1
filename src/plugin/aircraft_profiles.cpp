// The aircraft flown and the profile that serves it: the TITLE record, the aircraft change, the
// aircraft's input events, and the profile folders read at set-up and whenever they change.
#include <cstring>
#include <utility>

#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "plugin/nuvik_flight_plugin.h"

namespace {

constexpr size_t kTitleBytes = 256;  // the TITLE variable as SIMCONNECT_DATATYPE_STRING256

std::wstring WideFromSimulator(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    return wide;
}

}  // namespace

void NuvikFlightPlugin::InitializeAircraft() {
    // After the pages' and panels' definitions, so that theirs keep the ids they always had.
    m_titleDefineId = GetSimConnectContext().NewDefinitionId();
    const HRESULT result = GetSimConnectTable().SimConnect_AddToDataDefinition(
        GetSimConnectContext().hSimConnect, m_titleDefineId, "TITLE", nullptr, SIMCONNECT_DATATYPE_STRING256, 0, 0);
    TraceResult(result, L"NuvikFlightPlugin::InitializeAircraft - SimConnect_AddToDataDefinition(TITLE)");
    m_aircraftTitle.clear();
    m_aircraftKnown = false;
}

void NuvikFlightPlugin::RequestAircraftTitle() {
    if (m_titleDefineId == 0) return;
    const HRESULT result = GetSimConnectTable().SimConnect_RequestDataOnSimObject(
        GetSimConnectContext().hSimConnect, m_titleDefineId, m_titleDefineId, SIMCONNECT_OBJECT_ID_USER,
        SIMCONNECT_PERIOD_SIM_FRAME, SIMCONNECT_DATA_REQUEST_FLAG_CHANGED, 0, 0, 0);
    if (FAILED(result)) TraceResult(result, L"NuvikFlightPlugin::RequestAircraftTitle - SimConnect_RequestDataOnSimObject");
}

void NuvikFlightPlugin::OnAircraftLoaded(const char* aircraftFile) {
    TraceMessage(L"NuvikFlightPlugin::OnAircraftLoaded - %S\n", aircraftFile);
    // The same aircraft loaded again has new input event hashes, though its title stays: asked
    // anew, the simulator sends the title once more, and it counts as new.
    m_aircraftKnown = false;
    RequestAircraftTitle();
}

void NuvikFlightPlugin::OnAircraftTitle(const std::wstring& title) {
    if (m_aircraftKnown && title == m_aircraftTitle) return;
    m_aircraftTitle = title;
    m_aircraftKnown = true;
    TraceMessage(L"NuvikFlightPlugin - aircraft \"%s\"\n", title.c_str());
    m_profiles.ChooseFor(title);
    ApplyActiveProfile();

    // The last aircraft's hashes mean nothing to this one: none is known until its listing is whole.
    {
        std::lock_guard<std::mutex> hold(m_inputEventLock);
        m_inputEvents.reset();
    }
    m_bindings.SetInputEvents(InputEventList());
    m_inputEventListing.Begin(++m_inputEventRequest);
    const HRESULT result = GetSimConnectTable().SimConnect_EnumerateInputEvents(GetSimConnectContext().hSimConnect,
                                                                                m_inputEventRequest);
    if (FAILED(result)) TraceResult(result, L"NuvikFlightPlugin::OnAircraftTitle - SimConnect_EnumerateInputEvents");
}

void NuvikFlightPlugin::OnInputEventPage(const uint8_t* message, uint32_t size) {
    const bool wasComplete = m_inputEventListing.Complete();
    if (m_inputEventListing.AddPage(message, size) != InputEventList::PageResult::Taken) return;
    if (wasComplete || !m_inputEventListing.Complete()) return;
    TraceMessage(L"NuvikFlightPlugin - %u input events of \"%s\"\n",
                 static_cast<unsigned>(m_inputEventListing.Count()), m_aircraftTitle.c_str());
    m_bindings.SetInputEvents(m_inputEventListing);
    auto listing = std::make_shared<const InputEventList>(m_inputEventListing);
    std::lock_guard<std::mutex> hold(m_inputEventLock);
    m_inputEvents = std::move(listing);
}

std::optional<uint64_t> NuvikFlightPlugin::InputEventHash(std::string_view name) const {
    std::shared_ptr<const InputEventList> listing;
    {
        std::lock_guard<std::mutex> hold(m_inputEventLock);
        listing = m_inputEvents;
    }
    if (!listing) return std::nullopt;
    return listing->HashOf(name);
}

bool NuvikFlightPlugin::OnTitleData(uint32_t requestId, const void* data, uint32_t size) {
    if (m_titleDefineId == 0 || requestId != m_titleDefineId) return false;
    const char* text = static_cast<const char*>(data);
    const size_t bytes = size < kTitleBytes ? size : kTitleBytes;
    OnAircraftTitle(WideFromSimulator(std::string(text, strnlen(text, bytes))));
    return true;
}

void NuvikFlightPlugin::InitializeProfiles() {
    m_profiles.SetFolders(m_profileFolders);
    m_profiles.Reload();
    m_profileWatch.Start({m_profileFolders.user, m_profileFolders.shipped}, m_hWnd, kProfilesChangedMessage);
}

void NuvikFlightPlugin::FinalizeProfiles() {
    m_profileWatch.Stop();
    m_profiles.Clear();
    m_bindings.End();
    m_titleDefineId = 0;
}

void NuvikFlightPlugin::ApplyActiveProfile() {
    if (!m_bindings.SetProfile(m_profiles.ActiveProfile())) return;
    for (CPanelClass* panel : PanelsInOrder()) panel->OnProfileValues();
}
