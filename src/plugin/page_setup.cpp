// Page set-up: the pages PluginPages.xml names, numbered in document order, each set up with
// its SimConnect data and filed in the page map.
#include <memory>
#include <vector>

#include "host/trace_log.h"
#include "pages/gauge/page_optal_gauge.h"
#include "pages/text/talvo_page_factory.h"
#include "plugin/nuvik_flight_plugin.h"
#include "plugin/page_plan.h"
#include "support/file_io.h"
#include "support/path_rules.h"
#include "support/simulator_folders.h"
#include "support/xml_loader.h"

namespace {

constexpr const wchar_t* kPageFile = L"PluginPages.xml";

// The file in the working folder, else beside the program. A pilot without the file, or with a
// typo in it, keeps the panels: the add-on then runs with no pages, and the trace says why.
std::unique_ptr<CXmlNode> LoadPageFile() {
    wchar_t working[MAX_PATH] = {};
    const DWORD length = GetFullPathNameW(kPageFile, MAX_PATH, working, nullptr);
    std::vector<std::wstring> candidates = {length > 0 && length < MAX_PATH ? working : kPageFile};
    const std::wstring besideProgram = GetDirectoryPart(GetProgramPath(), true) + kPageFile;
    if (CompareStringOrdinal(besideProgram.c_str(), -1, candidates[0].c_str(), -1, TRUE) != CSTR_EQUAL) {
        candidates.push_back(besideProgram);
    }
    for (const std::wstring& path : candidates) {
        if (!FileExists(path)) {
            TraceMessage(L"CNuvikFlightSimX::InitializePages - no file %s\n", path.c_str());
            continue;
        }
        std::unique_ptr<CXmlNode> root;
        if (!LoadXmlFile(path, root)) {
            TraceMessage(L"CNuvikFlightSimX::InitializePages - Failed to parse file\n");
            TraceMessage(L"CNuvikFlightSimX::InitializePages - %s is not well-formed XML\n", path.c_str());
            continue;
        }
        if (!root) {
            TraceMessage(L"CNuvikFlightSimX::InitializePages - root == NULL\n");
            continue;
        }
        TraceMessage(L"CNuvikFlightSimX::InitializePages - pages from %s\n", path.c_str());
        return root;
    }
    TraceMessage(L"CNuvikFlightSimX::InitializePages - no readable PluginPages.xml: running without pages\n");
    return nullptr;
}

}  // namespace

bool NuvikFlightPlugin::InitializePages(int32_t* nextPageId) {
    int32_t nextId = 1;
    if (const std::unique_ptr<CXmlNode> root = LoadPageFile()) {
        for (const PlannedPage& planned : PlanPages(*root)) {
            if (planned.gauge) {
                TraceMessage(L"CNuvikFlightSimX::InitializePages - Gauge Page\n");
                auto page = std::make_unique<CPage_OPTAL_Gauge>(static_cast<uint32_t>(nextId), this);
                ++nextId;
                // The page only reads its element, while it sets itself up inside AddPage.
                AddPage(page.release(), const_cast<CXmlNode*>(planned.element));
                continue;
            }
            const TalvoPageKind* kind = FindTalvoPageKind(planned.element->Name());
            if (!kind) continue;
            TraceMessage(kind->traceLine);
            std::unique_ptr<IPage> page =
                kind->create(static_cast<uint32_t>(nextId), this, ServesRadio1(*planned.element));
            ++nextId;
            AddPage(page.release(), nullptr);
        }
    }
    *nextPageId = nextId;
    return true;
}

bool NuvikFlightPlugin::AddPage(IPage* page, void* element) {
    TraceMessage(L"CNuvikFlightSimX::AddPage\n");
    if (!page) {
        TraceMessage(L"CNuvikFlightSimX::AddPage - Page pointer invalid\n");
        return false;
    }
    if (m_pages.count(page->m_pageId)) {
        TraceMessage(L"CNuvikFlightSimX::AddPage - Page already Exists\n");
        delete page;
        return false;
    }
    page->OnSimInitialize(element);
    m_pages[page->m_pageId] = page;
    return true;
}
