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
#include <string>
#include <vector>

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

// The lines of a stream, each without its line break.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// A gauge of the newer format in the test's folder, its fourth line inside its one element.
void WriteGauge(const std::wstring& name, const std::string& fourthLine) {
    std::ofstream file{fs::path(Folder() + L"\\" + name), std::ios::binary};
    file << "<SimBase.Document>\n<SimGauge.Gauge>\n<Element>\n" << fourthLine
         << "\n</Element>\n</SimGauge.Gauge>\n</SimBase.Document>\n";
}

// Copies the fixtures into the test's folder: the tool is given them by name, as an author would.
void CopyFixtures() {
    fs::remove_all(Folder());  // copy_file cannot be trusted to overwrite under this runtime
    fs::create_directories(Folder());
    for (const auto& fixture : fs::directory_iterator(fs::path(kFixtures))) {
        if (!fixture.is_regular_file()) continue;  // the gauges of the simulator's dialect have art of their own
        fs::copy_file(fixture.path(), fs::path(Folder()) / fixture.path().filename());
    }
}

}  // namespace

class GaugeTool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(GaugeTool, FramesMatchTheReviewedOnes) {
    const std::wstring examples = kBuild + L"\\examples";
    const std::wstring fsx = kBuild + L"\\fsx-gauges";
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
        // The sample airspeed gauges, with art of their own: never the built-in gauge's. The frames
        // at 120 knots are also the ones the add-on shows with the sample configuration.
        {L"older_120_knots", examples + L"\\airspeed-older\\Airspeed.xml", L"--set \"A:Airspeed indicated,knots=120\""},
        {L"newer_120_knots_29_92_inhg", examples + L"\\airspeed-newer\\Airspeed.xml",
         L"--set \"A:Airspeed indicated,knots=120\" --set \"A:Kohlsman setting hg,inHg=29.92\" "
         L"--set \"A:Electrical master battery,bool=1\""},
        {L"older_95_knots_knob_minus_12", examples + L"\\airspeed-older\\Airspeed.xml",
         L"--set \"A:Airspeed indicated,knots=95\" --set L:Knob=-10 --press up --press up"},
        {L"newer_150_knots_30_05_inhg", examples + L"\\airspeed-newer\\Airspeed.xml",
         L"--set \"A:Airspeed indicated,knots=150\" --set \"A:Kohlsman setting hg,inHg=30.05\" "
         L"--set \"A:Electrical master battery,bool=1\" --press down --press down"},
        {L"newer_battery_off", examples + L"\\airspeed-newer\\Airspeed.xml",
         L"--set \"A:Airspeed indicated,knots=150\" --set \"A:Kohlsman setting hg,inHg=29.8\""},
        // The sample switch in the simulator's dialect: the lever down at OFF and no lamp, then up
        // at ON with the green lamp lit.
        {L"switch_off", examples + L"\\avionics-switch\\Switch.xml", L"--dialect fsx"},
        {L"switch_on", examples + L"\\avionics-switch\\Switch.xml",
         L"--dialect fsx --set \"A:AVIONICS MASTER SWITCH,bool=1\""},
        // Gauges written for the simulator, read in its dialect.
        // The older-format airspeed (art found in "640"): the needle, drawn pointing east, aims
        // by its table of points at 95 knots, between 80 and 130; the knob stepped up twice to -12
        // turns the TAS ring and the knob anticlockwise and slides the pressure scale to its left end.
        {L"fsx_older_95_knots_knob_minus_12", fsx + L"\\airspeed-older\\airspeed-older.xml",
         L"--dialect fsx --set \"A:Airspeed indicated,knots=95\" --set L:Knob=-10 --press up --press up"},
        // Below 40 knots the needle rests on 0 (its script's if{ els{), pointing straight up.
        {L"fsx_older_30_knots", fsx + L"\\airspeed-older\\airspeed-older.xml",
         L"--dialect fsx --set \"A:Airspeed indicated,knots=30\""},
        // The newer-format airspeed: needle at 150 knots on the bus, the pressure scale at 30.05,
        // the TAS ring turned 10 degrees clockwise.
        {L"fsx_newer_150_knots_30_05_inhg", fsx + L"\\airspeed-newer\\airspeed-newer.xml",
         L"--dialect fsx --set \"A:Airspeed indicated,knots=150\" --set \"A:Kohlsman setting hg,inHg=30.05\" "
         L"--set \"A:Electrical main bus voltage,volts=28\" --press down"},
        // Past the table's end the needle holds its last entry (260 knots); shown by the lamp test
        // with the bus dead.
        {L"fsx_newer_300_knots_lamp_test", fsx + L"\\airspeed-newer\\airspeed-newer.xml",
         L"--dialect fsx --set \"A:Airspeed indicated,knots=300\" --set \"L:Lamp test,bool=1\""},
        // A bus below 22.5 volts hides the needle.
        {L"fsx_newer_bus_low", fsx + L"\\airspeed-newer\\airspeed-newer.xml",
         L"--dialect fsx --set \"A:Airspeed indicated,knots=150\" --set \"A:Electrical main bus voltage,volts=22.4\""},
        // Nested elements and a Select: mode 1 shows the knob in the window, mode 2 the needle,
        // mode 3 nothing there; the inner knob turns 45 degrees a mode; power off hides them all.
        {L"fsx_mode_selector_mode_1", fsx + L"\\mode-selector\\mode-selector.xml",
         L"--dialect fsx --set L:Power=1 --set L:Mode=1"},
        {L"fsx_mode_selector_mode_2", fsx + L"\\mode-selector\\mode-selector.xml",
         L"--dialect fsx --set L:Power=1 --set L:Mode=2"},
        {L"fsx_mode_selector_mode_3", fsx + L"\\mode-selector\\mode-selector.xml",
         L"--dialect fsx --set L:Power=1 --set L:Mode=3"},
        {L"fsx_mode_selector_power_off", fsx + L"\\mode-selector\\mode-selector.xml",
         L"--dialect fsx --set L:Power=0 --set L:Mode=2"},
        // No background, a 200 x 160 Size: the minute hand straight up at 0 minutes, down and to
        // the right at 20.
        {L"fsx_clock_0_minutes", fsx + L"\\clock-on-size\\clock-on-size.xml", L"--dialect fsx"},
        {L"fsx_clock_20_minutes", fsx + L"\\clock-on-size\\clock-on-size.xml", L"--dialect fsx --set L:Minutes=20"},
        // Images turn clockwise from the way they are drawn, whatever PointsTo says. A needle drawn
        // pointing east-south-east with PointsTo WEST: on the 2 at the bottom (an entry), on the
        // short tick between 6 and 7 (between entries), on the 8 at the top.
        {L"fsx_egt_200_celsius", fsx + L"\\exhaust-temperature\\exhaust-temperature.xml",
         L"--dialect fsx --set L:Egt=200"},
        {L"fsx_egt_650_celsius", fsx + L"\\exhaust-temperature\\exhaust-temperature.xml",
         L"--dialect fsx --set L:Egt=650"},
        {L"fsx_egt_800_celsius", fsx + L"\\exhaust-temperature\\exhaust-temperature.xml",
         L"--dialect fsx --set L:Egt=800"},
        // An older-format needle drawn pointing west with a table of degrees (PointsTo West): on UP
        // at the left, on the short tick between 20 and 30, on 40 at the right.
        {L"fsx_flaps_up", fsx + L"\\flaps-older\\flaps-older.xml", L"--dialect fsx"},
        {L"fsx_flaps_25", fsx + L"\\flaps-older\\flaps-older.xml", L"--dialect fsx --set L:Flaps=25"},
        {L"fsx_flaps_40", fsx + L"\\flaps-older\\flaps-older.xml", L"--dialect fsx --set L:Flaps=40"},
        // A card drawn north up without PointsTo, under the lubber mark: N, then E, then 24.
        {L"fsx_compass_heading_0", fsx + L"\\compass-card\\compass-card.xml", L"--dialect fsx"},
        {L"fsx_compass_heading_90", fsx + L"\\compass-card\\compass-card.xml",
         L"--dialect fsx --set \"A:Plane heading degrees magnetic,degrees=90\""},
        {L"fsx_compass_heading_240", fsx + L"\\compass-card\\compass-card.xml",
         L"--dialect fsx --set \"A:Plane heading degrees magnetic,degrees=240\""},
        // A table whose entries carry FloatPosition 0,0 beside their degrees: on 0 upper left, on
        // the short tick between 20 and 30, on 40 upper right.
        {L"fsx_fuel_0_gallons", fsx + L"\\fuel-quantity\\fuel-quantity.xml", L"--dialect fsx"},
        {L"fsx_fuel_25_gallons", fsx + L"\\fuel-quantity\\fuel-quantity.xml", L"--dialect fsx --set L:Fuel=25"},
        {L"fsx_fuel_40_gallons", fsx + L"\\fuel-quantity\\fuel-quantity.xml", L"--dialect fsx --set L:Fuel=40"},
        // A compass card drawn north-up turns anticlockwise by the heading, and the course needle
        // nested in it turns with it, then by the course: heading 0 (N at the lubber mark, the
        // needle on E), heading 90 (E at the top, the needle up on it), heading 45 (the lubber
        // mark between 3 and 6, the needle down and to the right on S).
        {L"fsx_course_card_heading_0_course_90", fsx + L"\\course-card\\course-card.xml",
         L"--dialect fsx --set \"A:PLANE HEADING DEGREES MAGNETIC,degrees=0\" --set L:Course=90"},
        {L"fsx_course_card_heading_90_course_90", fsx + L"\\course-card\\course-card.xml",
         L"--dialect fsx --set \"A:PLANE HEADING DEGREES MAGNETIC,degrees=90\" --set L:Course=90"},
        {L"fsx_course_card_heading_45_course_180", fsx + L"\\course-card\\course-card.xml",
         L"--dialect fsx --set \"A:PLANE HEADING DEGREES MAGNETIC,degrees=45\" --set L:Course=180"},
        // An altitude tape sliding inside its mask's window, nested with its readout in an element
        // placed at the window: 0 between the index marks (-100 in red below), 515 a little above
        // 500, 1250 halfway between 1200 and 1300; the readout says the same.
        {L"fsx_altitude_tape_0_feet", fsx + L"\\altitude-tape\\altitude-tape.xml",
         L"--dialect fsx --set \"A:Indicated Altitude,feet=0\""},
        {L"fsx_altitude_tape_515_feet", fsx + L"\\altitude-tape\\altitude-tape.xml",
         L"--dialect fsx --set \"A:Indicated Altitude,feet=515\""},
        {L"fsx_altitude_tape_1250_feet", fsx + L"\\altitude-tape\\altitude-tape.xml",
         L"--dialect fsx --set \"A:Indicated Altitude,feet=1250\""},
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
        if (update) {  // copy_file cannot be trusted to overwrite under this runtime
            fs::remove(reference);
            fs::copy_file(output, reference);
        }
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

// A gauge that would take more memory than a gauge may is refused whole, with its reason, and the
// built-in gauge is drawn: sixty text boxes of 4096 x 4096 (each kept at most at the frame's
// size), and a file too large to be parsed at all.
TEST_F(GaugeTool, AGaugeOverItsMemoryBudgetIsRefused) {
    CopyFixtures();
    {
        std::ofstream large{fs::path(Folder() + L"\\large.xml"), std::ios::binary};
        large << "<SimBase.Document><SimGauge.Gauge><Element><Visibility>1</Visibility></Element>"
              << std::string(1100000, ' ') << "</SimGauge.Gauge></SimBase.Document>";
    }
    const struct {
        const wchar_t* gauge;
        const char* reason;
    } cases[] = {
        {L"too-much-text.xml", "too-much-text.xml: the gauge needs more than 16 MB of memory (at its text); it is not loaded"},
        {L"large.xml", "large.xml: the file is larger than 1 MB; it is not loaded"},
    };
    for (const auto& c : cases) {
        const std::wstring output = Folder() + L"\\" + fs::path(c.gauge).stem().wstring() + L".png";
        const ToolRun run = RunTool(L"render " + std::wstring(c.gauge) + L" \"" + output + L"\" --dialect fsx");
        EXPECT_EQ(run.exitCode, 1u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("the built-in gauge is drawn in its place"), std::string::npos) << run.err;
        EXPECT_EQ(CompareFrames(output, kFrames + L"\\debug_at_rest.png"), "") << c.reason;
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
        {L"eval \"1 g3 2\" --dialect fsx", 1, {"jump 'g3' at character 3 has no label ':3' to go to; it does nothing"},
         false},
    };
    CopyFixtures();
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

// What the engine passes over in silence and leaves a gauge drawn otherwise than written: render
// and check name it in either dialect, on one line with the file and the line, and exit with 1.
TEST_F(GaugeTool, BrokenScriptsAndMissingImagesAreNamedOnOneLineEach) {
    const struct {
        const char* element;  // the fourth line of the gauge
        std::vector<std::string> line;  // each must appear in the one line
    } cases[] = {
        {"<Rotation><Expression><Script>(A:Airspeed indicated,knots 1.5 * dgrd</Script></Expression></Rotation>",
         {"gauge.xml:4: rotation script: '(' at character 1 is never closed"}},
        {"<Visibility>(L:On) if{ 1}</Visibility>",
         {"gauge.xml:4: visibility script: '}' at character 13 is glued to the token before it"}},
        {"<Visibility>(L:On) if{ 1 }2</Visibility>",
         {"gauge.xml:4: visibility script: '}' at character 14 is glued to the token after it"}},
        {"<Image Name=\"Gone.bmp\"/>", {"gauge.xml:4: ", "cannot load image ", "Gone.bmp"}},
    };
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    for (const auto& c : cases) {
        WriteGauge(L"gauge.xml", c.element);
        for (const wchar_t* dialect : {L"default", L"fsx"}) {
            const std::string label = std::string(c.element) + " --dialect " + fs::path(dialect).string();
            const ToolRun render = RunTool(L"render gauge.xml frame.png --dialect " + std::wstring(dialect));
            EXPECT_EQ(render.exitCode, 1u) << label << "\n" << render.err;
            const std::vector<std::string> told = Lines(render.err);
            ASSERT_EQ(told.size(), 1u) << label << "\n" << render.err;
            const ToolRun check = RunTool(L"check gauge.xml --dialect " + std::wstring(dialect));
            EXPECT_EQ(check.exitCode, 1u) << label << "\n" << check.out;
            const std::vector<std::string> listed = Lines(check.out);
            ASSERT_EQ(listed.size(), 2u) << label << "\n" << check.out;
            EXPECT_EQ(listed[1].rfind("check: 1 not understood", 0), 0u) << label << "\n" << check.out;
            for (const std::string& words : c.line) {
                EXPECT_NE(told[0].find(words), std::string::npos) << label << ": " << words << "\n" << render.err;
                EXPECT_NE(listed[0].find(words), std::string::npos) << label << ": " << words << "\n" << check.out;
            }
        }
    }
}

// A token may carry a control character (from a file or the command line); the message quoting
// it stays one line, the character written out.
TEST_F(GaugeTool, AControlCharacterInATokenStaysOnOneLine) {
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    WriteGauge(L"gauge.xml", "<Visibility>(L:On) 1\n2 +</Visibility>");
    const struct {
        std::wstring arguments;
        bool onStandardOutput;
        const char* escaped;
    } cases[] = {
        {L"check gauge.xml", true, "unknown token '1\\n2' at character 8"},
        {L"eval \"1 a\x01\tb\"", false, "unknown token 'a\\x01\\tb' at character 3"},
        {L"\"dr\naw\"", false, "unknown command dr\\naw"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        const std::string& stream = c.onStandardOutput ? run.out : run.err;
        const std::vector<std::string> lines = Lines(stream);
        ASSERT_FALSE(lines.empty()) << c.escaped;
        EXPECT_NE(lines[0].find(c.escaped), std::string::npos) << stream;
        EXPECT_EQ(lines.size(), c.onStandardOutput ? 2u : 1u) << stream;
    }
}

// In the simulator's dialect: an older-format bitmap is looked for in several folders, and one
// found in none is still one missing image, named by its place in "1024"; a child of the gauge
// that is not drawn is named as skipped, and the gauge is drawn as written.
TEST_F(GaugeTool, WhatTheSimulatorsDialectReports) {
    const ToolRun skipped = RunTool(L"render \"" + kFixtures + L"\\foreign-element.xml\" frame.png --dialect fsx");
    EXPECT_EQ(skipped.exitCode, 1u) << skipped.err;
    EXPECT_NE(skipped.err.find("<Gauge> holds <Comment>, which is skipped"), std::string::npos) << skipped.err;
    EXPECT_EQ(skipped.err.find("built-in gauge"), std::string::npos) << skipped.err;

    const ToolRun run = RunTool(L"render \"" + kFixtures + L"\\missing-images.xml\" frame.png --dialect fsx");
    EXPECT_EQ(run.exitCode, 1u) << run.err;
    size_t warnings = 0;
    for (size_t at = run.err.find("cannot load image"); at != std::string::npos;
         at = run.err.find("cannot load image", at + 1)) {
        ++warnings;
    }
    EXPECT_EQ(warnings, 2u) << run.err;
    EXPECT_NE(run.err.find("1024\\Background.bmp\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("1024\\Needle.bmp\n"), std::string::npos) << run.err;
}

// A panel icon (a picture and a mouse area, no element) is drawn as it is in the simulator's
// dialect; only a gauge that shows nothing at all, there, gives way to the built-in gauge. The
// engine's own dialect still replaces any gauge without elements.
TEST_F(GaugeTool, InTheSimulatorsDialectOnlyAGaugeThatShowsNothingGivesWay) {
    CopyFixtures();
    const std::string icon = "<Gauge Name=\"Icon\">\n  <Image Name=\"PICTURE\"/>\n  <Mouse><Area><Cursor Type=\"Hand\"/>"
                             "<Click Event=\"PANEL_ID_TOGGLE\"/></Area></Mouse>\n</Gauge>\n";
    for (const auto& [name, picture] : {std::pair{"icon.xml", "Dial.bmp"}, std::pair{"blank.xml", "Gone.bmp"}}) {
        std::string text = icon;
        text.replace(text.find("PICTURE"), 7, picture);
        std::ofstream{fs::path(Folder()) / name, std::ios::binary} << text;
    }
    const struct {
        const wchar_t* arguments;
        DWORD exitCode;
        const char* told;  // on standard error; null for nothing
        bool builtIn;      // the frame is the built-in gauge's
    } cases[] = {
        {L"render icon.xml frame.png --dialect fsx", 0, nullptr, false},
        {L"render blank.xml frame.png --dialect fsx", 1, "blank.xml: the gauge shows nothing", true},
        {L"render icon.xml frame.png", 1, "icon.xml: the gauge has no element", true},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        const std::string label = fs::path(c.arguments).string();
        EXPECT_EQ(run.exitCode, c.exitCode) << label << "\n" << run.err;
        if (c.told) {
            EXPECT_NE(run.err.find(c.told), std::string::npos) << label << "\n" << run.err;
            EXPECT_NE(run.err.find("the built-in gauge is drawn in its place"), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "") << label;
        }
        EXPECT_EQ(CompareFrames(Folder() + L"\\frame.png", kFrames + L"\\debug_at_rest.png").empty(), c.builtIn)
            << label;
    }
}

// The check's whole standard output: a line per construct the dialect does not understand, with
// the line it stands on, and the count last; the exit code follows the count.
TEST_F(GaugeTool, CheckListsWhatTheDialectDoesNotUnderstand) {
    const struct {
        const wchar_t* arguments;
        DWORD exitCode;
        const char* out;
    } cases[] = {
        {L"check check-plain.xml", 0, "check: 0 not understood (dialect default)\n"},
        {L"check check-plain.xml --dialect fsx", 0, "check: 0 not understood (dialect fsx)\n"},
        {L"check check-simulator.xml --dialect fsx", 0, "check: 0 not understood (dialect fsx)\n"},
        {L"check check-simulator.xml", 1,
         "check-simulator.xml:3: <Size> is not read by the default dialect; it is skipped\n"
         "check-simulator.xml:12: rotation script: unknown token '0.5' at character 18; in the default dialect it "
         "is ignored\n"
         // The default dialect knows the comparison only as written "&gt;", which the XML reader has decoded.
         "check-simulator.xml:12: rotation script: unknown token '>' at character 29; in the default dialect it "
         "is ignored\n"
         "check-simulator.xml:14: <NonlinearityTable> is not read by the default dialect; it is skipped\n"
         "check-simulator.xml:25: <Element> is not read by the default dialect; it is skipped\n"
         "check: 5 not understood (dialect default)\n"},
        {L"check foreign-element.xml", 1,
         "foreign-element.xml:5: <Comment> is not read by the default dialect; the load fails and the built-in gauge "
         "is drawn (after any elements read)\n"
         "check: 1 not understood (dialect default)\n"},
        {L"check foreign-element.xml --dialect fsx", 0, "check: 0 not understood (dialect fsx)\n"},
        {L"check wrong-root.xml --dialect fsx", 1,
         "wrong-root.xml:1: <Panel> is no gauge's root (<Gauge> or <SimBase.Document>); the built-in gauge is drawn "
         "in its place\n"
         "check: 1 not understood (dialect fsx)\n"},
        {L"check missing.xml", 1,
         "missing.xml: cannot be read; the built-in gauge is drawn in its place\n"
         "check: 1 not understood (dialect default)\n"},
    };
    CopyFixtures();
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << fs::path(c.arguments).string() << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << fs::path(c.arguments).string();
    }
    // The sample gauges are read as written in either dialect.
    for (const wchar_t* gauge : {L"airspeed-older", L"airspeed-newer"}) {
        for (const wchar_t* dialect : {L"default", L"fsx"}) {
            const ToolRun run = RunTool(L"check \"" + kBuild + L"\\examples\\" + gauge + L"\\Airspeed.xml\" --dialect " +
                                        dialect);
            EXPECT_EQ(run.exitCode, 0u) << fs::path(gauge).string() << "\n" << run.out;
            EXPECT_EQ(run.out.find("check: 0 not understood"), 0u) << run.out;
        }
    }
    // Our gauges written for the simulator use only what its dialect reads, so the check and the
    // reader agree on every construct they hold.
    const std::wstring fsx = kBuild + L"\\fsx-gauges\\";
    for (const std::wstring& gauge :
         {kBuild + L"\\examples\\avionics-switch\\Switch.xml", kBuild + L"\\examples\\ground-speed-fsx\\GroundSpeed.xml",
          fsx + L"airspeed-older\\airspeed-older.xml", fsx + L"airspeed-newer\\airspeed-newer.xml",
          fsx + L"mode-selector\\mode-selector.xml", fsx + L"clock-on-size\\clock-on-size.xml",
          fsx + L"exhaust-temperature\\exhaust-temperature.xml", fsx + L"flaps-older\\flaps-older.xml",
          fsx + L"compass-card\\compass-card.xml", fsx + L"fuel-quantity\\fuel-quantity.xml",
          fsx + L"course-card\\course-card.xml", fsx + L"altitude-tape\\altitude-tape.xml"}) {
        const ToolRun run = RunTool(L"check \"" + gauge + L"\" --dialect fsx");
        EXPECT_EQ(run.exitCode, 0u) << fs::path(gauge).string() << "\n" << run.out;
        EXPECT_EQ(run.out, "check: 0 not understood (dialect fsx)\n") << fs::path(gauge).string();
    }
    // Where the reader stopped in a file that is not well-formed XML.
    const ToolRun malformed = RunTool(L"check malformed.xml");
    EXPECT_EQ(malformed.exitCode, 1u);
    EXPECT_EQ(malformed.out.rfind("malformed.xml:4: not well-formed XML", 0), 0u) << malformed.out;
    EXPECT_NE(malformed.out.find("\ncheck: 1 not understood (dialect default)\n"), std::string::npos) << malformed.out;
}

// The profile check: one line per finding with its line, one closing line, and the exit code a
// script can act on; the shipped sample reads clean.
TEST_F(GaugeTool, ProfileListsWhatAProfileDoesNotUseAsWritten) {
    CopyFixtures();
    const ToolRun clean = RunTool(L"profile profile-clean.xml");
    EXPECT_EQ(clean.exitCode, 0u) << clean.out;
    EXPECT_EQ(clean.out, "profile: 0 findings\n");
    EXPECT_EQ(clean.err, "");

    const ToolRun findings = RunTool(L"profile profile-findings.xml");
    EXPECT_EQ(findings.exitCode, 1u);
    EXPECT_EQ(findings.out,
              "profile-findings.xml:4: <RadioPanels> is not read inside <Profile> (it reads <Match>, <RadioPanel>, "
              "<MultiPanel>, <SwitchPanel>, <BacklitPanel>); it is skipped\n"
              // A control character in a name stays on the finding's line.
              "profile-findings.xml:6: <Position> Name \"COM\\t3\" is none of COM1, COM2, NAV1, NAV2, ADF, DME, XPDR; "
              "it is skipped\n"
              "profile-findings.xml:8: <WholeKnob> is not read inside <Position> (it reads <OuterKnob>, <InnerKnob>, "
              "<ActStby>, <ActiveDisplay>, <StandbyDisplay>); it is skipped\n"
              "profile-findings.xml:9: <OuterKnob> Acceleration \"60ms\" entry \"60ms\" is not of the form 60ms:5; "
              "the knob keeps the built-in filter\n"
              "profile-findings.xml:9: <OuterKnob> has no attribute Increase; it is ignored\n"
              "profile-findings.xml:10: <ActiveDisplay> Format \"-##.##\" has a sign, which this display cannot show; "
              "the display keeps its built-in contents\n"
              "profile-findings.xml:14: <Button> Press: 'if{' at character 3 is never closed; a false condition skips "
              "the rest of the text\n"
              "profile-findings.xml:14: <Button> Lamp: '(L:Nuvik_AP_HDG, fleet)' at character 1 names the unit "
              "'fleet', which the simulator does not know; it refuses the variable\n"
              "profile-findings.xml:16: <Flaps> Up is bound already on line 15; this one replaces it\n"
              "profile: 9 findings\n");

    const ToolRun malformed = RunTool(L"profile profile-malformed.xml");
    EXPECT_EQ(malformed.exitCode, 1u);
    EXPECT_EQ(malformed.out.rfind("profile-malformed.xml:5: not well-formed XML", 0), 0u) << malformed.out;
    EXPECT_NE(malformed.out.find("; the file is not used\nprofile: 1 finding\n"), std::string::npos) << malformed.out;

    const ToolRun missing = RunTool(L"profile missing.xml");
    EXPECT_EQ(missing.exitCode, 1u);
    EXPECT_EQ(missing.out, "missing.xml: cannot be read; it is not used\nprofile: 1 finding\n");

    for (const wchar_t* sample : {L"Nuvik-Skyliner.xml", L"Nuvik-Light.xml"}) {
        const ToolRun run =
            RunTool(L"profile \"" + WinePath(NUVIK_SOURCE_DIR) + L"\\examples\\profiles\\" + sample + L"\"");
        EXPECT_EQ(run.exitCode, 0u) << fs::path(sample).string() << "\n" << run.out;
        EXPECT_EQ(run.out, "profile: 0 findings\n") << fs::path(sample).string();
    }
}

// A gauge drawn in the default dialect that leans on the simulator's own: the author is told once
// which switch brings it back; not when it is already on, nor for a gauge that needs none.
TEST_F(GaugeTool, RenderHintsAtTheSimulatorsDialectWhenTheGaugeWantsIt) {
    const std::string hint = "--dialect fsx may be wanted";
    const struct {
        const wchar_t* arguments;
        size_t hints;
    } cases[] = {
        {L"render check-simulator.xml frame.png", 1},
        {L"render check-simulator.xml frame.png --dialect fsx", 0},
        {L"render check-plain.xml frame.png", 0},
        {L"render missing.xml frame.png", 0},
    };
    CopyFixtures();
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        size_t hints = 0;
        for (size_t at = run.err.find(hint); at != std::string::npos; at = run.err.find(hint, at + 1)) ++hints;
        EXPECT_EQ(hints, c.hints) << fs::path(c.arguments).string() << "\n" << run.err;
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
        {L"eval \"0.5 2 * g1 7 :1\" --dialect fsx", "1\n"},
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

// The simulator's dialect sends client events from scripts; the tool names each one with the
// value it would carry, in the order asked, and sends none.
TEST_F(GaugeTool, ScriptEventsAreNamedWithTheValuesTheyCarry) {
    const std::wstring sw = kBuild + L"\\examples\\avionics-switch\\Switch.xml";
    const ToolRun pressed = RunTool(L"render \"" + sw + L"\" \"" + Folder() + L"\\pressed.png\" --dialect fsx --press down --press left");
    EXPECT_EQ(pressed.exitCode, 0u) << pressed.err;
    const size_t down = pressed.err.find(
        "the down action's script sends the simulator event AVIONICS_MASTER_SET with 0; none is sent here");
    const size_t left = pressed.err.find(
        "the left action's script sends the simulator event AVIONICS_MASTER_SET with 1; none is sent here");
    EXPECT_NE(down, std::string::npos) << pressed.err;
    EXPECT_NE(left, std::string::npos) << pressed.err;
    EXPECT_LT(down, left) << pressed.err;

    const ToolRun evaluated = RunTool(L"eval \"2.5 (>K:COWLFLAP1_SET) 7\" --dialect fsx");
    EXPECT_EQ(evaluated.exitCode, 0u) << evaluated.err;
    EXPECT_EQ(evaluated.out, "7\n");
    EXPECT_NE(evaluated.err.find("sends the simulator event COWLFLAP1_SET with 2.5; none is sent here"),
              std::string::npos)
        << evaluated.err;
}

TEST_F(GaugeTool, HelpGivesAFewShortLines) {
    for (const wchar_t* arguments : {L"--help", L"-h"}) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 0u) << fs::path(arguments).string();
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out.rfind("usage: NuvikGaugeTool render GAUGE.xml OUT.png", 0), 0u) << run.out;
        const std::vector<std::string> lines = Lines(run.out);
        EXPECT_GE(lines.size(), 3u) << run.out;
        EXPECT_LE(lines.size(), 10u) << run.out;
        for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
        for (const char* command : {"render", "eval", "check", "profile"}) {
            EXPECT_NE(run.out.find(std::string("NuvikGaugeTool ") + command), std::string::npos) << run.out;
        }
    }
}

TEST_F(GaugeTool, BadArgumentsGiveOneUsageLine) {
    for (const wchar_t* arguments : {L"", L"draw g.xml o.png", L"render g.xml", L"eval 1 --set Var1=2", L"check",
                                     L"check g.xml --press up", L"profile", L"profile p.xml --dialect fsx",
                                     L"render g.xml o.png --press select", L"eval 1 --set G:Var1=abc"}) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2u) << fs::path(arguments).string();
        EXPECT_EQ(run.out, "");
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find("usage: NuvikGaugeTool render GAUGE.xml OUT.png"), std::string::npos);
    }
}
