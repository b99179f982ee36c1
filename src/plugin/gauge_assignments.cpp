/*
 * Finds, loads and saves the gauge list. Loading reads the plain element tree through
 * ReadGaugeAssignments; saving instead opens the existing file as a DOM document, so elements not
 * in the map are kept. It sets or appends one Optal element per serial, writes the document to a
 * temporary file beside the list, and then puts that file in place.
 */
#include "plugin/gauge_assignments.h"

#include <windows.h>
#include <shlobj.h>

#include <memory>

#include "host/trace_log.h"
#include "support/com_error.h"
#include "support/file_io.h"
#include "support/simulator_folders.h"
#include "support/xml_document.h"
#include "support/xml_loader.h"
#include "support/xpath_literal.h"

namespace {

// The document a save starts from when the file does not load; PutAssignment appends Optal
// children to its root.
constexpr const wchar_t* kNewList = L"<OptalList> </OptalList>";

void PutAssignment(const CXmlDocument& document, const std::wstring& serial, const std::wstring& name) {
    // The serial is quoted as an XPath literal so that quotes inside it cannot break the query;
    // only the first matching element is changed.
    const CXmlDomNode existing =
        document.SelectSingleNode(L"//OptalList/Optal[@Serial=" + XPathStringLiteral(serial) + L"]");
    if (existing) {
        const CXmlDomAttributes attributes = existing.Attributes();
        const CXmlDomNode nameAttribute = attributes ? attributes.GetNamedItem(L"Name") : CXmlDomNode();
        if (nameAttribute) {
            nameAttribute.SetText(name);
            return;
        }
    }
    // Reached when no element has this serial or that element has no Name attribute; in the second
    // case the old element stays and a new one is appended beside it.
    const CXmlDomElement element = document.CreateElement(L"Optal");
    element.SetAttribute(L"Serial", serial);
    element.SetAttribute(L"Name", name);
    document.DocumentElement().AppendChild(element);
}

}  // namespace

std::wstring GaugeListPath() {
    const std::wstring appData = GetKnownFolder(CSIDL_LOCAL_APPDATA);
    if (appData.empty()) return L"";
    const std::wstring folder = appData + L"\\" + GetApplicationName();
    // A folder that already exists counts as success; any other failure yields an empty path,
    // which loading and saving treat as no file.
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return L"";
    return folder + L"\\OptalGuages.xml";
}

GaugeAssignments LoadGaugeAssignments(const std::wstring& path) {
    std::unique_ptr<CXmlNode> root;
    if (path.empty() || !LoadXmlFile(path, root) || !root) return GaugeAssignments();
    return ReadGaugeAssignments(*root);
}

bool SaveGaugeAssignments(const std::wstring& path, const GaugeAssignments& assignments) {
    if (path.empty()) {
        TraceMessage(L"NuvikFlightPlugin::SaveGaugeAssignments - no path for the gauge list\n");
        return false;
    }
    CXmlDocument document;
    if (FAILED(TraceResult(document.Create(), L"NuvikFlightPlugin::SaveGaugeAssignments - create document"))) {
        return false;
    }
    try {
        // A list that does not load (missing, or broken) is started again from an empty one.
        if ((!document.Load(path) || !document.DocumentElement()) && !document.LoadXml(kNewList)) return false;
        for (const auto& [serial, name] : assignments) PutAssignment(document, serial, name);

        const std::wstring temporary = WriteTemporaryBeside(path, "");
        if (temporary.empty()) {
            TraceMessage(L"NuvikFlightPlugin::SaveGaugeAssignments - cannot write beside %s\n", path.c_str());
            return false;
        }
        try {
            // A save that throws deletes the partly written temporary before the outer handler
            // traces the error.
            document.Save(temporary);
        } catch (const CComError&) {
            DeleteFileW(temporary.c_str());
            throw;
        }
        if (!PutInPlace(temporary, path, true)) {
            TraceMessage(L"NuvikFlightPlugin::SaveGaugeAssignments - cannot replace %s\n", path.c_str());
            return false;
        }
        return true;
    } catch (const CComError& error) {
        TraceResult(error.Error(), L"NuvikFlightPlugin::SaveGaugeAssignments - XML document");
        return false;
    }
}
