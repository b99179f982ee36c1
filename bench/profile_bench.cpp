// Aircraft profiles under Wine: loading a profile that binds every control, display and lamp of the
// four panels (the folder listed, the file read and parsed, every script checked, as the add-on
// does when an aircraft arrives or a profile is saved), and running a bound control's script
// over a profile's registry, beside the floor of one thread waking another measured in the same
// run (a bound control's report pays that hand-over once, with or without a script).
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "gauge/gauge_variables.h"
#include "panels/backlit_lamps.h"
#include "plugin/profile_library.h"
#include "profiles/aircraft_profile.h"
#include "profiles/profile_actions.h"

namespace {

constexpr int kLoadRuns = 200;
constexpr int kScriptRuns = 2000;

// Each wide character becomes one char by truncation, which leaves names made only of ASCII
// characters as they are.
std::string Narrow(const wchar_t* text) {
    std::string narrow;
    for (; *text; ++text) narrow += static_cast<char>(*text);
    return narrow;
}

// The increment script reads the L: variable, adds 1 and writes it back, so it exercises a read, a
// step and a write. The decrement sends one custom event.
std::string Knob(const std::string& element, const std::string& variable) {
    return "<" + element + " Increment=\"(L:" + variable + ", number) 1 + (>L:" + variable +
           ", number)\" Decrement=\"(>K:Bench.KNOB_DEC)\" Acceleration=\"150ms:1,60ms:5,30ms:10\"/>";
}

// The display's value is the variable divided by 100, so a variable holding 12345 gives 123.45.
std::string Display(const std::string& element, const std::string& variable, const char* format) {
    return "<" + element + " Value=\"(L:" + variable + ", number) 100 /\" Format=\"" + format + "\"/>";
}

// Every binding the profile format has, each with a script of a realistic length.
std::string EveryControlProfile() {
    // main chooses with the aircraft title "Bench Liner 900" and checks that a profile was chosen.
    // If none is, it stops before measuring.
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Profile>\n<Match Title=\"Bench Liner\"/>\n";
    xml += "<RadioPanel>\n";
    // Each of the kRadioHalves × kRadioPositions combinations gets one Position element with two
    // knobs, an ActStby press and two displays. Each has its own variable names, so no two
    // bindings share a variable.
    for (size_t half = 0; half < kRadioHalves; ++half) {
        for (size_t position = 0; position < kRadioPositions; ++position) {
            const std::string name = Narrow(kRadioPositionNames[position]);
            const std::string variable = "Bench_" + Narrow(kRadioHalfNames[half]) + "_" + name;
            xml += "<Position Name=\"" + name + "\" Half=\"" + Narrow(kRadioHalfNames[half]) + "\">" +
                   Knob("OuterKnob", variable + "_Outer") + Knob("InnerKnob", variable + "_Inner") +
                   "<ActStby Press=\"(>K:Bench.XFER_" + name + ")\"/>" +
                   Display("ActiveDisplay", variable + "_Active", "###.##") +
                   Display("StandbyDisplay", variable + "_Standby", "###.##") + "</Position>\n";
        }
    }
    xml += "</RadioPanel>\n<MultiPanel>\n";
    for (size_t mode = 0; mode < kMultiModes; ++mode) {
        const std::string name = Narrow(kMultiModeNames[mode]);
        xml += "<Mode Name=\"" + name + "\">" + Knob("Knob", "Bench_AP_" + name) +
               Display("UpperDisplay", "Bench_AP_" + name, "####0") +
               Display("LowerDisplay", "Bench_AP_" + name + "_Lower", "-###0") + "</Mode>\n";
    }
    for (size_t button = 0; button < kMultiButtons; ++button) {
        const std::string name = Narrow(kMultiButtonNames[button]);
        // The button's lamp is lit when Bench_AP_Mode equals the button's index. For example,
        // button 2's lamp is lit only while the mode is 2.
        xml += "<Button Name=\"" + name + "\" Press=\"(>K:Bench.AP_" + name + "_PUSH)\" Lamp=\"(L:Bench_AP_Mode, enum) " +
               std::to_string(button) + " ==\"/>\n";
    }
    xml += "<Flaps Up=\"(>K:Bench.FLAPS_UP)\" Down=\"(>K:Bench.FLAPS_DOWN)\"/>\n"
           "<TrimWheel Up=\"(>K:Bench.TRIM_UP)\" Down=\"(>K:Bench.TRIM_DOWN)\"/>\n"
           "<AutoThrottle On=\"1 (>L:Bench_AT, bool)\" Off=\"0 (>L:Bench_AT, bool)\"/>\n</MultiPanel>\n<SwitchPanel>\n";
    // Every switch writes its own bool L: variable: 1 on On and 0 on Off.
    for (size_t toggle = 0; toggle < kPanelSwitches; ++toggle) {
        const std::string name = Narrow(kPanelSwitchNames[toggle]);
        xml += "<Switch Name=\"" + name + "\" On=\"1 (>L:Bench_" + name + ", bool)\" Off=\"0 (>L:Bench_" + name +
               ", bool)\"/>\n";
    }
    xml += "<Magneto";
    // The magneto has one attribute per position. Each writes that position's index, so position 0
    // writes 0 and the last writes kMagnetoPositions − 1.
    for (size_t position = 0; position < kMagnetoPositions; ++position) {
        xml += " " + Narrow(kMagnetoPositionNames[position]) + "=\"" + std::to_string(position) +
               " (>L:Bench_Magneto, enum)\"";
    }
    xml += "/>\n<GearLever Up=\"(>K:Bench.GEAR_UP)\" Down=\"(>K:Bench.GEAR_DOWN)\"/>\n";
    for (size_t lamp = 0; lamp < kGearLamps; ++lamp) {
        const std::string name = Narrow(kGearLampNames[lamp]);
        // The comparisons are escaped because they sit inside an XML attribute. Green needs more
        // than 99 percent. Red needs more than 1 and less than 99 percent, so both are dark at
        // exactly 0.
        xml += "<GearLamp Name=\"" + name + "\" Green=\"(L:Bench_Gear_" + name + ", percent) 99 &gt;\" Red=\"(L:Bench_Gear_" +
               name + ", percent) 1 &gt; (L:Bench_Gear_" + name + ", percent) 99 &lt; and\"/>\n";
    }
    xml += "</SwitchPanel>\n<BacklitPanel>\n";
    for (size_t function = 0; function < kLampFunctionCount; ++function) {
        // Each lamp's condition ANDs its own L: bool with the battery master, so every lamp reads
        // two variables.
        xml += "<Lamp Name=\"" + Narrow(kLampFunctionNames[function]) + "\" Condition=\"(L:Bench_Lamp_" +
               std::to_string(function) + ", bool) (A:ELECTRICAL MASTER BATTERY, bool) and\"/>\n";
    }
    xml += "</BacklitPanel>\n</Profile>\n";
    return xml;
}

// The process id keeps the folders of concurrent runs apart. The trailing backslash lets callers
// append file names directly, and main strips it again before removing the folder.
std::wstring TempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    const std::wstring folder = std::wstring(base) + L"nuvik-profile-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\";
}

}  // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the XML loader's, as the add-on's thread has it
    // ReportWakeFloor applies Runs again. Because Runs takes a minimum, the second application
    // changes nothing.
    ReportWakeFloor(Runs(300));

    const std::wstring folder = TempFolder();
    const std::wstring file = folder + L"Bench-Liner.xml";
    const std::string text = EveryControlProfile();
    std::ofstream(file.c_str(), std::ios::binary) << text;

    CProfileLibrary library;
    library.SetFolders({folder, folder + L"none\\"});
    library.Reload();
    library.ChooseFor(L"Bench Liner 900");
    const auto profile = library.ActiveProfile();
    // Checking one deep binding on the multi panel and one on the backlit panel catches a profile
    // that parsed only in part.
    if (!profile || !profile->multi.buttons[0].press.bound || !profile->backlit.conditions[0].bound) {
        std::printf("the benchmark's profile did not load whole: nothing measured\n");
        return 1;
    }
    std::vector<double> loads;
    for (int run = 0; run < Runs(kLoadRuns); ++run) {
        const LONGLONG start = HarnessNow();
        // Each timed Reload includes listing the folder, reading the file, checking every script
        // and choosing again.
        library.Reload();  // reads the file again, as a save does, and chooses again
        loads.push_back(HarnessMicroseconds(HarnessNow() - start));
    }
    const std::string loadName = "profile binding every control (" + std::to_string(text.size()) +
                                 " bytes): folder listed, read, checked and chosen";
    Report(loadName.c_str(), loads);

    // The scripts a bound control runs, over a registry holding every variable the profile reads.
    GaugeVariables registry(nullptr, GaugeVariables::LocalVariables::Simulator);
    // Only bound scripts register their variables, so the registry holds exactly what the scripts
    // below can read or write.
    ForEachProfileScript(*profile, [&](const ProfileScript& script) {
        if (script.bound) registry.RegisterFsxExpressionVariables(script.text);
    });
    const struct {
        const char* name;
        // A reference rather than a copy, so the scripts run are the ones held by the chosen
        // profile.
        const ProfileScript& script;
    } scripts[] = {
        {"script: a custom event (multi panel AP button)", profile->multi.buttons[0].press},
        {"script: an L: variable read, stepped and written (multi panel ALT knob)", profile->multi.modes[0].knob.increment},
        {"expression: a lamp's condition over two variables (backlit panel)", profile->backlit.conditions[0]},
    };
    for (const auto& [name, script] : scripts) {
        std::vector<double> samples;
        size_t actions = 0;
        for (int run = 0; run < Runs(kScriptRuns); ++run) {
            const LONGLONG start = HarnessNow();
            // The action counts are summed over every run so that the check after the loop can
            // tell whether a script ever asked for anything.
            actions += RunProfileScript(script.text, registry).size();
            samples.push_back(HarnessMicroseconds(HarnessNow() - start));
        }
        // The warning applies only to scripts that contain a write "(>". The lamp condition has
        // none, so an empty result is expected for it.
        if (actions == 0 && script.text.find(L"(>") != std::wstring::npos) std::printf("%s: asked for nothing\n", name);
        Report(name, samples);
    }

    DeleteFileW(file.c_str());
    // The trailing backslash is dropped because the folder's path is wanted here, not a prefix for
    // file names.
    RemoveDirectoryW(folder.substr(0, folder.size() - 1).c_str());
    return 0;
}
