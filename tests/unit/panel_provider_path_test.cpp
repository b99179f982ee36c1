#include "panels/panel_provider_path.h"

#include <gtest/gtest.h>

TEST(PanelProviderPath, OnlyAFullPathIsTaken) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"C:\\Program Files\\Korvane\\NuvikPanels.dll", true},
        {L"c:/panels/NuvikPanels.dll", true},
        {L"Z:\\work\\build\\NuvikPanels.dll", true},
        {L"\\\\server\\share\\NuvikPanels.dll", true},
        {L"\\\\?\\C:\\panels\\NuvikPanels.dll", true},
        {L"", false},
        {L"NuvikPanels.dll", false},                 // bare name: the search order decides
        {L"panels\\NuvikPanels.dll", false},          // relative to the current folder
        {L".\\NuvikPanels.dll", false},
        {L"..\\NuvikPanels.dll", false},
        {L"C:NuvikPanels.dll", false},                // relative to drive C:'s current folder
        {L"C:", false},
        {L"C:\\", false},                             // a folder, not a library
        {L"\\NuvikPanels.dll", false},                // rooted on the current drive
        {L"\\\\", false},
        {L"\\\\\\x.dll", false},
        {L"1:\\x.dll", false},
    };
    for (const auto& [path, full] : cases) {
        EXPECT_EQ(IsFullLibraryPath(path), full) << std::string(path, path + wcslen(path));
    }
}
