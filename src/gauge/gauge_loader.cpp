#include "gauge/gauge_loader.h"

#include <windows.h>

#include <memory>

#include "gauge/debug_gauge.h"
#include "gauge/gauge_image.h"
#include "host/simconnect_context.h"
#include "host/trace_log.h"
#include "support/path_rules.h"
#include "support/simulator_folders.h"
#include "support/xml_loader.h"
#include "support/xml_node.h"

namespace {

// An event name in the system's narrow code page, at most 1023 bytes.
std::string NarrowEventName(const std::wstring& name) {
    char buffer[1024] = {};
    const int length = WideCharToMultiByte(CP_ACP, 0, name.c_str(), int(name.size()), buffer, 1023, nullptr, nullptr);
    return std::string(buffer, length > 0 ? size_t(length) : 0);
}


// What reading a gauge needs from the process: the image loader, the gauge's registry, the
// simulator's client events and the trace log.
GaugeLoadServices ProcessServices(GaugeVariables& variables) {
    GaugeLoadServices services;
    services.loadImage = LoadGaugeImage;
    services.registerExpression = [&variables](const std::wstring& expression) {
        variables.RegisterExpressionVariables(expression);
    };
    services.mapClientEvent = [](const std::wstring& name) {
        return static_cast<int32_t>(GetSimConnectContext().MapClientEvent(NarrowEventName(name).c_str()));
    };
    services.trace = [](const wchar_t* text) { TraceMessage(L"%s", text); };
    return services;
}

}  // namespace

bool LoadGaugeFromFile(GaugeDocument& document, GaugeVariables& variables, const std::wstring& path) {
    std::unique_ptr<CXmlNode> root;
    if (!LoadXmlFile(path, root)) {
        TraceMessage(L"Unable to Read Gauge File\n");
        return false;
    }
    if (!root) return false;
    return ReadGaugeDocument(*root, path, document, ProcessServices(variables));
}

std::wstring DebugGaugeFolder() { return GetDirectoryPart(GetProgramPath(), false) + L"\\DebugGauge"; }

void LoadDebugGauge(GaugeDocument& document, GaugeVariables& variables) {
    AddDebugGauge(document, DebugGaugeFolder(), ProcessServices(variables));
}
