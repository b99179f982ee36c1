// -i, -u and -p of the real NuvikFlightSimX.exe under Wine, on prefixes with the Store and Steam
// distributions of the 2020 and the 2024 edition in each combination: the boxes per record, and
// the files left behind.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "installer/exe_xml.h"
#include "installer/exe_xml_backups.h"
#include "tests/exe/process_runner.h"
#include "tests/support/exe_xml_layouts.h"
#include "tests/support/display_service.h"
#include "tests/support/message_boxes.h"

namespace fs = std::filesystem;

namespace {

// This is both the deadline for answering boxes in Run and the time a program is given to exit.
constexpr DWORD kExitTimeoutMs = 20000;
// Run expects every command-line run of the program to end with this exit code.
constexpr DWORD kExitNoRun = 1;

// The four record names, in the order the program shows its boxes, and the order of the arrays
// indexed 0 to 3 in InstallOnEachKindOfMachine.
const std::wstring kStoreName = L"Korvane Microsoft Flight Simulator Plugin";
const std::wstring kSteamName = L"Korvane Microsoft Flight Simulator Plugin Steam";
const std::wstring kStore2024Name = L"Korvane Microsoft Flight Simulator 2024 Plugin";
const std::wstring kSteam2024Name = L"Korvane Microsoft Flight Simulator 2024 Plugin Steam";

enum Command { kInstall, kUninstall };

std::string ReadBytes(const std::wstring& path) {
    std::ifstream file(fs::path(path), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream(fs::path(path), std::ios::binary) << bytes;
}

// The file as the installer writes it: one byte per character, CR LF line ends.
std::string Bytes(const std::wstring& text) {
    std::string bytes;
    // EXPECT rather than ASSERT, so a failed conversion marks the test as failed without ending
    // the helper.
    EXPECT_TRUE(WriteTextModeBytes(text, bytes));
    return bytes;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The search resumes one character past each hit, so overlapping matches are counted:
    // Count("aaa", "aa") is 2.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

std::string ReplaceName(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced. If from is missing, find returns npos and replace
    // throws std::out_of_range.
    return text.replace(text.find(from), from.size(), to);
}

// The text in a code page of the system, as a file in that encoding holds it.
std::string InCodePage(const std::wstring& text, UINT codePage) {
    // The first call, with no buffer, returns the byte count needed. The length is passed
    // explicitly, so no terminator is added. For example, "é" is one byte in code page 1252 and
    // two bytes in UTF-8.
    const int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring Chars(const std::string& bytes) {
    std::wstring text;
    // Each byte becomes the character of the same value, so passing the result through Bytes gives
    // back the same bytes. This is how UTF-8 bytes reach the expected file text.
    for (char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return text;
}

// The characters are truncated, so this is only correct for ASCII text.
std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

// Our dated backups of the folder's exe.xml, oldest first.
std::vector<std::wstring> Backups(const std::wstring& folder) {
    std::vector<std::wstring> names;
    // Without an error_code this iterator throws if the folder is missing, so callers make the
    // folder first.
    for (const auto& item : fs::directory_iterator(fs::path(folder))) {
        const std::wstring name = item.path().filename().wstring();
        if (IsBackupFileName(L"exe.xml", name)) names.push_back(folder + L"\\" + name);
    }
    // Sorting by name puts backups in date order, because the dated names sort in time order.
    std::sort(names.begin(), names.end());
    return names;
}

struct Box {
    std::wstring caption;
    std::wstring text;
    // The defaulted comparison checks caption and text, so vectors of boxes are equal only when
    // the same boxes appear in the same order.
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "[" << std::string(box.caption.begin(), box.caption.end()) << "] "
               << std::string(box.text.begin(), box.text.end());
}

// One exe.xml given to the program and what must come of it.
struct LayoutCase {
    // A label used in SCOPED_TRACE to name the case.
    const char* layout;
    std::string file;
    const wchar_t* arguments;
    std::wstring box;    // the Steam record's
    // An empty result also means that no backup may be made.
    std::string result;  // the file afterwards; empty: left as it was
};

class Registration : public ::testing::Test {
protected:
    // The per-user folders are resolved inside the Wine prefix, and all four simulator folders are
    // deleted, so every test starts on a machine with no simulator.
    void SetUp() override {
        local = GetKnownFolderPath(CSIDL_LOCAL_APPDATA);
        roaming = GetKnownFolderPath(CSIDL_APPDATA);
        ASSERT_FALSE(local.empty());
        store = local + L"\\Packages\\Microsoft.FlightSimulator_8wekyb3d8bbwe";
        steam = roaming + L"\\Microsoft Flight Simulator";
        store2024 = local + L"\\Packages\\Microsoft.Limitless_8wekyb3d8bbwe";
        steam2024 = roaming + L"\\Microsoft Flight Simulator 2024";
        RemoveSimulatorFolders();
        // Without the display registry key, status reports show the library beside the program.
        RemoveOmnidispRegistryKey();
    }
    void TearDown() override {
        RemoveSimulatorFolders();
        RemoveOmnidispRegistryKey();
    }

    static std::wstring GetKnownFolderPath(int csidl) {
        wchar_t buffer[MAX_PATH] = {};
        // A failed lookup returns an empty path. Only local is asserted non-empty in SetUp.
        return SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer) == S_OK ? buffer : L"";
    }
    void RemoveSimulatorFolders() {
        std::error_code error;
        // The error_code overload lets a folder that is already missing pass silently.
        fs::remove_all(fs::path(store), error);
        fs::remove_all(fs::path(steam), error);
        fs::remove_all(fs::path(store2024), error);
        fs::remove_all(fs::path(steam2024), error);
    }
    void MakeStore() {
        // The first record needs both the exe.xml folder and the ini folder. The 2024 records need
        // only the exe.xml folder.
        fs::create_directories(fs::path(StoreExeXml()).parent_path());
        fs::create_directories(fs::path(StoreIni()).parent_path());
    }
    void MakeSteam() { fs::create_directories(fs::path(steam)); }
    void MakeStore2024() { fs::create_directories(fs::path(store2024) / L"LocalCache"); }
    void MakeSteam2024() { fs::create_directories(fs::path(steam2024)); }

    std::wstring StoreExeXml() const { return store + L"\\LocalCache\\exe.xml"; }
    std::wstring StoreIni() const { return store + L"\\LocalState\\simconnect.ini"; }
    std::wstring SteamExeXml() const { return steam + L"\\exe.xml"; }
    std::wstring SteamIni() const { return steam + L"\\simconnect.ini"; }
    std::wstring Store2024ExeXml() const { return store2024 + L"\\LocalCache\\exe.xml"; }
    std::wstring Steam2024ExeXml() const { return steam2024 + L"\\exe.xml"; }

    std::wstring FoldersMessage(const std::wstring& iniFolder, const std::wstring& exeXmlFolder) const {
        // This is the box shown when a record's folders are absent. It names both files and the
        // folder each one belongs in.
        return L"Install unsuccessful\nCannot find the application folders for setup files.\n\nFile: simconnect.ini\n"
               L"Folder: " + iniFolder + L"\n\nFile: exe.xml\nFolder: " + exeXmlFolder + L"\n";
    }
    std::wstring StoreFoldersMessage() const {
        return FoldersMessage(store + L"\\LocalState", store + L"\\LocalCache");
    }
    std::wstring SteamFoldersMessage() const { return FoldersMessage(steam, steam); }
    // The 2024 edition needs no simconnect.ini, so its box names only the exe.xml folder.
    static std::wstring ExeXmlFolderMessage(const std::wstring& exeXmlFolder) {
        return L"Install unsuccessful\nCannot find the application folders for setup files.\n\nFile: exe.xml\n"
               L"Folder: " + exeXmlFolder + L"\n";
    }
    std::wstring Store2024FoldersMessage() const { return ExeXmlFolderMessage(store2024 + L"\\LocalCache"); }
    std::wstring Steam2024FoldersMessage() const { return ExeXmlFolderMessage(steam2024); }

    // The 2020 edition's two boxes, then the boxes of the 2024 edition where it is not installed.
    std::vector<Box> AndAbsent2024(std::vector<Box> boxes, Command command) const {
        // An install adds the missing-folder boxes for both 2024 records, and an uninstall adds
        // "Plugin was not installed" for both.
        if (command == kInstall) {
            boxes.push_back({kStore2024Name, Store2024FoldersMessage()});
            boxes.push_back({kSteam2024Name, Steam2024FoldersMessage()});
        } else {
            boxes.push_back({kStore2024Name, L"Plugin was not installed"});
            boxes.push_back({kSteam2024Name, L"Plugin was not installed"});
        }
        return boxes;
    }

    // Runs the program with the arguments, answers its boxes in order and waits for its end.
    std::vector<Box> Run(ProgramUnderTest& program, const std::wstring& arguments) {
        // The process id returned by Start is how AnswerMessageBox finds this program's boxes.
        const DWORD id = program.Start(arguments);
        std::vector<Box> boxes;
        const ULONGLONG deadline = GetTickCount64() + kExitTimeoutMs;
        // Each AnswerMessageBox call waits up to 100 ms, and boxes are collected in the order they
        // are answered until the program exits or the deadline passes.
        while (program.WaitForExit(0) == STILL_ACTIVE && GetTickCount64() < deadline) {
            const auto box = AnswerMessageBox(id, 100);
            if (box) boxes.push_back({box->caption, box->text});
        }
        // A program still running at the deadline gets kExitTimeoutMs more before its exit code is
        // checked.
        EXPECT_EQ(program.WaitForExit(kExitTimeoutMs), kExitNoRun);
        return boxes;
    }

    // Each layout in a fresh Steam folder, the program run with the case's arguments.
    void RunLayouts(ProgramUnderTest& program, const std::vector<LayoutCase>& cases);

    static std::wstring ProgramPath(const ProgramUnderTest& program) {
        return program.Folder() + L"\\NuvikFlightSimX.exe";
    }

    std::wstring local;
    std::wstring roaming;
    std::wstring store;
    std::wstring steam;
    std::wstring store2024;
    std::wstring steam2024;
};

// The exact bytes of the ini file that an install writes into each 2020 record's ini folder.
const std::string kIniBytes =
    "[SimConnect]\r\nlevel=off\r\nconsole=0\r\n;OutputDebugString=0\r\n;file=c:\\SimConnect%03u.log\r\n"
    ";file_next_index=1\r\n;RedirectStdOutToConsole=0\r\n";

}  // namespace

TEST_F(Registration, InstallOnEachKindOfMachine) {
    // Which distributions the machine has, in discovery order: 2020 Store, 2020 Steam, 2024 Store,
    // 2024 Steam.
    struct Case {
        const char* machine;
        // present[i] says whether record i's folder is made before the run. installed[i] says
        // whether record i must report success.
        bool present[4];
        const wchar_t* arguments;
        bool installed[4];
    };
    const Case cases[] = {
        {"2020 Steam only", {false, true, false, false}, L"-i", {false, true, false, false}},
        {"2020 Store only", {true, false, false, false}, L"--install", {true, false, false, false}},
        {"2020, both", {true, true, false, false}, L"-i", {true, true, false, false}},
        {"2024 Store only", {false, false, true, false}, L"-i", {false, false, true, false}},
        {"2024 Steam only", {false, false, false, true}, L"-i", {false, false, false, true}},
        {"2024, both", {false, false, true, true}, L"-i", {false, false, true, true}},
        {"all four", {true, true, true, true}, L"-i", {true, true, true, true}},
        {"none", {false, false, false, false}, L"-i", {false, false, false, false}},
        // Forced: the Store packages' folders are two levels deep and are not made; the Steam
        // folders are one level, and are.
        {"2020 Steam, forced", {false, true, false, false}, L"-i -f", {false, true, false, true}},
        {"none, forced", {false, false, false, false}, L"-f -i", {false, true, false, true}},
    };
    // Every case starts from a machine with no simulator folders.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        RemoveSimulatorFolders();
        if (c.present[0]) MakeStore();
        if (c.present[1]) MakeSteam();
        if (c.present[2]) MakeStore2024();
        if (c.present[3]) MakeSteam2024();
        // Each case gets a new program folder, because the instance counter gives each constructor
        // call its own folder.
        ProgramUnderTest program(TestName(), false);
        // Forced is detected by the substring "-f", so both "-i -f" and "-f -i" count.
        const bool forced = std::wstring(c.arguments).find(L"-f") != std::wstring::npos;
        const std::vector<Box> boxes = Run(program, c.arguments);
        const std::wstring path = ProgramPath(program);

        const std::wstring names[4] = {kStoreName, kSteamName, kStore2024Name, kSteam2024Name};
        const std::wstring exeXmls[4] = {StoreExeXml(), SteamExeXml(), Store2024ExeXml(), Steam2024ExeXml()};
        const std::wstring folders[4] = {store, steam, store2024, steam2024};
        // What a record shows when it cannot be installed: forced, the file it could not make.
        const std::wstring refusals[4] = {
            forced ? L"Install unsuccessful\nCannot edit or find: " + StoreIni() : StoreFoldersMessage(),
            SteamFoldersMessage(),
            forced ? L"Install unsuccessful\nCannot edit or find: " + Store2024ExeXml() : Store2024FoldersMessage(),
            Steam2024FoldersMessage(),
        };
        std::vector<Box> expected;
        // The boxes must come in record order, with one box for each of the four records whether
        // it succeeded or not.
        for (int i = 0; i < 4; ++i) expected.push_back({names[i], c.installed[i] ? L"Install successful" : refusals[i]});
        EXPECT_EQ(boxes, expected);

        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            if (c.installed[i]) {
                EXPECT_EQ(ReadBytes(exeXmls[i]), Bytes(NewExeXmlText(names[i], path)));
            } else {
                // A record that was not installed must leave no folder behind, even in a forced
                // run.
                EXPECT_FALSE(fs::exists(fs::path(folders[i])));
            }
        }
        // simconnect.ini is written for the 2020 edition only.
        if (c.installed[0]) {
            EXPECT_EQ(ReadBytes(StoreIni()), kIniBytes);
        }
        if (c.installed[1]) {
            EXPECT_EQ(ReadBytes(SteamIni()), kIniBytes);
        }
        // The error_code makes a missing 2024 folder produce an empty iteration instead of an
        // exception.
        for (const std::wstring& folder : {store2024, steam2024}) {
            std::error_code error;
            for (const auto& item : fs::recursive_directory_iterator(fs::path(folder), error)) {
                EXPECT_NE(item.path().filename().wstring(), L"simconnect.ini") << item.path();
            }
        }
    }
}

TEST_F(Registration, InstallingTwiceKeepsOneEntryAndTheFileAsItWas) {
    MakeStore();
    MakeSteam();
    ProgramUnderTest program(TestName(), false);
    // The first install creates both 2020 entries. The second run must find them.
    Run(program, L"-i");
    const std::string first = ReadBytes(SteamExeXml());
    // The ini file is overwritten here, so that the last line of the test can show the second
    // install left it alone.
    WriteBytes(SteamIni(), "[SimConnect]\r\nlevel=verbose\r\n");  // someone's own settings stay untouched

    EXPECT_EQ(Run(program, L"-i"), AndAbsent2024({{kStoreName, L"Already installed"}, {kSteamName, L"Already installed"}}, kInstall));
    EXPECT_EQ(ReadBytes(SteamExeXml()), first);
    // An unchanged file is not rewritten, so no backup is made.
    EXPECT_TRUE(Backups(steam).empty());  // nothing was replaced
    EXPECT_EQ(ReadBytes(SteamIni()), "[SimConnect]\r\nlevel=verbose\r\n");
}

TEST_F(Registration, InstallIntoAnExeXmlOfOtherAddOns) {
    MakeSteam();
    ProgramUnderTest program(TestName(), false);
    // The path is written in upper case. The expected "Already installed" shows that an existing
    // entry is matched without regard to case.
    std::wstring upperPath = ProgramPath(program);
    for (wchar_t& c : upperPath) c = static_cast<wchar_t>(towupper(c));
    const std::string upper(upperPath.begin(), upperPath.end());
    const std::string original =
        "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
        "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
        "  <Descr>Launch</Descr>\r\n"
        "  <!-- edited by hand -->\r\n"
        "  <Filename>exe.xml</Filename>\r\n"
        "    <Launch.Addon>\r\n"
        "      <Name>Weather Tool</Name>\r\n"
        "      <NewConsole>False</NewConsole>\r\n"
        "      <Path>D:\\Weather\\weather.exe</Path>\r\n"
        "    </Launch.Addon>\r\n"
        "  <Launch.Addon>\r\n"
        "    <Name>Old panels</Name>\r\n"
        "    <Path>C:\\Any\\Folder\\TAMOPANELS.EXE</Path>\r\n"
        "  </Launch.Addon>\r\n"
        "  <Launch.Addon>\r\n"
        "    <Name>Ours, switched off</Name>\r\n"
        "    <Disabled>True</Disabled>\r\n"
        "    <Path>" + upper + "</Path>\r\n"
        "    <CommandLine>-r</CommandLine>\r\n"
        "  </Launch.Addon>\r\n"
        "</SimBase.Document>\r\n";
    WriteBytes(SteamExeXml(), original);

    // The existing entry is not refused for being disabled. The first record's folders were never
    // made, so it reports missing folders.
    EXPECT_EQ(Run(program, L"-i"), AndAbsent2024({{kStoreName, StoreFoldersMessage()}, {kSteamName, L"Already installed"}}, kInstall));
    // In the expected result the hand-written comment, the NewConsole element and the "Old panels"
    // entry are gone, and Disabled is now False.
    EXPECT_EQ(ReadBytes(SteamExeXml()),
              "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
              "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
              "  <Descr>Launch</Descr>\r\n"
              "  <Filename>exe.xml</Filename>\r\n"
              "\r\n"
              "\t\t<Launch.Addon>\r\n"
              "      <Name>Weather Tool</Name>\r\n"
              "      <Path>D:\\Weather\\weather.exe</Path>\r\n"
              "\t\t</Launch.Addon>\r\n\r\n"
              "\t\t<Launch.Addon>\r\n"
              "    <Name>Ours, switched off</Name>\r\n"
              "\t\t\t<Disabled>False</Disabled>\r\n"
              "    <Path>" + upper + "</Path>\r\n"
              "    <CommandLine>-r</CommandLine>\r\n"
              "\t\t</Launch.Addon>\r\n\r\n"
              "</SimBase.Document>\r\n");
    // What the rewrite drops is still there to be recovered.
    const std::vector<std::wstring> backups = Backups(steam);
    // Exactly one backup is made, and it holds the original bytes, including the parts the rewrite
    // dropped.
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(ReadBytes(backups[0]), original);
}

TEST_F(Registration, UninstallRemovesTheEntryAndSaysWhetherThereWasOne) {
    MakeStore();
    MakeSteam();
    ProgramUnderTest program(TestName(), false);
    Run(program, L"-i");
    const std::string installed = ReadBytes(SteamExeXml());

    // Both 2020 files end up as the empty layout below, even though the first record's file was
    // never edited by hand.
    EXPECT_EQ(Run(program, L"-u"),
              AndAbsent2024({{kStoreName, L"Uninstall successful"}, {kSteamName, L"Uninstall successful"}}, kUninstall));
    const std::string empty =
        "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
        "\t<Descr>Launch</Descr>\r\n\t<Filename>exe.xml</Filename>\r\n\t<Disabled>False</Disabled>\r\n"
        "\t<Launch.ManualLoad>False</Launch.ManualLoad>\r\n\r\n</SimBase.Document>\r\n";
    EXPECT_EQ(ReadBytes(SteamExeXml()), empty);
    EXPECT_EQ(ReadBytes(StoreExeXml()), empty);
    // The uninstall rewrote the steam file, so its one backup is the file as the install left it.
    ASSERT_EQ(Backups(steam).size(), 1u);
    EXPECT_EQ(ReadBytes(Backups(steam)[0]), installed);
    EXPECT_TRUE(fs::exists(fs::path(SteamIni())));  // simconnect.ini is never removed

    // Nothing to take out: the file is not rewritten, and no backup is made.
    EXPECT_EQ(Run(program, L"--uninstall"),
              AndAbsent2024({{kStoreName, L"Plugin was not installed"}, {kSteamName, L"Plugin was not installed"}}, kUninstall));
    // The file and the backup count stay as they were, proving the second uninstall wrote nothing.
    EXPECT_EQ(ReadBytes(SteamExeXml()), empty);
    EXPECT_EQ(Backups(steam).size(), 1u);

    // With no folders at all, an uninstall still shows one box for each record and exits normally.
    RemoveSimulatorFolders();  // uninstall does not care whether the folders exist
    EXPECT_EQ(Run(program, L"-u"),
              AndAbsent2024({{kStoreName, L"Plugin was not installed"}, {kSteamName, L"Plugin was not installed"}}, kUninstall));
}

TEST_F(Registration, OnlyTheFirstCommandRunsAndSilentShowsNothing) {
    MakeSteam();
    ProgramUnderTest program(TestName(), false);
    // Only the first command counts: "-i -u" installs, and "-u -r" below uninstalls without
    // running the add-on.
    EXPECT_EQ(Run(program, L"-i -u"),
              AndAbsent2024({{kStoreName, StoreFoldersMessage()}, {kSteamName, L"Install successful"}}, kInstall));
    EXPECT_EQ(Run(program, L"-u -r"),
              AndAbsent2024({{kStoreName, L"Plugin was not installed"}, {kSteamName, L"Uninstall successful"}}, kUninstall));
    // -s suppresses every box but still performs the command, as the Count checks that follow
    // show.
    EXPECT_TRUE(Run(program, L"-i -s").empty());
    EXPECT_EQ(Count(ReadBytes(SteamExeXml()), "<Path>" + Narrow(ProgramPath(program)) + "</Path>"), 1u);
    // Exactly one Path element in the whole file means no other entry was added alongside ours.
    EXPECT_EQ(Count(ReadBytes(SteamExeXml()), "<Path>"), 1u);
    EXPECT_TRUE(Run(program, L"-s -u").empty());
    EXPECT_EQ(Count(ReadBytes(SteamExeXml()), "<Path>"), 0u);
}

TEST_F(Registration, FailedWriteLeavesTheFileAsItWasAndSaysSo) {
    MakeSteam();
    ProgramUnderTest program(TestName(), false);
    Run(program, L"-i");
    // The comment makes the file differ from what an install writes, so the final byte comparison
    // shows it survived every failed attempt.
    std::string registered = ReadBytes(SteamExeXml());
    registered.insert(registered.find("</SimBase.Document>"), "<!-- mine -->\r\n");
    WriteBytes(SteamExeXml(), registered);
    {
        // Another program holds the file open and lets nobody replace it.
        const HANDLE holder = CreateFileW(SteamExeXml().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        const std::wstring failure = L"Cannot edit or find: " + SteamExeXml();
        // A file that can be read but not replaced makes both commands fail with the same text,
        // naming the file.
        EXPECT_EQ(Run(program, L"-i"), AndAbsent2024({{kStoreName, StoreFoldersMessage()},
                                                         {kSteamName, L"Install unsuccessful\n" + failure}}, kInstall));
        EXPECT_EQ(Run(program, L"-u"), AndAbsent2024({{kStoreName, L"Plugin was not installed"},
                                                         {kSteamName, L"Uninstall unsuccessful\n" + failure}}, kUninstall));
        CloseHandle(holder);
    }
    {
        // Held so that it cannot even be read: whether the entry is there is unknown, so it is not
        // reported as "not installed".
        const HANDLE holder = CreateFileW(SteamExeXml().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        const std::wstring failure = L"Cannot edit or find: " + SteamExeXml();
        EXPECT_EQ(Run(program, L"-u"), AndAbsent2024({{kStoreName, L"Plugin was not installed"},
                                                         {kSteamName, L"Uninstall unsuccessful\n" + failure}}, kUninstall));
        CloseHandle(holder);
    }
    // Checked after both handles are closed: no failed attempt changed a byte.
    EXPECT_EQ(ReadBytes(SteamExeXml()), registered);
    // Only exe.xml and the ini file may remain, so a leftover temporary file or any backup makes
    // this fail.
    for (const auto& item : fs::directory_iterator(fs::path(steam))) {  // no half-written file, no backup
        const std::wstring name = item.path().filename().wstring();
        EXPECT_TRUE(name == L"exe.xml" || name == L"simconnect.ini") << item.path();
    }
}

TEST_F(Registration, ProgramPathWithAnAmpersandIsNotRegistered) {
    MakeSteam();
    // Written as it is, an "&" would break the file for every add-on in it.
    ProgramUnderTest program(TestName() + L" & co", false);
    EXPECT_EQ(Run(program, L"-i"),
              AndAbsent2024({{kStoreName, StoreFoldersMessage()},
                                {kSteamName, L"Install unsuccessful\nThe program path has characters that exe.xml "
                                             L"cannot hold: " + ProgramPath(program)}}, kInstall));
    // Refusing the path must happen before any file is created.
    EXPECT_FALSE(fs::exists(fs::path(SteamExeXml())));
}

namespace {

// The refusal text for a layout the installer cannot edit. The tests prefix it with "Install
// unsuccessful" or "Uninstall unsuccessful".
std::wstring LayoutRefusal(const std::wstring& path) {
    return L"The file is laid out in a way the installer cannot edit without losing other add-ons' entries. It was "
           L"left as it was: " + path;
}

std::wstring NotXml(const std::wstring& path) {
    return L"The file is not valid XML, and editing it could lose other add-ons' entries. It was left as it was: " +
           path;
}

// Where the system parser found the file broken, and why, as the boxes add it.
std::wstring WhereBroken(int line, int column, const std::wstring& reason) {
    return L"exe.xml, line " + std::to_wstring(line) + L", column " + std::to_wstring(column) + L": " + reason +
           L". Another add-on's installer may have left it broken.";
}

}  // namespace

// exe.xml as the simulator, other tools and people lay it out: each is rewritten losing nothing,
// or refused with the file byte for byte as it was and a box that says why.
void Registration::RunLayouts(ProgramUnderTest& program, const std::vector<LayoutCase>& cases) {
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.layout);
        RemoveSimulatorFolders();
        MakeSteam();
        // Each case writes its own bytes into a fresh folder, so no earlier case's backups or
        // result remain.
        WriteBytes(SteamExeXml(), c.file);
        // Any argument string other than exactly "-i" is treated as an uninstall when the expected
        // boxes are built.
        const bool install = std::wstring(c.arguments) == L"-i";
        // The first record's folders are never made here, so it shows the missing-folder box on
        // install and "not installed" on uninstall.
        const Box storeBox{kStoreName, install ? StoreFoldersMessage() : L"Plugin was not installed"};
        EXPECT_EQ(Run(program, c.arguments), AndAbsent2024({storeBox, {kSteamName, c.box}}, install ? kInstall : kUninstall));
        // A refused layout must be left byte for byte as it was, with no backup made.
        if (c.result.empty()) {
            EXPECT_EQ(ReadBytes(SteamExeXml()), c.file);
            EXPECT_TRUE(Backups(steam).empty());
        } else {
            EXPECT_EQ(ReadBytes(SteamExeXml()), c.result);
        }
    }
}

TEST_F(Registration, LayoutsTheLineRulesReadAreRewritten) {
    using namespace exe_xml_layouts;
    ProgramUnderTest program(TestName(), false);
    const std::string path = Narrow(ProgramPath(program));
    const std::string name = Narrow(kSteamName);
    // Each case starts from a fixed layout, runs one command and names the bytes that must result.
    RunLayouts(program, {
        {"the simulator's own", Simulator(kWindows1252), L"-i", L"Install successful",
         WithProgram(Simulator(kWindows1252, name), path)},
        {"the simulator's own, uninstalled", WithProgram(Simulator(kWindows1252, name), path), L"-u",
         L"Uninstall successful", Simulator(kWindows1252)},
        {"an empty file", "", L"-i", L"Install successful", Bytes(NewExeXmlText(kSteamName, ProgramPath(program)))},
        // The simulator would start the program from either entry.
        {"two entries of ours, uninstalled", WithProgram(WithSecondProgramEntry(Simulator(kWindows1252, name)), path),
         L"-u", L"Uninstall successful", Simulator(kWindows1252)},
        {"other add-ons' extra elements", kExtraElements, L"-i", L"Install successful",
         "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
         "  <Descr>Launch</Descr>\r\n\r\n"
         "\t\t<Launch.Addon>\r\n    <Name>Weather Tool</Name>\r\n    <Path>D:\\Weather\\weather.exe</Path>\r\n"
         "\t\t</Launch.Addon>\r\n\r\n"
         "\t\t<Launch.Addon>\r\n\t\t\t<Name>" + name + "</Name>\r\n\t\t\t<Disabled>False</Disabled>\r\n"
         "\t\t\t<Path>" + path + "</Path>\r\n\t\t\t<CommandLine>-r</CommandLine>\r\n"
         "\t\t</Launch.Addon>\r\n\r\n</SimBase.Document>\r\n"},
    });
}

TEST_F(Registration, LayoutsTheyCannotEditAreLeftAsTheyWere) {
    using namespace exe_xml_layouts;
    ProgramUnderTest program(TestName(), false);
    const std::string path = Narrow(ProgramPath(program));
    // Install refusals share one text, and the uninstall refusal differs only in its first line.
    const std::wstring installRefused = L"Install unsuccessful\n" + LayoutRefusal(SteamExeXml());
    RunLayouts(program, {
        {"two add-ons, each on one line", kAddonsOnOneLineEach, L"-i", installRefused, ""},
        {"ours on one line among others", WithProgram(kAddonsOnOneLineEachWithProgram, path), L"-u",
         L"Uninstall unsuccessful\n" + LayoutRefusal(SteamExeXml()), ""},
        {"the whole document on one line", kDocumentOnOneLine, L"-i", installRefused, ""},
        {"the root's start tag over two lines", kRootTagOverTwoLines, L"-i", installRefused, ""},
        {"an entry in a comment", kEntryInAComment, L"-i", installRefused, ""},
    });
}

// The path goes into the file in the encoding its declaration names, and is found there again.
TEST_F(Registration, APathBeyondAsciiGoesInTheFilesEncodingAndIsFoundAgain) {
    using namespace exe_xml_layouts;
    MakeSteam();
    const std::string name = Narrow(kSteamName);
    // The "é" in the folder name puts a non-ASCII character into the program path.
    ProgramUnderTest jose(TestName() + L"-Jos\u00E9", false);
    const std::wstring josePath = ProgramPath(jose);
    struct Case {
        const std::string& declaration;
        UINT codePage;
    };
    // The same layout is tried once declaring UTF-8 and once declaring Windows-1252. The path's
    // bytes in the file must follow that declaration.
    for (const Case& c : {Case{kUtf8, CP_UTF8}, Case{kWindows1252, 1252}}) {
        SCOPED_TRACE(c.declaration);
        WriteBytes(SteamExeXml(), Simulator(c.declaration));
        // The expected file holds the path converted into the declared code page.
        const std::string installed = WithProgram(Simulator(c.declaration, name), InCodePage(josePath, c.codePage));
        EXPECT_EQ(Run(jose, L"-i"),
                  AndAbsent2024({{kStoreName, StoreFoldersMessage()}, {kSteamName, L"Install successful"}}, kInstall));
        EXPECT_EQ(ReadBytes(SteamExeXml()), installed);
        // A second install must recognise the path in the file's own encoding and report "Already
        // installed", changing nothing.
        EXPECT_EQ(Run(jose, L"-i"),
                  AndAbsent2024({{kStoreName, StoreFoldersMessage()}, {kSteamName, L"Already installed"}}, kInstall));
        EXPECT_EQ(ReadBytes(SteamExeXml()), installed);
        EXPECT_EQ(Run(jose, L"-u"),
                  AndAbsent2024({{kStoreName, L"Plugin was not installed"}, {kSteamName, L"Uninstall successful"}}, kUninstall));
        // The uninstall must find the encoded path again and restore the layout exactly.
        EXPECT_EQ(ReadBytes(SteamExeXml()), Simulator(c.declaration));
    }
}

// A character Windows-1252 cannot hold: refused in a file that declares it, and a new file
// declares UTF-8 instead.
TEST_F(Registration, APathWindows1252CannotHold) {
    using namespace exe_xml_layouts;
    MakeSteam();
    // "Ω" is not in code page 1252, so a file that declares that code page cannot take this path.
    ProgramUnderTest omega(TestName() + L"-\u03A9", false);
    const std::wstring omegaPath = ProgramPath(omega);
    WriteBytes(SteamExeXml(), Simulator(kWindows1252));
    EXPECT_EQ(Run(omega, L"-i"),
              AndAbsent2024({{kStoreName, StoreFoldersMessage()},
                                {kSteamName, L"Install unsuccessful\nThe file's encoding, Windows-1252, cannot hold "
                                             L"the program path " + omegaPath + L". The file was left as it was: " +
                                             SteamExeXml()}}, kInstall));
    EXPECT_EQ(ReadBytes(SteamExeXml()), Simulator(kWindows1252));
    // With the file removed, the installer writes a new file, free to choose UTF-8.
    fs::remove(fs::path(SteamExeXml()));
    EXPECT_EQ(Run(omega, L"-i"),
              AndAbsent2024({{kStoreName, StoreFoldersMessage()}, {kSteamName, L"Install successful"}}, kInstall));
    // The expected new file holds the UTF-8 bytes of the path, passed through Chars so that Bytes
    // writes them back unchanged.
    EXPECT_EQ(ReadBytes(SteamExeXml()),
              Bytes(NewExeXmlText(kSteamName, Chars(InCodePage(omegaPath, CP_UTF8)), ExeXmlEncoding::Utf8)));
}

// exe.xml broken by other installers: -i leaves it as it was and says where it is broken and why,
// -u as well where it holds our entry.
TEST_F(Registration, ABrokenExeXmlIsLeftAndTheBoxSaysWhere) {
    using namespace exe_xml_layouts;
    ProgramUnderTest program(TestName(), false);
    const std::string path = Narrow(ProgramPath(program));
    std::vector<LayoutCase> cases;
    // Every broken layout gets our entry added, and installing over it must be refused with the
    // location of the break.
    for (const BrokenLayout& broken : kBrokenLayouts) {
        cases.push_back({broken.layout, WithProgram(broken.file, path), L"-i",
                         L"Install unsuccessful\n" + NotXml(SteamExeXml()) + L"\n" +
                             WhereBroken(broken.line, broken.column, broken.plain),
                         ""});
    }
    // Only the first broken layout is also tried with -u, because it holds our entry.
    const BrokenLayout& ours = kBrokenLayouts[0];
    cases.push_back({"ours, uninstalled", WithProgram(ours.file, path), L"-u",
                     L"Uninstall unsuccessful\n" + NotXml(SteamExeXml()) + L"\n" +
                         WhereBroken(ours.line, ours.column, ours.plain),
                     ""});
    RunLayouts(program, cases);
}

// A clock once set ahead left five backups dated years from now. The backup this rewrite made
// sorts oldest of all, yet stays: it holds the comment and elements the rewrite dropped. The
// oldest of the others goes.
TEST_F(Registration, TheNewBackupStaysWhenOthersAreDatedLater) {
    using namespace exe_xml_layouts;
    MakeSteam();
    std::vector<std::wstring> ahead;
    // kBackupsKept backups are dated far ahead of the clock, so each one sorts after any backup
    // made now.
    for (int day = 1; day <= static_cast<int>(kBackupsKept); ++day) {
        ahead.push_back(steam + L"\\" + BackupFileName(L"exe.xml", {2099, 1, day, 0, 0, 0}, 0));
        WriteBytes(ahead.back(), "dated ahead " + std::to_string(day));
    }
    WriteBytes(SteamExeXml(), kExtraElements);
    ProgramUnderTest program(TestName(), false);
    EXPECT_EQ(Run(program, L"-i"),
              AndAbsent2024({{kStoreName, StoreFoldersMessage()}, {kSteamName, L"Install successful"}}, kInstall));
    const std::vector<std::wstring> backups = Backups(steam);
    // The count stays at kBackupsKept: the rewrite added one backup and one of the dated ones was
    // removed.
    ASSERT_EQ(backups.size(), kBackupsKept);
    // The new backup sorts first, because it is the oldest by date, yet it is kept.
    EXPECT_EQ(ReadBytes(backups[0]), kExtraElements);
    // What remains of the dated ones is everything except the first-dated, which is the oldest.
    EXPECT_EQ(std::vector<std::wstring>(backups.begin() + 1, backups.end()),
              std::vector<std::wstring>(ahead.begin() + 1, ahead.end()));
}

TEST_F(Registration, EachRewriteKeepsTheFileItReplacedAndTheNewestFiveStay) {
    using namespace exe_xml_layouts;
    MakeSteam();
    ProgramUnderTest program(TestName(), false);
    const std::string original = Simulator(kWindows1252);
    WriteBytes(SteamExeXml(), original);
    // The ".bak" name does not count as a backup, so it must neither be listed nor removed.
    WriteBytes(SteamExeXml() + L".bak", "someone's own copy");
    Run(program, L"-i -s");
    const std::string installed = ReadBytes(SteamExeXml());
    Run(program, L"-u -s");
    EXPECT_EQ(ReadBytes(SteamExeXml()), original);
    std::vector<std::wstring> backups = Backups(steam);
    // Both the install and the uninstall rewrote the file, and each kept the file it replaced.
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(ReadBytes(backups[0]), original);  // after -i and -u the user's file is still there
    EXPECT_EQ(ReadBytes(backups[1]), installed);

    // Seven more rewrites, each of a different file, most within the same second or two.
    std::vector<std::string> replaced;
    // Each loop changes one name in the file, so every rewrite replaces different bytes and every
    // backup is told apart by its content.
    for (int i = 0; i < 7; ++i) {
        const std::string file = ReplaceName(original, "Weather Tool", "Weather Tool " + std::to_string(i));
        WriteBytes(SteamExeXml(), file);
        Run(program, L"-i -s");
        replaced.push_back(file);
    }
    backups = Backups(steam);
    ASSERT_EQ(backups.size(), kBackupsKept);
    // Nine rewrites in all keep only the newest five. These are the files replaced by loops 2 to
    // 6, while the first two backups and those of loops 0 and 1 are gone.
    for (size_t i = 0; i < backups.size(); ++i) EXPECT_EQ(ReadBytes(backups[i]), replaced[i + 2]) << i;
    EXPECT_EQ(ReadBytes(SteamExeXml() + L".bak"), "someone's own copy");
}

namespace {

// steamBroken: the line the 2020 Steam block ends with when its exe.xml is broken, or empty.
// steam2024Installed: the 2024 Steam record's state (the 2024 Store record is never installed here).
std::wstring StatusText(const std::wstring& plugin, const std::wstring& service, const std::wstring& library,
                        const std::wstring& storeInstalled, const std::wstring& steamInstalled, const std::wstring& local,
                        const std::wstring& roaming, const std::wstring& steamBroken = L"",
                        const std::wstring& steam2024Installed = L"No") {
    // The four folders are built the same way SetUp builds them, from the local and roaming paths
    // passed in.
    const std::wstring store = local + L"\\Packages\\Microsoft.FlightSimulator_8wekyb3d8bbwe";
    const std::wstring steam = roaming + L"\\Microsoft Flight Simulator";
    const std::wstring store2024 = local + L"\\Packages\\Microsoft.Limitless_8wekyb3d8bbwe";
    const std::wstring steam2024 = roaming + L"\\Microsoft Flight Simulator 2024";
    // The report lists the three lines of the status header and then one block per record. The
    // steamBroken line is added only when it is non-empty, at the end of the second block.
    return L"Plugin status: " + plugin + L"\nOmnidisp status: " + service + L"\n\nOmnidisp DLL location: " + library +
           L"\n\nName: Korvane Microsoft Flight Simulator Plugin\nInstalled: " + storeInstalled +
           L"\nSimConnect.ini location: " + store + L"\\LocalState\\simconnect.ini\nexe.xml location: " + store +
           L"\\LocalCache\\exe.xml\n\nName: Korvane Microsoft Flight Simulator Plugin Steam\nInstalled: " +
           steamInstalled + L"\nSimConnect.ini location: " + steam + L"\\simconnect.ini\nexe.xml location: " + steam +
           L"\\exe.xml\n" + (steamBroken.empty() ? L"" : steamBroken + L"\n") +
           L"\nName: Korvane Microsoft Flight Simulator 2024 Plugin\nInstalled: No\nSimConnect.ini location: Not used\n"
           L"exe.xml location: " + store2024 + L"\\LocalCache\\exe.xml\n"
           L"\nName: Korvane Microsoft Flight Simulator 2024 Plugin Steam\nInstalled: " + steam2024Installed +
           L"\nSimConnect.ini location: Not used\nexe.xml location: " + steam2024 + L"\\exe.xml\n";
}

}  // namespace

TEST_F(Registration, StatusOfAQuietMachine) {
    MakeSteam();
    ProgramUnderTest program(TestName(), false);
    // SetUp removed the registry key, so the report gives the library's location as beside the
    // program.
    EXPECT_EQ(Run(program, L"-p"),
              (std::vector<Box>{{L"NuvikFlightSimX", StatusText(L"Not running", L"Not running",
                                                                 program.Folder() + L"\\Omnidisp.dll", L"No", L"No",
                                                                 local, roaming)}}));
    // An empty registry value makes the library location "Not found".
    ASSERT_TRUE(SetOmnidispRegistryValue(L""));
    EXPECT_EQ(Run(program, L"--plugin"),
              (std::vector<Box>{{L"NuvikFlightSimX", StatusText(L"Not running", L"Not running", L"Not found", L"No",
                                                                 L"No", local, roaming)}}));
    // A silent status shows no box, and creates no exe.xml even where the folder exists.
    EXPECT_TRUE(Run(program, L"-p -s").empty());
    EXPECT_FALSE(fs::exists(fs::path(SteamExeXml())));  // nothing is changed
}

// The simulator starts nothing from a broken exe.xml: the status report says where it is broken.
TEST_F(Registration, StatusSaysWhereAnExeXmlIsBroken) {
    using namespace exe_xml_layouts;
    ProgramUnderTest program(TestName(), false);
    const std::string path = Narrow(ProgramPath(program));
    for (const BrokenLayout& broken : kBrokenLayouts) {
        SCOPED_TRACE(broken.layout);
        RemoveSimulatorFolders();
        MakeSteam();
        const std::string file = WithProgram(broken.file, path);
        WriteBytes(SteamExeXml(), file);
        // Installed says what the entries are; the line after it, that the simulator cannot read them.
        const std::wstring installed = file.find(path) != std::string::npos ? L"Yes" : L"No";
        EXPECT_EQ(Run(program, L"-p"),
                  (std::vector<Box>{{L"NuvikFlightSimX",
                                     StatusText(L"Not running", L"Not running", program.Folder() + L"\\Omnidisp.dll",
                                                L"No", installed, local, roaming,
                                                L"Not valid XML: " +
                                                    WhereBroken(broken.line, broken.column, broken.plain))}}));
        // A status report must not change a broken file.
        EXPECT_EQ(ReadBytes(SteamExeXml()), file);
    }
}

TEST_F(Registration, StatusWhileEverythingRuns) {
    MakeSteam();
    MakeSteam2024();
    RegisteredDisplayService service;
    ASSERT_EQ(service.registered, 0u);
    ASSERT_EQ(StartDisplayService(), 0u);
    // The report shows the library path from the registry value, not the one beside the program.
    ASSERT_TRUE(SetOmnidispRegistryValue(L"C:\\Vendor\\Omnidisp.dll"));

    ProgramUnderTest addOn(TestName(), true);
    addOn.WriteScenario("0 run\n");
    addOn.Start(L"-r -f");
    // The subscribe line in the transcript shows that the add-on is up before the status is taken.
    ASSERT_TRUE(addOn.WaitForTranscript("subscribe 4 Unpaused", kExitTimeoutMs)) << addOn.Transcript();

    ProgramUnderTest program(TestName(), false);
    // Both the steam and steam2024 folders exist, so the silent install registers both, and the
    // report shows Yes for each.
    Run(program, L"-i -s");
    EXPECT_EQ(Run(program, L"-p"),
              (std::vector<Box>{{L"NuvikFlightSimX", StatusText(L"Running", L"Running", L"C:\\Vendor\\Omnidisp.dll",
                                                                 L"No", L"Yes", local, roaming, L"", L"Yes")}}));
    // Taking the status must not end or disturb the running add-on.
    EXPECT_EQ(addOn.WaitForExit(0), STILL_ACTIVE);  // the running add-on is not disturbed
    // "-q -s" asks the running add-on to quit. It must then exit within the timeout.
    Run(program, L"-q -s");
    EXPECT_NE(addOn.WaitForExit(kExitTimeoutMs), STILL_ACTIVE);
}

TEST_F(Registration, StatusLeavesNoInstanceMarkerBehind) {
    ProgramUnderTest program(TestName(), false);
    // A silent status runs first. If it left an instance marker, the add-on started next would
    // show a box, which is checked below.
    EXPECT_TRUE(Run(program, L"-p -s").empty());
    ProgramUnderTest addOn(TestName(), true);
    addOn.WriteScenario("0 run\n");
    const DWORD id = addOn.Start(L"-r");
    EXPECT_TRUE(addOn.WaitForTranscript("subscribe 4 Unpaused", kExitTimeoutMs));
    EXPECT_FALSE(ShowsMessageBox(id));
    Run(program, L"-q -s");
    EXPECT_NE(addOn.WaitForExit(kExitTimeoutMs), STILL_ACTIVE);
}
