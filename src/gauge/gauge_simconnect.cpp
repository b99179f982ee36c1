/*
 * Carries gauge data and events over the process's SimConnect connection, with every call going
 * through the table GetSimConnectTable returns and the handle in GetSimConnectContext. The binding
 * converts each variable's name and units to the narrow code page before adding it as a float to
 * the definition. RequestGaugeData then asks for that definition on the user's aircraft, and
 * TransmitGaugeEvent sends mapped events. Each call traces its HRESULT.
 */
#include "gauge/gauge_simconnect.h"

#include <algorithm>
#include <climits>
#include <string>

#include "host/simconnect_api.h"
#include "host/simconnect_context.h"
#include "host/trace_log.h"

namespace {

// Passed as the epsilon of each datum: under the changed-only request, a value has to move by more
// than this before it is sent again.
constexpr float kDatumEpsilon = 0.01f;
constexpr size_t kMaxNarrowNameBytes = 255;

// The system's narrow code page, cut to what the definition's name buffers hold.
std::string ToNarrowName(std::wstring_view text) {
    // Empty text skips the conversion calls altogether.
    if (text.empty()) return {};
    // The API takes an int length, so very long text is clamped to INT_MAX characters.
    const int length = static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
    // A first call with no buffer returns the number of bytes needed; 0 or less means the
    // conversion failed, and the name becomes empty.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), length, narrow.data(), bytes, nullptr, nullptr);
    // Cut by bytes, to what the definition's name fields hold.
    if (narrow.size() > kMaxNarrowNameBytes) narrow.resize(kMaxNarrowNameBytes);
    return narrow;
}

}  // namespace

void CSimConnectGaugeBinding::AddToDataDefinition(uint32_t definitionId, std::wstring_view name,
                                                  std::wstring_view units, uint32_t datumId) {
    // Both strings outlive the call, so the pointers from c_str stay valid while SimConnect reads
    // them.
    const std::string narrowName = ToNarrowName(name);
    const std::string narrowUnits = ToNarrowName(units);
    const HRESULT result = GetSimConnectTable().SimConnect_AddToDataDefinition(
        GetSimConnectContext().hSimConnect, definitionId, narrowName.c_str(), narrowUnits.c_str(),
        SIMCONNECT_DATATYPE_FLOAT32, kDatumEpsilon, datumId);
    // The result is only traced; the caller learns nothing of a failure.
    TraceResult(result, L"GaugeVariables - SimConnect::AddToDataDefinition");
}

CSimConnectGaugeBinding& GetSimConnectGaugeBinding() {
    // A function-local static, built on the first call and shared afterwards.
    static CSimConnectGaugeBinding binding;
    return binding;
}

HRESULT RequestGaugeData(uint32_t requestId, uint32_t definitionId) {
    // Sent every simulation frame for the user's aircraft, but only for data that has changed.
    const HRESULT result = GetSimConnectTable().SimConnect_RequestDataOnSimObject(
        GetSimConnectContext().hSimConnect, requestId, definitionId, SIMCONNECT_OBJECT_ID_USER,
        SIMCONNECT_PERIOD_SIM_FRAME, SIMCONNECT_DATA_REQUEST_FLAG_CHANGED, 0, 0, 0);
    TraceResult(result, L"CPage_OPTAL_Gauge::OnSimStart - SimConnect_RequestDataOnSimObject");
    return result;
}

HRESULT TransmitGaugeEvent(uint32_t clientEventId, uint32_t data) {
    const HRESULT result = GetSimConnectTable().SimConnect_TransmitClientEvent(
        GetSimConnectContext().hSimConnect, SIMCONNECT_OBJECT_ID_USER, clientEventId, data, kClientEventGroup, 0);
    TraceResult(result, L"SimConnect_TransmitClientEvent");
    return result;
}
