// The Windows package as a user gets it: the zip unpacked into a fresh folder of the prefix (the
// CTest fixture package.unpack), and the programs run from there with nothing of the build tree.
#include <windows.h>

#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "tests/support/message_boxes.h"
#include "tests/tool/png_pixels.h"

namespace fs = std::filesystem;

namespace {

// Pasting L"" before the build's narrow string define makes the whole literal wide.
const std::wstring kPackage = L"" NUVIK_PACKAGE_FOLDER;
// Standard error of each run and the frames drawn: beside the package, which stays as unpacked.
const std::wstring kRuns = kPackage + L"-runs";
// Captions the program gives its four targets, in the order -u reports them.
const std::wstring kStoreName = L"Korvane Microsoft Flight Simulator Plugin";
const std::wstring kSteamName = L"Korvane Microsoft Flight Simulator Plugin Steam";
const std::wstring kStore2024Name = L"Korvane Microsoft Flight Simulator 2024 Plugin";
const std::wstring kSteam2024Name = L"Korvane Microsoft Flight Simulator 2024 Plugin Steam";
// Upper bound for one program run, after which the run is ended.
constexpr DWORD kTimeoutMs = 60000;

// Each character is widened as it is, so only ASCII paths come through intact; e.g. "/src/x"
// becomes Z:\src\x.
std::wstring WinePath(const char* unixPath) {
    std::wstring path = L"Z:";
    for (const char* c = unixPath; *c; ++c) path += (*c == '/') ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

std::string ReadAll(const std::wstring& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream file{fs::path(path), std::ios::binary};
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::wstring KnownFolder(int csidl) {
    wchar_t buffer[MAX_PATH] = {};
    // An empty path comes back when the folder cannot be found.
    return SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer) == S_OK ? buffer : L"";
}

struct Box {
    std::wstring caption;
    std::wstring text;
    // Defaulted equality lets whole vectors of boxes be compared in one assertion.
    bool operator==(const Box&) const = default;
};

// Lets gtest print a box in failure messages, narrowing the wide strings through fs::path.
std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "[" << fs::path(box.caption).string() << "] " << fs::path(box.text).string();
}

struct ProgramRun {
    // Stays STILL_ACTIVE when the program could not be started or had to be ended, since the exit
    // code is read only after the program ends by itself.
    DWORD exitCode = STILL_ACTIVE;
    std::vector<Box> boxes;
    std::string err;
};

// Runs a program of the package from the package's folder, answers its message boxes and keeps
// what it wrote to standard error.
ProgramRun RunFromPackage(const std::wstring& program, const std::wstring& arguments) {
    // Numbers the stderr files 1, 2, 3 and on across all runs in this process, so no run
    // overwrites another's.
    static int run = 0;
    fs::create_directories(fs::path(kRuns));
    const std::wstring errPath = kRuns + L"\\stderr." + std::to_wstring(++run) + L".txt";
    // The handle is inheritable and CreateProcessW is told to inherit, so the child can write its
    // standard error into the file.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = err;
    // The program runs with the package folder as its working directory, so relative arguments
    // such as Gauges\... resolve inside the package.
    const std::wstring path = kPackage + L"\\" + program;
    std::wstring commandLine = L"\"" + path + L"\" " + arguments;
    PROCESS_INFORMATION info = {};
    ProgramRun result;
    if (err == INVALID_HANDLE_VALUE || !CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                                       CREATE_NO_WINDOW, nullptr, kPackage.c_str(), &startup, &info)) {
        ADD_FAILURE() << "cannot start " << fs::path(path).string() << " (error " << GetLastError() << ")";
        if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
        return result;
    }
    // The parent's copy of the file handle is closed at once; the child holds its own, so the file
    // is complete once the child ends and can be read below.
    CloseHandle(err);
    const ULONGLONG deadline = GetTickCount64() + kTimeoutMs;
    // While the process runs and the deadline has not passed, any box it shows is answered and
    // recorded in the order the boxes appear.
    while (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT && GetTickCount64() < deadline) {
        if (const auto box = AnswerMessageBox(info.dwProcessId, 100)) result.boxes.push_back({box->caption, box->text});
    }
    // The loop stops either when the process ends or at the deadline, so the process is checked
    // again to tell which.
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) {
        GetExitCodeProcess(info.hProcess, &result.exitCode);
    } else {
        TerminateProcess(info.hProcess, 99);
        ADD_FAILURE() << "the program did not end";
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    result.err = ReadAll(errPath);
    return result;
}

// Every file below the folder, as relative paths with backslashes.
std::set<std::wstring> FilesBelow(const std::wstring& folder) {
    std::set<std::wstring> files;
    for (const auto& item : fs::recursive_directory_iterator(fs::path(folder))) {
        if (item.is_regular_file()) files.insert(fs::relative(item.path(), fs::path(folder)).wstring());
    }
    return files;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    // Searching again from at + 1 counts overlapping matches, e.g. "aa" twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

bool SamePixels(const std::wstring& actualPath, const std::wstring& expectedPath) {
    PngPixels actual, expected;
    // False when either image cannot be read or when their sizes or pixel bytes differ.
    return ReadPngPixels(actualPath, actual) && ReadPngPixels(expectedPath, expected) &&
           actual.width == expected.width && actual.height == expected.height && actual.bgr == expected.bgr;
}

}  // namespace

TEST(package, HoldsWhatAUserNeedsAndNoEmulator) {
    const std::set<std::wstring> expected = {
        L"NuvikFlightSimX.exe",
        L"NuvikGaugeTool.exe",
        L"DebugGauge\\Airspeed_Background.bmp",
        L"DebugGauge\\Airspeed_INHG.bmp",
        L"DebugGauge\\Airspeed_Knob.bmp",
        L"DebugGauge\\Airspeed_Needle.bmp",
        L"DebugGauge\\Airspeed_TAS.bmp",
        L"Gauges\\airspeed-newer\\Airspeed.xml",
        L"Gauges\\airspeed-newer\\Airspeed_Background.bmp",
        L"Gauges\\airspeed-newer\\Airspeed_INHG.bmp",
        L"Gauges\\airspeed-newer\\Airspeed_Knob.bmp",
        L"Gauges\\airspeed-newer\\Airspeed_Needle.bmp",
        L"Gauges\\airspeed-newer\\Airspeed_TAS.bmp",
        L"Gauges\\avionics-switch\\Switch.xml",
        L"Gauges\\avionics-switch\\Switch_Lamp.bmp",
        L"Gauges\\avionics-switch\\Switch_Lever.bmp",
        L"Gauges\\avionics-switch\\Switch_Plate.bmp",
        L"Gauges\\ground-speed-fsx\\GroundSpeed.xml",
        L"Gauges\\ground-speed-fsx\\GroundSpeed_Background.bmp",
        L"Gauges\\ground-speed-fsx\\GroundSpeed_Needle.bmp",
        L"Gauges\\sample-gauge.cab",
        L"PluginPages.xml",
        L"TesraProgramming.xml",
        L"Profiles\\Nuvik-Light.xml",
        L"Profiles\\Nuvik-Skyliner.xml",
        L"LICENSE",
        L"README.txt",
        L"docs\\installing.md",
        L"docs\\configuring.md",
        L"docs\\gauges.md",
        L"docs\\profiles.md",
        L"docs\\troubleshooting.md",
    };
    // Set equality fails on an extra file as well as on a missing one.
    EXPECT_EQ(FilesBelow(kPackage), expected);
}

// -i, -p and -u of the unpacked program on a machine with only the 2024 edition, from Steam:
// registered without -f, and no simconnect.ini written.
TEST(package, InstallsFromCleanFolder) {
    const std::wstring local = KnownFolder(CSIDL_LOCAL_APPDATA);
    const std::wstring roaming = KnownFolder(CSIDL_APPDATA);
    // All four configuration folders are removed so that only the one recreated below exists.
    const std::wstring folders[] = {local + L"\\Packages\\Microsoft.FlightSimulator_8wekyb3d8bbwe",
                                    roaming + L"\\Microsoft Flight Simulator",
                                    local + L"\\Packages\\Microsoft.Limitless_8wekyb3d8bbwe",
                                    roaming + L"\\Microsoft Flight Simulator 2024"};
    std::error_code error;
    for (const std::wstring& folder : folders) fs::remove_all(fs::path(folder), error);
    const std::wstring steam2024 = folders[3];
    fs::create_directories(fs::path(steam2024));
    const std::wstring exeXml = steam2024 + L"\\exe.xml";
    // The exact <Path> element expected in exe.xml, naming the unpacked program; it must appear
    // once after install and not at all after uninstall.
    const std::string entry = "<Path>" + fs::path(kPackage + L"\\NuvikFlightSimX.exe").string() + "</Path>";

    const ProgramRun install = RunFromPackage(L"NuvikFlightSimX.exe", L"-i");
    // Install reports through four boxes and exit code 1; only the last, for the edition present,
    // is checked.
    EXPECT_EQ(install.exitCode, 1u);
    ASSERT_EQ(install.boxes.size(), 4u);
    EXPECT_EQ(install.boxes[3], (Box{kSteam2024Name, L"Install successful"}));
    EXPECT_EQ(Count(ReadAll(exeXml), entry), 1u) << ReadAll(exeXml);
    EXPECT_FALSE(fs::exists(fs::path(steam2024 + L"\\simconnect.ini")));

    // -p reports every target in one box, each with its Installed line.
    const ProgramRun status = RunFromPackage(L"NuvikFlightSimX.exe", L"-p");
    ASSERT_EQ(status.boxes.size(), 1u);
    EXPECT_EQ(status.boxes[0].caption, L"NuvikFlightSimX");
    EXPECT_NE(status.boxes[0].text.find(L"Name: " + kSteam2024Name + L"\nInstalled: Yes\n"), std::wstring::npos)
        << status.boxes[0];
    EXPECT_NE(status.boxes[0].text.find(L"Name: " + kSteamName + L"\nInstalled: No\n"), std::wstring::npos)
        << status.boxes[0];

    const ProgramRun uninstall = RunFromPackage(L"NuvikFlightSimX.exe", L"-u");
    EXPECT_EQ(uninstall.boxes, (std::vector<Box>{{kStoreName, L"Plugin was not installed"},
                                                 {kSteamName, L"Plugin was not installed"},
                                                 {kStore2024Name, L"Plugin was not installed"},
                                                 {kSteam2024Name, L"Uninstall successful"}}));
    EXPECT_EQ(Count(ReadAll(exeXml), entry), 0u) << ReadAll(exeXml);

    // The recreated folder is removed again so the next run of this test begins from the same
    // state.
    fs::remove_all(fs::path(steam2024), error);
}

// The gauge tool draws the packaged sample gauge, and the built-in one from the packaged
// DebugGauge images, as the reviewed frames show them.
TEST(package, GaugeToolRendersFromThePackage) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // Expected frames come from the source tree, reached through its Z: path.
    const std::wstring frames = WinePath(NUVIK_SOURCE_DIR) + L"\\tests\\fixtures\\frames";
    const std::wstring out = kRuns;
    std::error_code error;
    fs::remove(fs::path(out + L"\\newer.png"), error);  // a frame of an earlier run proves nothing
    fs::remove(fs::path(out + L"\\built-in.png"), error);

    // The gauge path is relative to the package folder; three variables are set and two presses
    // applied before the frame is written.
    const ProgramRun sample = RunFromPackage(
        L"NuvikGaugeTool.exe", L"render Gauges\\airspeed-newer\\Airspeed.xml \"" + out +
                                   L"\\newer.png\" --set \"A:Airspeed indicated,knots=150\" "
                                   L"--set \"A:Kohlsman setting hg,inHg=30.05\" --set \"A:Electrical master "
                                   L"battery,bool=1\" --press down --press down");
    EXPECT_EQ(sample.exitCode, 0u) << sample.err;
    EXPECT_TRUE(SamePixels(out + L"\\newer.png", frames + L"\\newer_150_knots_30_05_inhg.png"));

    // A gauge file that does not exist makes the tool exit with 1, yet it still writes a frame
    // drawn from the packaged DebugGauge images.
    const ProgramRun builtIn = RunFromPackage(L"NuvikGaugeTool.exe", L"render no-such-gauge.xml \"" + out +
                                                                         L"\\built-in.png\"");
    EXPECT_EQ(builtIn.exitCode, 1u) << builtIn.err;
    EXPECT_TRUE(SamePixels(out + L"\\built-in.png", frames + L"\\debug_at_rest.png"));
    CoUninitialize();
}
