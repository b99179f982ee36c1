#include "gauge/gauge_loader.h"

#include <windows.h>

#include <memory>

#include "gauge/debug_gauge.h"
#include "gauge/gauge_budget.h"
#include "gauge/gauge_image.h"
#include "gauge/gdi_text_rasterizer.h"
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


// What a variable the registry did not know before keeps there: its entry in a map and its
// values. Its name is charged with the script that names it.
constexpr size_t kRegisteredVariableBytes = 128;

// What reading a gauge needs from the process: the image loader, the gauge's registry (its
// growth charged to the budget), the simulator's client events, the system's text and the trace
// log; and, given a report, what the author is told.
GaugeLoadServices ProcessServices(GaugeVariables& variables, GaugeLoadReport* report, GaugeBudget& budget) {
    GaugeLoadServices services;
    services.loadImage = LoadGaugeImage;
    if (report) {
        services.imageMissing = [report](const std::wstring& path, int line) {
            report->missingImages.push_back({path, line});
        };
        services.report = [report](const std::wstring& problem) { report->problems.push_back(problem); };
    }
    services.registerExpression = [&variables, &budget](const std::wstring& expression, GaugeDialect dialect) {
        const size_t before = size_t(variables.Count()) + variables.LocalVariables().size();
        RegisterGaugeExpression(dialect, variables, expression);
        const size_t added = size_t(variables.Count()) + variables.LocalVariables().size() - before;
        budget.Charge(added * kRegisteredVariableBytes + expression.size() * sizeof(wchar_t), L"variables");
    };
    services.mapClientEvent = [](const std::wstring& name) {
        return static_cast<int32_t>(GetSimConnectContext().MapClientEvent(NarrowEventName(name).c_str()));
    };
    services.trace = [](const wchar_t* text) { TraceMessage(L"%s", text); };
    services.textRasterizer = std::make_shared<CGdiTextRasterizer>();
    services.budget = &budget;
    return services;
}

// The reader's own words end in a line break on some systems; the report keeps one line.
std::wstring OneLine(std::wstring text) {
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    for (wchar_t& c : text) {
        if (c == L'\n' || c == L'\r') c = L' ';
    }
    return text;
}

std::wstring XmlProblem(const XmlParseError& error) {
    if (error.line == 0) return L"the file cannot be opened or read as XML";
    std::wstring text = L"line " + std::to_wstring(error.line);
    if (error.column > 0) text += L", column " + std::to_wstring(error.column);
    text += L": not well-formed XML";
    const std::wstring reason = OneLine(error.message);
    return reason.empty() ? text : text + L" (" + reason + L")";
}

}  // namespace

bool LoadGaugeFromFile(GaugeDocument& document, GaugeVariables& variables, const std::wstring& path,
                       GaugeLoadReport* report) {
    // The parsed tree takes many times the file's size, so a file too large is not parsed at all.
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes) &&
        ((uint64_t(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow) > kGaugeFileMaximumBytes) {
        const std::wstring reason = L"the file is larger than " + std::to_wstring(kGaugeFileMaximumBytes >> 20) +
                                    L" MB; it is not loaded";
        TraceMessage(L"Gauge refused: %s\n", reason.c_str());
        if (report) report->problems.push_back(reason);
        return false;
    }
    std::unique_ptr<CXmlNode> root;
    XmlParseError error;
    if (!LoadXmlFile(path, root, &error)) {
        TraceMessage(L"Unable to Read Gauge File\n");
        if (report) report->problems.push_back(XmlProblem(error));
        return false;
    }
    if (!root) {
        if (report) report->problems.push_back(L"the document holds no element");
        return false;
    }
    GaugeBudget budget;
    if (!ReadGaugeDocument(*root, path, document, ProcessServices(variables, report, budget))) return false;
    if (document.dialect != GaugeDialect::Fsx || GaugeShowsAnything(document)) return true;
    TraceMessage(L"The gauge shows nothing\n");
    if (report) report->problems.push_back(L"the gauge shows nothing: it has no element, and no picture of its own that loads");
    return false;
}

std::wstring DebugGaugeFolder() { return GetDirectoryPart(GetProgramPath(), false) + L"\\DebugGauge"; }

void LoadDebugGauge(GaugeDocument& document, GaugeVariables& variables, GaugeLoadReport* report) {
    GaugeBudget budget;
    AddDebugGaugeAsFallback(document, DebugGaugeFolder(), ProcessServices(variables, report, budget));
}
