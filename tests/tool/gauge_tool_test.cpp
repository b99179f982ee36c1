// The gauge tool as authors run it: frames of the built-in gauge and of the sample gauges of
// both formats compared pixel for pixel with reviewed frames, the eval command's output, and
// the exit codes. Set NUVIK_UPDATE_FRAMES=1 to write new reference frames after changing the art
// (then look at every one of them before committing).
#include <windows.h>

#include <gtest/gtest.h>
#include <objbase.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tool/png_pixels.h"

namespace fs = std::filesystem;

namespace {

std::wstring WinePath(const char* unixPath) {
    std::wstring path = L"Z:";
    for (const char* c = unixPath; *c; ++c) path += (*c == '/') ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

const std::wstring kBuild = WinePath(NUVIK_BUILD_DIR);
const std::wstring kFrames = WinePath(NUVIK_SOURCE_DIR) + L"\\tests\\fixtures\\frames";
const std::wstring kFixtures = WinePath(NUVIK_SOURCE_DIR) + L"\\tests\\tool\\fixtures";

std::string ReadAll(const std::wstring& path) {
    std::ifstream file{fs::path(path), std::ios::binary};
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct ToolRun {
    DWORD exitCode = DWORD(-1);
    std::string out;
    std::string err;
};

// The running test's own folder.
std::wstring Folder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return kBuild + L"\\tool-tests\\" + fs::path(test->name()).wstring();
}

// Runs the tool from the build folder with its output in files of the test's own folder.
ToolRun RunTool(const std::wstring& arguments) {
    const std::wstring folder = Folder();
    fs::create_directories(folder);
    // Files of their own for each run: Wine may close an ended child's handles a moment late.
    static int run = 0;
    const std::wstring number = std::to_wstring(++run);
    const std::wstring outPath = folder + L"\\stdout." + number + L".txt";
    const std::wstring errPath = folder + L"\\stderr." + number + L".txt";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out;
    startup.hStdError = err;
    const std::wstring program = kBuild + L"\\NuvikGaugeTool.exe";
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    PROCESS_INFORMATION info = {};
    ToolRun result;
    if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot make the output files";
    } else if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                       folder.c_str(), &startup, &info)) {
        if (WaitForSingleObject(info.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &result.exitCode);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

// Differing pixels between two frames, and where the first one is.
std::string CompareFrames(const std::wstring& actualPath, const std::wstring& expectedPath) {
    PngPixels actual, expected;
    if (!ReadPngPixels(actualPath, actual)) return "the tool's frame cannot be read";
    if (!ReadPngPixels(expectedPath, expected)) return "the reference frame cannot be read";
    if (actual.width != expected.width || actual.height != expected.height) return "the sizes differ";
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < actual.bgr.size(); i += 3) {
        if (actual.bgr[i] != expected.bgr[i] || actual.bgr[i + 1] != expected.bgr[i + 1] ||
            actual.bgr[i + 2] != expected.bgr[i + 2]) {
            if (differing++ == 0) first = i / 3;
        }
    }
    if (differing == 0) return "";
    std::ostringstream text;
    text << differing << " pixels differ, the first at (" << first % size_t(actual.width) << ", "
         << first / size_t(actual.width) << ")";
    return text.str();
}

}  // namespace

class GaugeTool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(GaugeTool, FramesMatchTheReviewedOnes) {
    const std::wstring examples = kBuild + L"\\examples";
    const struct {
        const wchar_t* frame;
        std::wstring gauge;
        const wchar_t* options;
    } cases[] = {
        // The built-in gauge at rest, then with the airspeed on the scale's points and between
        // them, G:Var1 stepped both ways by the soft buttons and set directly.
        {L"debug_at_rest", L"no-such-gauge.xml", L""},
        {L"debug_120_knots_var1_10",
         L"no-such-gauge.xml",
         L"--set \"A:Airspeed select indicated or true,knots=120\" --set G:Var1=10"},
        {L"debug_300_knots_up_5", L"no-such-gauge.xml",
         L"--set \"A:Airspeed select indicated or true,knots=300\" --press up --press up --press up --press up "
         L"--press up"},
        {L"debug_45_knots_down_40", L"no-such-gauge.xml",
         L"--set \"A:Airspeed select indicated or true,knots=45\" --set G:Var1=20 --press down --press down "
         L"--press down --press down --press down --press down --press down --press down --press down --press down "
         L"--press down --press down --press down"},
        {L"older_95_knots_knob_minus_12", examples + L"\\airspeed-older\\Airspeed.xml",
         L"--set \"A:Airspeed indicated,knots=95\" --set L:Knob=-10 --press up --press up"},
        {L"newer_150_knots_30_05_inhg", examples + L"\\airspeed-newer\\Airspeed.xml",
         L"--set \"A:Airspeed indicated,knots=150\" --set \"A:Kohlsman setting hg,inHg=30.05\" "
         L"--set \"A:Electrical master battery,bool=1\" --press down --press down"},
        {L"newer_battery_off", examples + L"\\airspeed-newer\\Airspeed.xml",
         L"--set \"A:Airspeed indicated,knots=150\" --set \"A:Kohlsman setting hg,inHg=29.8\""},
        // Text in the simulator's dialect: a value with its format, and each branch of a condition.
        {L"fsx_ground_speed_8_armed", examples + L"\\ground-speed-fsx\\GroundSpeed.xml",
         L"--dialect fsx --set \"A:GPS GROUND SPEED,knots=7.6\" --set L:Arm=1"},
        {L"fsx_ground_speed_246_safe", examples + L"\\ground-speed-fsx\\GroundSpeed.xml",
         L"--dialect fsx --set \"A:GPS GROUND SPEED,knots=245.5\""},
    };
    const bool update = GetEnvironmentVariableW(L"NUVIK_UPDATE_FRAMES", nullptr, 0) != 0;
    for (const auto& c : cases) {
        const std::wstring output = Folder() + L"\\" + c.frame + L".png";
        const ToolRun run = RunTool(L"render \"" + c.gauge + L"\" \"" + output + L"\" " + c.options);
        const DWORD expectedExit = c.gauge.find(L"no-such") == std::wstring::npos ? 0 : 1;
        EXPECT_EQ(run.exitCode, expectedExit) << run.err;
        const std::wstring reference = kFrames + L"\\" + c.frame + L".png";
        if (update) fs::copy_file(output, reference, fs::copy_options::overwrite_existing);
        EXPECT_EQ(CompareFrames(output, reference), "") << fs::path(c.frame).string();
    }
}

// Whatever keeps a file from being drawn as written, the author gets the built-in gauge exactly
// as it is drawn with no file at all: nothing the file did say (ImageSizes here) may move it.
TEST_F(GaugeTool, AGaugeThatCannotBeLoadedDrawsTheBuiltInOneUnmoved) {
    for (const std::wstring& gauge : {std::wstring(L"missing.xml"), kFixtures + L"\\wrong-root.xml",
                                      kFixtures + L"\\sizes-without-element.xml"}) {
        const std::wstring output = Folder() + L"\\" + fs::path(gauge).stem().wstring() + L".png";
        const ToolRun run = RunTool(L"render \"" + gauge + L"\" \"" + output + L"\"");
        EXPECT_EQ(run.exitCode, 1u) << run.err;
        EXPECT_NE(run.err.find("the built-in gauge is drawn in its place"), std::string::npos) << run.err;
        EXPECT_EQ(CompareFrames(output, kFrames + L"\\debug_at_rest.png"), "") << fs::path(gauge).string();
    }
}

// What an author sees when a gauge or an expression is not what it should be: the exit code, the
// words on standard error that say what and where, and whether a frame was written all the same.
TEST_F(GaugeTool, ProblemsAreNamedOnStandardError) {
    const struct {
        std::wstring arguments;  // OUT stands for the frame's path
        DWORD exitCode;
        std::vector<std::string> err;  // each must appear
        bool framed;
    } cases[] = {
        {L"render missing.xml OUT", 1, {"cannot read missing.xml", "built-in gauge is drawn in its place"}, true},
        {L"render malformed.xml OUT", 1, {"malformed.xml: line 4", "not well-formed XML", "in its place"}, true},
        {L"render not-xml.xml OUT", 1, {"not-xml.xml: line 1", "not well-formed XML", "in its place"}, true},
        {L"render wrong-root.xml OUT", 1, {"wrong-root.xml: the root element is <Panel>", "in its place"}, true},
        {L"render sizes-without-element.xml OUT",
         1,
         {"sizes-without-element.xml: the gauge has no element", "in its place", "warning: cannot load image ",
          "1024\\Background.bmp"},
         true},
        {L"render foreign-element.xml OUT",
         1,
         {"foreign-element.xml: <Gauge> holds <Comment>", "drawn after the gauge's own elements"},
         true},
        {L"render missing-images.xml OUT",
         1,
         {"warning: cannot load image ", "1024\\Background.bmp\n", "warning: cannot load image ",
          "1024\\Needle.bmp\n"},
         true},
        {L"eval \"1 2 plus\"", 1, {"unknown token 'plus' at character 5"}, false},
        {L"eval \"(A:Altitude,feet 2 +\"", 1, {"'(' at character 1 is never closed"}, false},
        {L"eval \"1 if{ 2 }} 3\"", 1, {"'}' at character 10 closes nothing"}, false},
        {L"eval \"4 (&gt;L:) 5\"", 0, {"refers to a local with no name"}, false},
    };
    // The tool runs in the test's folder and is given the fixtures by name, as an author would.
    fs::remove_all(Folder());  // copy_file cannot be trusted to overwrite under this runtime
    fs::create_directories(Folder());
    for (const auto& fixture : fs::directory_iterator(fs::path(kFixtures))) {
        fs::copy_file(fixture.path(), fs::path(Folder()) / fixture.path().filename());
    }
    for (const auto& c : cases) {
        std::wstring arguments = c.arguments;
        const size_t out = arguments.find(L"OUT");
        if (out != std::wstring::npos) arguments.replace(out, 3, L"frame.png");
        fs::remove(Folder() + L"\\frame.png");
        const ToolRun run = RunTool(arguments);
        const std::string label = fs::path(c.arguments).string();
        EXPECT_EQ(run.exitCode, c.exitCode) << label << "\n" << run.err;
        for (const std::string& words : c.err) {
            EXPECT_NE(run.err.find(words), std::string::npos) << label << ": " << words << "\n" << run.err;
        }
        EXPECT_EQ(run.err.find("pvInitParams"), std::string::npos) << run.err;  // the add-on's trace is not for authors
        EXPECT_EQ(fs::exists(Folder() + L"\\frame.png"), c.framed) << label;
    }
}

TEST_F(GaugeTool, AnOutputThatCannotBeWrittenFailsAndLeavesWhatWasThere) {
    fs::create_directories(Folder() + L"\\frame.png");  // a folder where the file should go
    const ToolRun folder = RunTool(L"render missing.xml frame.png");
    EXPECT_EQ(folder.exitCode, 1u);
    EXPECT_NE(folder.err.find("cannot write frame.png"), std::string::npos) << folder.err;
    EXPECT_TRUE(fs::is_directory(Folder() + L"\\frame.png"));
    EXPECT_FALSE(fs::exists(Folder() + L"\\frame.png.partial"));

    const ToolRun noFolder = RunTool(L"render missing.xml no-such-folder\\frame.png");
    EXPECT_EQ(noFolder.exitCode, 1u);
}

TEST_F(GaugeTool, EvalPrintsTheResultAndTheLocalsItLeft) {
    const struct {
        const wchar_t* arguments;
        const char* out;
    } cases[] = {
        {L"eval \"(A:Airspeed indicated,knots) 2 * d (&gt;L:Twice)\" --set \"A:Airspeed indicated,knots=21.5\" "
         L"--set L:Zero=3",
         "43\nTwice=43\nZero=3\n"},
        {L"eval \"1 3 /\"", "0.333333343\n"},
        {L"eval \"(G:Var1) 1 - 30 /-/ max d (&gt;G:Var1)\" --set G:Var1=-30", "-30\nVar1=-30\n"},
        {L"eval \"(A:Heading,degrees)\" --set \"A:Altitude,feet=100\"", "0\n"},
        {L"eval \"\"", "0\n"},
        // A local without a name is left out: "=4" would read as no name at all.
        {L"eval \"4 (&gt;L:) 5 (&gt;L:Five)\"", "5\nFive=5\n"},
        // Local names leave the tool in UTF-8.
        {L"eval \"1 (&gt;L:\u00c9t\u00e9)\"", "1\n\xc3\x89t\xc3\xa9=1\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_EQ(run.out, c.out) << fs::path(c.arguments).string();
    }
    // A simulator value the expression does not read goes nowhere, and the tool says so.
    EXPECT_NE(RunTool(L"eval 1 --set \"A:Altitude,feet=100\"").err.find("reads no A:Altitude,feet"), std::string::npos);
}

TEST_F(GaugeTool, BadArgumentsGiveOneUsageLine) {
    for (const wchar_t* arguments : {L"", L"draw g.xml o.png", L"render g.xml", L"eval 1 --set Var1=2",
                                     L"render g.xml o.png --press select", L"eval 1 --set G:Var1=abc"}) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2u) << fs::path(arguments).string();
        EXPECT_EQ(run.out, "");
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find("usage: NuvikGaugeTool render GAUGE.xml OUT.png"), std::string::npos);
    }
}
