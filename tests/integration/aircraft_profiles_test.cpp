// The add-on against the emulated simulator learns the aircraft (at the start and after a change),
// lists its input events, chooses its profile from the user's and the shipped folder, and follows
// the folders while it runs: a saved profile serves at once, a broken save leaves the last good one.
#include <gtest/gtest.h>
#include <objbase.h>

#include <memory>
#include <string>
#include <vector>

#include "emulator/simulator/aircraft_identity.h"
#include "tests/support/known_state.h"
#include "tests/support/panel_chain.h"
#include "tests/support/temp_folder.h"
#include "tests/support/trace_capture.h"
#include "tests/support/wait_for.h"

namespace {

// The first Match Title of the active profile: which file serves, as the files here differ in it.
std::wstring ActiveTitle(const PanelChainPlugin& plugin) {
    const auto profile = plugin.ActiveProfile();
    return profile && !profile->titles.empty() ? profile->titles.front() : L"(none)";
}

class AircraftProfiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));  // as the process entry does
        StartWithFreshSimulator();
        StartWithNoPanels();
        Sim().SetRunning(true);
        plugin.m_profileFolders = {user.Path() + L"\\", shipped.Path() + L"\\"};
    }
    void TearDown() override { CoUninitialize(); }

    // Runs the add-on while the script runs, once the add-on has asked for the aircraft's title.
    void RunWithAircraft(const std::function<void()>& script) {
        RunWith(plugin, plugin.m_backlitPanel, [&] {
            const std::string request = "request " + std::to_string(plugin.m_titleDefineId) + " ";
            ASSERT_TRUE(WaitFor([&] { return TranscriptCount(request) > 0; }));
            script();
        });
    }
    // Runs frames until the add-on has traced the line.
    bool FramesUntil(const std::wstring& line) {
        return WaitFor([&] {
            Sim().RunFrame();
            return trace.Contains(line);
        });
    }
    static std::wstring AircraftLine(const std::wstring& title) { return L"  NuvikFlightPlugin - aircraft \"" + title + L"\"\n"; }

    CTempFolder user{L"profiles-user"};
    CTempFolder shipped{L"profiles-shipped"};
    TraceCapture trace;
    PanelChainPlugin plugin;
};

}  // namespace

TEST_F(AircraftProfiles, TheTitleIsLearntAtTheStartAndAfterEachChangeWithItsInputEvents) {
    RunWithAircraft([&] {
        EXPECT_TRUE(FramesUntil(AircraftLine(L"Emulated Trainer")));
        EXPECT_TRUE(WaitFor([&] { return trace.Contains(L"  NuvikFlightPlugin - 0 input events of \"Emulated Trainer\"\n"); }));
        // A pause and a new start ask for the title again, but the same title is no new aircraft.
        const std::string request = "request " + std::to_string(plugin.m_titleDefineId) + " ";
        Sim().SendSystemEvent("Paused");
        Sim().SendSystemEvent("Unpaused");
        EXPECT_TRUE(WaitFor([&] { return TranscriptCount(request) == 2; }));
        Sim().RunFrame();

        Sim().LoadAircraft("Nuvik Skyliner 700", {"AP_MASTER", "AP_HDG_SEL", "FD_1", "FD_2", "BARO_STD"});
        EXPECT_TRUE(FramesUntil(AircraftLine(L"Nuvik Skyliner 700")));
        // Five events come in two pages; a hash is known only once both have.
        EXPECT_TRUE(WaitFor([&] { return plugin.InputEventHash("baro_std").has_value(); }));
        EXPECT_EQ(plugin.InputEventHash("AP_HDG_SEL"), emulator::InputEventHash("AP_HDG_SEL"));
        EXPECT_TRUE(trace.Contains(L"  NuvikFlightPlugin - 5 input events of \"Nuvik Skyliner 700\"\n"));

        // Another aircraft: the last one's hashes go, its own come.
        Sim().LoadAircraft("Nuvik Hopper", {"MAGNETO"});
        EXPECT_TRUE(FramesUntil(AircraftLine(L"Nuvik Hopper")));
        EXPECT_TRUE(WaitFor([&] { return plugin.InputEventHash("MAGNETO").has_value(); }));
        EXPECT_EQ(plugin.InputEventHash("MAGNETO"), emulator::InputEventHash("MAGNETO"));
        EXPECT_EQ(plugin.InputEventHash("AP_HDG_SEL"), std::nullopt);

        // The same aircraft loaded again has its events listed again, though its title stays.
        Sim().LoadAircraft("Nuvik Hopper", {"MAGNETO"});
        EXPECT_TRUE(WaitFor([&] {
            Sim().RunFrame();
            return trace.Count(AircraftLine(L"Nuvik Hopper")) == 2;
        }));
    });
    EXPECT_EQ(Sim().CountTranscriptLines("enumerate-inputs "), 4u);
    EXPECT_EQ(trace.Count(AircraftLine(L"Emulated Trainer")), 1u);
}

TEST_F(AircraftProfiles, TheLongestMatchingTitleChoosesAndAUsersFileHidesTheShippedOne) {
    ASSERT_TRUE(WriteFileBytes(shipped / L"Skyliner.xml", ProfileText("Skyliner")));
    ASSERT_TRUE(WriteFileBytes(shipped / L"Skyliner700.xml", ProfileText("Skyliner 700")));
    ASSERT_TRUE(WriteFileBytes(shipped / L"Hopper.xml", ProfileText("Hopper")));
    ASSERT_TRUE(WriteFileBytes(user / L"HOPPER.xml", ProfileText("Nuvik Hopper")));  // the file system ignores case
    struct Case {
        const char* title;
        const wchar_t* profileFile;  // null: none
        const wchar_t* activeTitle;
    };
    const std::wstring shippedFolder = shipped.Path() + L"\\";
    const std::wstring userFolder = user.Path() + L"\\";
    const std::vector<Case> cases = {
        {"Nuvik Skyliner 700 Freighter", L"Skyliner700.xml", L"Skyliner 700"},
        {"Nuvik Skyliner 500", L"Skyliner.xml", L"Skyliner"},
        {"Nuvik Hopper", L"HOPPER.xml", L"Nuvik Hopper"},
        {"Nuvik Glider", nullptr, L"(none)"},
    };
    RunWithAircraft([&] {
        EXPECT_TRUE(FramesUntil(AircraftLine(L"Emulated Trainer")));
        for (const Case& test : cases) {
            const std::wstring title(test.title, test.title + strlen(test.title));
            Sim().LoadAircraft(test.title, {});
            EXPECT_TRUE(FramesUntil(AircraftLine(title))) << test.title;
            const std::wstring chosen =
                test.profileFile ? L"  NuvikFlightPlugin - profile for \"" + title + L"\": " +
                                       (wcscmp(test.profileFile, L"HOPPER.xml") == 0 ? userFolder : shippedFolder) +
                                       test.profileFile + L"\n"
                                 : L"  NuvikFlightPlugin - no profile for \"" + title + L"\"\n";
            EXPECT_TRUE(WaitFor([&] { return trace.Contains(chosen); })) << test.title;
            EXPECT_EQ(ActiveTitle(plugin), test.activeTitle) << test.title;
        }
    });
    EXPECT_TRUE(trace.Contains(L"  NuvikFlightPlugin - 3 profiles from " + userFolder + L" and " + shippedFolder + L"\n"));
}

TEST_F(AircraftProfiles, ASavedProfileServesAtOnceAndABrokenSaveLeavesTheLastGoodOne) {
    const std::wstring path = user / L"Trainer.xml";
    RunWithAircraft([&] {
        EXPECT_TRUE(FramesUntil(AircraftLine(L"Emulated Trainer")));
        EXPECT_EQ(ActiveTitle(plugin), L"(none)");

        ASSERT_TRUE(WriteFileBytes(path, ProfileText("Trainer")));
        EXPECT_TRUE(WaitFor([&] { return ActiveTitle(plugin) == L"Trainer"; }));
        ASSERT_TRUE(WriteFileBytes(path, ProfileText("Emulated Trainer")));
        EXPECT_TRUE(WaitFor([&] { return ActiveTitle(plugin) == L"Emulated Trainer"; }));
        const auto good = plugin.ActiveProfile();
        // The panels act on the saved profile, not only the library.
        EXPECT_TRUE(WaitFor([&] { return plugin.m_bindings.Profile() == good; }));

        // Not well-formed: the Match element is never closed.
        ASSERT_TRUE(WriteFileBytes(path, "<Profile>\n  <Match Title=\"Trainer\">\n</Profile>\n"));
        const std::wstring stays = L"  NuvikFlightPlugin - profile " + path + L" is not used; " + path + L" stays\n";
        EXPECT_TRUE(WaitFor([&] { return trace.Count(stays) == 1; }));
        EXPECT_EQ(plugin.ActiveProfile(), good);

        // A script that does not parse, on line 5.
        ASSERT_TRUE(WriteFileBytes(path, ProfileText("Trainer", "  <MultiPanel>\n    <Button Name=\"AP\" Press=\"if{\"/>\n  </MultiPanel>\n")));
        EXPECT_TRUE(WaitFor([&] { return trace.Count(stays) == 2; }));
        EXPECT_EQ(plugin.ActiveProfile(), good);

        EXPECT_EQ(plugin.m_bindings.Profile(), good);

        ASSERT_TRUE(WriteFileBytes(path, ProfileText("Trainer")));
        EXPECT_TRUE(WaitFor([&] { return ActiveTitle(plugin) == L"Trainer"; }));
        EXPECT_TRUE(WaitFor([&] { return plugin.m_bindings.Profile() == plugin.ActiveProfile(); }));
    });
    const auto texts = trace.Texts();
    const auto tracedAt = [&](const std::wstring& where) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::wstring& text) {
            return text.rfind(L"  NuvikFlightPlugin - profile " + path + where, 0) == 0;
        });
    };
    EXPECT_TRUE(tracedAt(L":3: ")) << "the XML error, where the reader stopped";
    EXPECT_TRUE(tracedAt(L":5: <Button> Press: 'if{'")) << "the script";
}
