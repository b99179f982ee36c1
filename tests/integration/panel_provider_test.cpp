// The panel provider's loading: the emulator's NuvikPanels.dll gives its table; a path that is
// not a full one, a library that does not load and one without the entry point are traced and
// give none.
#include "panels/panel_provider.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/display_service.h"
#include "tests/support/trace_capture.h"

namespace {

bool Traced(const TraceCapture& trace, const std::wstring& part) {
    for (const std::wstring& text : trace.Texts()) {
        if (text.find(part) != std::wstring::npos) return true;
    }
    return false;
}

}  // namespace

TEST(PanelProvider, TheEmulatorsLibraryGivesItsTable) {
    TraceCapture trace;
    const std::wstring path = TestProgramFolder() + L"NuvikPanels.dll";
    const HidTable* table = LoadPanelProvider(path);
    ASSERT_NE(table, nullptr);
    GUID guid{};
    table->HidD_GetHidGuid(&guid);
    EXPECT_TRUE(IsEqualGUID(guid, kHidInterfaceClass));
    // Nothing plugged without a scenario: the enumeration finds no device.
    HDEVINFO set = table->SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    SP_DEVICE_INTERFACE_DATA data = {};
    data.cbSize = sizeof data;
    EXPECT_FALSE(table->SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));
    table->SetupDiDestroyDeviceInfoList(set);
    EXPECT_TRUE(Traced(trace, L"PanelProvider: the panels use " + path)) << "no trace of the provider";
}

TEST(PanelProvider, RefusalsAreTracedAndGiveNoTable) {
    struct Case {
        std::wstring path;
        std::wstring traced;
    };
    const std::wstring folder = TestProgramFolder();
    const Case cases[] = {
        {L"NuvikPanels.dll", L"NuvikPanels.dll is not a full path"},
        {L"build\\NuvikPanels.dll", L"build\\NuvikPanels.dll is not a full path"},
        {folder + L"NoSuchProvider.dll", L"NoSuchProvider.dll does not load"},
        {folder + L"SimConnect.dll", L"SimConnect.dll has no NuvikGetPanelHidTable"},
    };
    for (const Case& c : cases) {
        TraceCapture trace;
        EXPECT_EQ(LoadPanelProvider(c.path), nullptr) << std::string(c.path.begin(), c.path.end());
        EXPECT_TRUE(Traced(trace, c.traced)) << std::string(c.traced.begin(), c.traced.end());
    }
}
