// The display devices' snapshot file over the emulated library: each device as it stands, an
// unplugged one with what it showed last, one without a page in nulls, and the gauge panel's
// frame as a PNG beside the JSON.
#include "emulator/display/display_snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/display_service.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes, in binary mode so line endings are not translated, for a
// byte-exact comparison. A missing file gives an empty string, so the check fails instead of
// throwing.
std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

TEST(DisplaySnapshot, DevicesAsTheyStandAndTheGaugeFrameBesideThem) {
    const fs::path folder = fs::path(TestProgramFolder()) / L"snapshot-tests" / L"displays";
    // The folder is emptied first, so the file checks see only this run's output.
    fs::remove_all(folder);
    fs::create_directories(folder);

    EmulatedDisplays displays;
    ASSERT_EQ(displays.Initialize(L"snapshot test"), S_OK);
    const OmnidispDevice gauge = displays.Plug("gauge1", DisplayKind::Gauge, L"GP-7");
    const OmnidispDevice text = displays.Plug("text1", DisplayKind::Text);
    displays.Plug("text2", DisplayKind::Text);  // never given a page
    ASSERT_EQ(displays.AddPage(gauge, 8, 1), S_OK);
    const std::vector<uint8_t> frame(kGaugeImageBytes, 0x40);
    ASSERT_EQ(displays.SetImage(gauge, 8, 0, kGaugeImageBytes, frame.data()), S_OK);
    // SetLed with 2 appears in the JSON as the second of the six LED flags, the only one that is
    // true.
    ASSERT_EQ(displays.SetLed(gauge, 8, 2, 1), S_OK);
    ASSERT_EQ(displays.AddPage(text, 3, 1), S_OK);
    // The line has 21 characters, of which the JSON keeps the first 16, "COM1 118.000 and". The
    // third line is never set and is written as an empty string.
    const std::wstring longLine = L"COM1 118.000 and more";
    // The accented character comes out as UTF-8 bytes, and the quotes are escaped with
    // backslashes.
    const std::wstring quoted = L"caf\u00e9 \"A\"";
    ASSERT_EQ(displays.SetString(text, 3, 0, static_cast<DWORD>(longLine.size()), longLine.c_str()), S_OK);
    ASSERT_EQ(displays.SetString(text, 3, 1, static_cast<DWORD>(quoted.size()), quoted.c_str()), S_OK);
    // text1 is unplugged after its content was set, yet it must still report page 3 and both
    // lines, with plugged false.
    ASSERT_TRUE(displays.Unplug("text1"));

    emulator::DisplayAction snapshot;
    snapshot.verb = emulator::DisplayVerb::Snapshot;
    // atMs 4000 and the label go into the JSON header. Ordinal 3 gives "snapshot": 3 and the "03"
    // in both file names.
    snapshot.snapshot = {4000, "all three"};
    snapshot.ordinal = 3;
    ASSERT_TRUE(WriteDisplaySnapshot(displays, snapshot, folder.wstring()));

    EXPECT_EQ(FileText(folder / L"snapshot-03-displays.json"),
              "{\"snapshot\": 3, \"label\": \"all three\", \"atMs\": 4000, \"devices\": [\n"
              "  {\"name\": \"gauge1\", \"kind\": \"gauge\", \"plugged\": true, \"serial\": \"GP-7\", \"activePage\": 8, "
              "\"image\": \"snapshot-03-gauge1.png\", \"leds\": [false, true, false, false, false, false]},\n"
              "  {\"name\": \"text1\", \"kind\": \"text\", \"plugged\": false, \"activePage\": 3, "
              "\"lines\": [\"COM1 118.000 and\", \"caf\xc3\xa9 \\\"A\\\"\", \"\"]},\n"
              "  {\"name\": \"text2\", \"kind\": \"text\", \"plugged\": true, \"activePage\": null, \"lines\": null}\n"
              "]}\n");
    // The first four bytes of every PNG file are 0x89 followed by "PNG".
    EXPECT_EQ(FileText(folder / L"snapshot-03-gauge1.png").substr(0, 4), "\x89PNG");
    EXPECT_FALSE(fs::exists(folder / L"snapshot-03-displays.json.part"));
    displays.Deinitialize();
}
