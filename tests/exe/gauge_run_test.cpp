// The sample configuration as a user installs it: the real NuvikFlightSimX.exe with the display
// emulator's Omnidisp.dll, examples/PluginPages.xml and the built Gauges folder beside it, and two
// emulated gauge panels. One panel shows the sample gauge read from its folder, the other the one
// unpacked from its cabinet; their frames are compared with frames the gauge tool drew.
#include <gtest/gtest.h>
#include <objbase.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "tests/exe/process_runner.h"
#include "tests/support/display_service.h"
#include "tests/tool/png_pixels.h"

namespace fs = std::filesystem;

namespace {

constexpr DWORD kWaitMs = 30000;
constexpr DWORD kExitTimeoutMs = 20000;

std::wstring WinePath(const char* unixPath) {
    std::wstring path = L"Z:";
    for (const char* c = unixPath; *c; ++c) path += (*c == '/') ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The entries of the temporary folder named like the folders gauge packages are unpacked into.
std::set<std::wstring> BracedTempEntries() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    std::set<std::wstring> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(std::wstring(temp, length), error)) {
        const std::wstring name = entry.path().filename().wstring();
        if (!name.empty() && name.front() == L'{') names.insert(name);
    }
    return names;
}

// A soft button's label: drawn by the system in the strip left of the gauge, in the binding's colour.
struct Label {
    int buttonId;
    uint8_t blue, green, red;
};

// The sample gauges are 240 pixels wide, right-aligned in the 320 by 240 frame; a label takes
// the 40-pixel band of its button between x = 2 and the gauge.
constexpr int kLabelLeft = 2;
constexpr int kLabelRight = 80;
constexpr int kLabelBand = 40;

bool InLabelBand(const Label& label, int x, int y) {
    return x >= kLabelLeft && x < kLabelRight && y >= (label.buttonId - 1) * kLabelBand &&
           y < label.buttonId * kLabelBand;
}

// "" when the frame equals the reviewed one everywhere but in the labels' text, and each label
// has text pixels of its colour in its own band, ending short of the gauge (a label the gauge
// cuts off runs up to its edge); otherwise what differs. Fonts vary between machines, so a text
// pixel is checked only for where it is and its colour.
std::string CompareWithLabels(const std::wstring& framePath, const std::wstring& reviewedPath,
                              std::initializer_list<Label> labels) {
    PngPixels frame, reviewed;
    if (!ReadPngPixels(framePath, frame)) return "cannot read " + Narrow(framePath);
    if (!ReadPngPixels(reviewedPath, reviewed)) return "cannot read " + Narrow(reviewedPath);
    if (frame.width != 320 || frame.height != 240 || reviewed.width != 320 || reviewed.height != 240) {
        return "frames of " + std::to_string(frame.width) + "x" + std::to_string(frame.height) + " and " +
               std::to_string(reviewed.width) + "x" + std::to_string(reviewed.height);
    }
    std::string differences;
    std::vector<int> textPixels(labels.size(), 0);
    std::vector<int> rightmost(labels.size(), -1);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* pixel = &frame.bgr[(size_t(y) * frame.width + x) * 3];
            const uint8_t* expected = &reviewed.bgr[(size_t(y) * reviewed.width + x) * 3];
            bool text = false;
            int index = 0;
            for (const Label& label : labels) {
                if (InLabelBand(label, x, y) && pixel[0] == label.blue && pixel[1] == label.green &&
                    pixel[2] == label.red) {
                    ++textPixels[index];
                    rightmost[index] = std::max(rightmost[index], x);
                    text = true;
                }
                ++index;
            }
            if (!text && (pixel[0] != expected[0] || pixel[1] != expected[1] || pixel[2] != expected[2])) {
                if (differences.size() < 400) {
                    differences += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
                }
            }
        }
    }
    if (!differences.empty()) return "pixels differ at " + differences;
    int index = 0;
    for (const Label& label : labels) {
        if (textPixels[index] < 10) return "no label text for button " + std::to_string(label.buttonId);
        if (rightmost[index] >= kLabelRight - 2) {
            return "the label of button " + std::to_string(label.buttonId) + " runs into the gauge at x = " +
                   std::to_string(rightmost[index]);
        }
        ++index;
    }
    return "";
}

class GaugeRun : public ::testing::Test {
protected:
    void SetUp() override {
        comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));  // the frames are read through COM
        ASSERT_TRUE(comStarted);
        RemoveOmnidispRegistryKey();  // the library beside the program is used
        ASSERT_EQ(service.registered, 0u);
        ASSERT_EQ(StartDisplayService(), 0u);
        program.CopyBuiltFile(L"Omnidisp.dll");
        fs::copy_file(WinePath(NUVIK_SOURCE_DIR) + L"\\examples\\PluginPages.xml",
                      program.Folder() + L"\\PluginPages.xml");
        fs::copy(WinePath(NUVIK_BUILD_DIR) + L"\\Gauges", program.Folder() + L"\\Gauges", fs::copy_options::recursive);
    }
    void TearDown() override {
        ProgramUnderTest quitter(TestName(), false);
        quitter.Start(L"-q -s");
        quitter.WaitForExit(kExitTimeoutMs);
        program.WaitForExit(kExitTimeoutMs);
        if (comStarted) CoUninitialize();
    }

    RegisteredDisplayService service;
    ProgramUnderTest program{TestName(), true};
    bool comStarted = false;
};

}  // namespace

TEST_F(GaugeRun, TheSampleConfigurationShowsBothSampleGaugesAndTheirButtonsSendTheirEvents) {
    const std::set<std::wstring> tempBefore = BracedTempEntries();
    const std::wstring folderFrame = program.Folder() + L"\\folder-gauge.png";
    const std::wstring cabinetFrame = program.Folder() + L"\\cabinet-gauge.png";
    program.WriteScenario(
        "0 run\n"
        "200 simstart\n"
        "0 display gauge1 plug serial GS-FOLDER\n"
        "0 display gauge2 plug serial GS-CABINET\n"
        "1000 set \"AIRSPEED INDICATED\" 120\n"
        "1000 set \"KOHLSMAN SETTING HG\" 29.92\n"
        // Well after the change: the pages draw a frame every 100 ms once new data has come.
        "4000 display gauge1 png \"" + Narrow(folderFrame) + "\"\n"
        "4000 display gauge2 png \"" + Narrow(cabinetFrame) + "\"\n"
        "4500 display gauge1 press 1\n"  // bound on the other page only
        "4750 display gauge1 press 2\n"
        "5000 display gauge2 press 3\n");
    program.Start(L"-r");

    // The seven text pages come first; the first gauge panel shows the first gauge page.
    ASSERT_TRUE(program.WaitForDisplayRecord("gauge2 page 9 image 230400 bytes", kWaitMs)) << program.DisplayRecord();
    ASSERT_TRUE(program.WaitForDisplayRecord("gauge1 page 8 image 230400 bytes", kWaitMs)) << program.DisplayRecord();
    ASSERT_TRUE(program.WaitForTranscript("(AP_HDG_HOLD_ON)", kWaitMs)) << program.Transcript();
    ASSERT_TRUE(program.WaitForDisplayRecord("png gauge2 to", kWaitMs)) << program.DisplayRecord();
    const std::string record = program.DisplayRecord();
    EXPECT_NE(record.find("gauge1 page 8 added as active"), std::string::npos) << record;
    EXPECT_NE(record.find("gauge2 page 9 added as active"), std::string::npos) << record;
    EXPECT_EQ(record.find("misuse"), std::string::npos) << record;

    // Each page lights the LEDs of its own bindings only.
    const char* const leds[] = {
        "gauge1 page 8 LED 1 off", "gauge1 page 8 LED 2 on",  "gauge1 page 8 LED 3 off",
        "gauge1 page 8 LED 4 off", "gauge1 page 8 LED 5 off", "gauge1 page 8 LED 6 off",
        "gauge2 page 9 LED 1 on",  "gauge2 page 9 LED 2 off", "gauge2 page 9 LED 3 on",
        "gauge2 page 9 LED 4 off", "gauge2 page 9 LED 5 off", "gauge2 page 9 LED 6 off",
    };
    for (const char* led : leds) EXPECT_NE(record.find(led), std::string::npos) << led << "\n" << record;

    // The pressed buttons' events reach the simulator, each page sending its own bindings' events.
    const std::string transcript = program.Transcript();
    EXPECT_NE(transcript.find("(AP_APR_HOLD)"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("(AP_NAV1_HOLD)"), std::string::npos) << transcript;

    // The frames at 120 knots: the gauge drawn as the tool draws it, the labels in their colours.
    const std::wstring frames = WinePath(NUVIK_SOURCE_DIR) + L"\\tests\\fixtures\\frames\\";
    EXPECT_EQ(CompareWithLabels(folderFrame, frames + L"newer_120_knots_29_92_inhg.png", {{2, 0xFF, 0xFF, 0x00}}), "");
    EXPECT_EQ(CompareWithLabels(cabinetFrame, frames + L"older_120_knots.png",
                                {{1, 0x00, 0xFF, 0x00}, {3, 0x00, 0x00, 0xFF}}),
              "");

    // The cabinet was unpacked into a temporary folder and the folder removed once the gauge loaded.
    EXPECT_EQ(BracedTempEntries(), tempBefore);
}

// The sample switch read in the simulator's dialect, on a page of its own: its soft buttons' scripts
// send client events with the values they pop, and its frame follows what the simulator reports.
TEST_F(GaugeRun, TheSampleSwitchSendsItsClicksAsEventsWithTheirValues) {
    {
        std::ofstream pages(fs::path(program.Folder()) / L"PluginPages.xml", std::ios::trunc);
        pages << "<Pages><Gauge File=\"Gauges\\avionics-switch\\Switch.xml\" Dialect=\"Fsx\" Timeout=\"100\"/></Pages>\n";
    }
    const std::wstring onFrame = program.Folder() + L"\\switch-on.png";
    const std::wstring offFrame = program.Folder() + L"\\switch-off.png";
    program.WriteScenario(
        "0 run\n"
        "200 simstart\n"
        "0 display gauge1 plug serial GS-SWITCH\n"
        "500 set \"AVIONICS MASTER SWITCH\" 0\n"  // the emulated aircraft starts with it on
        "1500 display gauge1 press up\n"
        "3500 display gauge1 png \"" + Narrow(onFrame) + "\"\n"
        "4000 display gauge1 press left\n"
        "6000 display gauge1 png \"" + Narrow(offFrame) + "\"\n");
    program.Start(L"-r");

    ASSERT_TRUE(program.WaitForTranscript("(AVIONICS_MASTER_SET) data=1", kWaitMs)) << program.Transcript();
    ASSERT_TRUE(program.WaitForTranscript("(AVIONICS_MASTER_SET) data=0", kWaitMs)) << program.Transcript();
    ASSERT_TRUE(program.WaitForDisplayRecord("png gauge1 to", kWaitMs)) << program.DisplayRecord();
    ASSERT_TRUE(program.WaitForDisplayRecord(Narrow(offFrame), kWaitMs)) << program.DisplayRecord();
    const std::string transcript = program.Transcript();
    EXPECT_NE(transcript.find("aircraft \"AVIONICS MASTER SWITCH\" 0 -> 1"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("aircraft \"AVIONICS MASTER SWITCH\" 1 -> 0"), std::string::npos) << transcript;

    // The switch's own frames, as the gauge tool draws it at ON and at OFF.
    const std::wstring frames = WinePath(NUVIK_SOURCE_DIR) + L"\\tests\\fixtures\\frames\\";
    EXPECT_EQ(CompareWithLabels(onFrame, frames + L"switch_on.png", {}), "");
    EXPECT_EQ(CompareWithLabels(offFrame, frames + L"switch_off.png", {}), "");
}
