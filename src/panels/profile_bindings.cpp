/*
 * Holds the profile in effect and a registry of the variables its scripts read, declared as a data
 * definition whose id is also its request id. SetProfile builds and declares a new registry before
 * swapping it in under the lock. OnSimData fills the registry from matching records, and Run and
 * Evaluate read it under the lock. Send passes the returned actions to the sender with no lock
 * held.
 */
#include "panels/profile_bindings.h"

#include <utility>

#include "gauge/gauge_simconnect.h"
#include "host/simconnect_api.h"
#include "host/simconnect_context.h"
#include "host/trace_log.h"

namespace {

// SIMCONNECT_PERIOD_NEVER: the simulator stops sending a request's data.
constexpr int kPeriodNever = 0;

// The definition id serves as the request id too. Stopping sends no flags; any other period asks
// only for changed data. A failure is traced and not reported to the caller.
void RequestRegistryData(uint32_t definitionId, int period) {
    const HRESULT result = GetSimConnectTable().SimConnect_RequestDataOnSimObject(
        GetSimConnectContext().hSimConnect, definitionId, definitionId, SIMCONNECT_OBJECT_ID_USER, period,
        period == kPeriodNever ? 0 : SIMCONNECT_DATA_REQUEST_FLAG_CHANGED, 0, 0, 0);
    if (FAILED(result)) TraceResult(result, L"CProfileBindings - SimConnect_RequestDataOnSimObject");
}

}  // namespace

CProfileBindings::CProfileBindings(bool transmit) : m_sender(transmit) {}

void CProfileBindings::Begin() {
    // Called before the guard, as nothing is called while the registry lock is held. Unlike End,
    // no stop request goes out.
    m_sender.ForgetConnection();
    std::lock_guard<std::mutex> guard(m_registryLock);
    m_profile.reset();
    m_registry.reset();
    m_definitionId = 0;
}

void CProfileBindings::End() {
    if (m_definitionId != 0) RequestRegistryData(m_definitionId, kPeriodNever);
    // Declared before the guard, so the old registry is destroyed after the lock is released.
    std::unique_ptr<GaugeVariables> gone;
    std::lock_guard<std::mutex> guard(m_registryLock);
    m_profile.reset();
    gone = std::move(m_registry);
    m_definitionId = 0;
}

bool CProfileBindings::SetProfile(std::shared_ptr<const AircraftProfile> profile) {
    {
        std::lock_guard<std::mutex> guard(m_registryLock);
        // The same pointer, null against null included, changes nothing and keeps the running
        // request.
        if (profile == m_profile) return false;
    }
    if (m_definitionId != 0) RequestRegistryData(m_definitionId, kPeriodNever);

    // The registry is made and declared to the simulator before it is published, so the panels
    // never see one half declared, and no lock is held across the declarations.
    auto registry = std::make_unique<GaugeVariables>(&GetSimConnectGaugeBinding(),
                                                     GaugeVariables::LocalVariables::Simulator);
    uint32_t definitionId = 0;
    if (profile) {
        definitionId = GetSimConnectContext().NewDefinitionId();
        registry->SetDefinitionId(definitionId);
        ForEachProfileScript(*profile, [&](const ProfileScript& script) {
            if (script.bound && script.parses) registry->RegisterFsxExpressionVariables(script.text);
        });
        if (registry->Count() > 0) {
            RequestRegistryData(definitionId, SIMCONNECT_PERIOD_SIM_FRAME);
        } else {
            // With no variables the new id is dropped without a request, and with 0 here OnSimData
            // ignores every record.
            definitionId = 0;
        }
    }

    std::unique_ptr<GaugeVariables> gone;
    std::lock_guard<std::mutex> guard(m_registryLock);
    m_profile = std::move(profile);
    gone = std::move(m_registry);
    m_registry = std::move(registry);
    m_definitionId = definitionId;
    return true;
}

bool CProfileBindings::OnSimData(uint32_t requestId, const void* data, uint32_t size, bool* changed) {
    *changed = false;
    // Checked without the lock, as m_definitionId is written only on the add-on's thread, where
    // this also runs.
    if (m_definitionId == 0 || requestId != m_definitionId) return false;
    std::lock_guard<std::mutex> guard(m_registryLock);
    // A record the registry does not accept still counts as its own: true, with changed left
    // false.
    if (m_registry && m_registry->ReceiveValues(data, size)) {
        m_registry->CopyReceivedToWorking();
        *changed = true;
    }
    return true;
}

void CProfileBindings::SetInputEvents(const InputEventList& events) { m_sender.SetInputEvents(events); }

std::shared_ptr<const AircraftProfile> CProfileBindings::Profile() const {
    std::lock_guard<std::mutex> guard(m_registryLock);
    return m_profile;
}

std::vector<ProfileAction> CProfileBindings::Run(const ProfileScript& script) {
    // Checked before the lock; the actions are only returned here and go out later through Send,
    // with no panel lock held.
    if (!script.bound || !script.parses) return {};
    std::lock_guard<std::mutex> guard(m_registryLock);
    if (!m_registry) return {};
    return RunProfileScript(script.text, *m_registry);
}

double CProfileBindings::Evaluate(const ProfileScript& expression) {
    if (!expression.bound || !expression.parses) return 0;
    std::lock_guard<std::mutex> guard(m_registryLock);
    if (!m_registry) return 0;
    return EvaluateProfileExpression(expression.text, *m_registry);
}

void CProfileBindings::Send(const std::vector<ProfileAction>& actions) {
    // An empty list never reaches the sender.
    if (!actions.empty()) m_sender.Send(actions);
}
