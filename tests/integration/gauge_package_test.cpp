// Where a gauge page's gauge file comes from: root folders (the registry's FSX setup path in
// the test prefix), cabinets unpacked into fresh temporary folders, files that try to leave
// their package, over-long paths, and the removal of folder trees with read-only files and
// links to folders outside them.
#include "pages/gauge/gauge_package.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/xml_node.h"
#include "tests/support/cabinet_writer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/trace_capture.h"
#include "tests/support/wait_for.h"

namespace {

const std::wstring kFixtures = WindowsPathOf(NUVIK_CAB_FIXTURES);
constexpr wchar_t kFsxKey[] = L"SOFTWARE\\Microsoft\\Microsoft Games\\flight simulator\\10.0";

struct Attribute {
    const wchar_t* name;
    std::wstring value;
};

struct Resolution {
    bool found;
    std::wstring path;
    std::wstring tempFolder;
};

Resolution Resolve(const std::vector<Attribute>& attributes) {
    CXmlNode element;
    element.SetName(L"Gauge");
    for (const Attribute& attribute : attributes) element.SetAttribute(attribute.name, attribute.value);
    Resolution result{};
    result.found = ResolveGaugeFile(&element, &result.path, &result.tempFolder);
    return result;
}

std::wstring ProgramFolder() {
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::wstring path(program, length);
    return path.substr(0, path.rfind(L'\\'));
}

std::wstring UserTempFolder() {
    wchar_t temp[MAX_PATH + 1];
    return std::wstring(temp, GetTempPathW(MAX_PATH + 1, temp));
}

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The FSX setup path in the test prefix's registry: a value, or no key at all.
void SetFsxSetupPath(const std::optional<std::wstring>& setupPath) {
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kFsxKey);
    if (!setupPath) return;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kFsxKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD bytes = static_cast<DWORD>((setupPath->size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(RegSetValueExW(key, L"SetupPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(setupPath->c_str()), bytes),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Runs a program of the Linux side (Wine starts ELF files as they are) and waits until the
// path it makes shows.
void RunUnixTool(const std::wstring& program, std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process))
        << GetLastError();
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace

TEST(GaugePackage, RootFolderAnchorsTheFile) {
    const std::wstring program = ProgramFolder();
    const std::wstring longSetupPath = L"C:\\" + std::wstring(260, L's');
    const std::wstring absolute = L"  RootFolder=Absolute\n";
    const std::wstring fsx = L"  RootFolder=Fsx\n";
    const std::wstring relative = L"  RootFolder=Relative\n";
    struct Case {
        std::optional<std::wstring> rootFolder;  // no attribute when empty
        std::optional<std::wstring> setupPath;   // no registry key when empty
        std::optional<std::wstring> file;
        std::wstring path;
        std::vector<std::wstring> trace;
    };
    const Case cases[] = {
        {L"Absolute", {}, L"C:\\Gauges\\Airspeed.xml", L"C:\\Gauges\\Airspeed.xml", {absolute}},
        {L"ABSOLUTE", {}, L"C:\\Gauges\\Airspeed.xml", L"C:\\Gauges\\Airspeed.xml", {absolute}},
        {L"absolute", {}, {}, L"", {absolute}},
        {L"Fsx", L"C:\\FSX\\", L"Gauges\\Airspeed.xml", L"C:\\FSX\\Gauges\\Airspeed.xml", {fsx}},
        {L"FSX", L"C:\\FSX", L"Gauges\\Airspeed.xml", L"C:\\FSX\\Gauges\\Airspeed.xml", {fsx}},
        {L"Fsx", {}, L"Gauges\\Airspeed.xml", L"\\Gauges\\Airspeed.xml", {fsx}},
        {L"Fsx", longSetupPath, L"Gauges\\Airspeed.xml", L"\\Gauges\\Airspeed.xml",
         {L"  Path longer than 260 characters refused: " + longSetupPath + L"\n", fsx}},
        {L"Relative", L"C:\\FSX", L"Airspeed.xml", program + L"\\Airspeed.xml", {relative}},
        {L"Program", {}, L"Airspeed.xml", program + L"\\Airspeed.xml", {relative}},
        {{}, {}, L"Airspeed.xml", program + L"\\Airspeed.xml", {relative}},
        {{}, {}, {}, program + L"\\", {relative}},
    };
    for (const Case& c : cases) {
        SetFsxSetupPath(c.setupPath);
        std::vector<Attribute> attributes;
        if (c.rootFolder) attributes.push_back({L"RootFolder", *c.rootFolder});
        if (c.file) attributes.push_back({L"File", *c.file});
        TraceCapture trace;
        const Resolution result = Resolve(attributes);
        EXPECT_TRUE(result.found) << c.path;
        EXPECT_EQ(result.path, c.path);
        EXPECT_EQ(result.tempFolder, L"");
        EXPECT_EQ(trace.Texts(), c.trace) << c.path;
    }
    SetFsxSetupPath({});
}

TEST(GaugePackage, NoElementNoFile) {
    std::wstring path = L"left", tempFolder = L"left";
    EXPECT_FALSE(ResolveGaugeFile(nullptr, &path, &tempFolder));
    EXPECT_EQ(path, L"");
    EXPECT_EQ(tempFolder, L"");
}

TEST(GaugePackage, EachResolutionUnpacksIntoANewTemporaryFolder) {
    // The program's folder is the build's, which holds the fixtures: a relative cabinet path.
    const std::wstring cabinet = L"cab-fixtures\\compressed.cab";
    ASSERT_TRUE(FileExists(ProgramFolder() + L"\\" + cabinet));
    const Resolution first = Resolve({{L"CabFile", cabinet}, {L"File", L"sub\\file2.txt"}});
    const Resolution second = Resolve({{L"CabFile", cabinet}, {L"File", L"sub\\file2.txt"}});
    for (const Resolution& result : {first, second}) {
        ASSERT_TRUE(result.found);
        const std::wstring temp = UserTempFolder();
        EXPECT_EQ(result.tempFolder.substr(0, temp.size() + 1), temp + L"{");
        EXPECT_EQ(result.tempFolder.size(), temp.size() + 38);
        EXPECT_EQ(result.path, result.tempFolder + L"\\sub\\file2.txt");
        EXPECT_EQ(ReadFileBytes(result.path), "second file, one folder down\n");
        EXPECT_TRUE(FileExists(result.tempFolder + L"\\sub\\deeper\\file3.txt"));
    }
    EXPECT_NE(first.tempFolder, second.tempFolder);
    for (const Resolution& result : {first, second}) {
        EXPECT_TRUE(DeleteFolderTree(result.tempFolder));
        EXPECT_FALSE(FileExists(result.tempFolder));
    }
}

TEST(GaugePackage, ACabinetWithoutFileGivesTheFolderAndABackslash) {
    const Resolution result = Resolve({{L"RootFolder", L"Absolute"}, {L"CabFile", kFixtures + L"\\stored.cab"}});
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.path, result.tempFolder + L"\\");
    EXPECT_TRUE(FileExists(result.tempFolder + L"\\top.txt"));
    EXPECT_TRUE(DeleteFolderTree(result.tempFolder));
}

TEST(GaugePackage, ACabinetThatFailsIsTracedAndItsFolderStillReturned) {
    CTempFolder folder(L"gpkg-bad");
    std::string truncated = ReadFileBytes(kFixtures + L"\\compressed.cab");
    truncated.resize(truncated.size() / 2);
    ASSERT_TRUE(WriteFileBytes(folder / L"half.cab", truncated));
    const std::pair<std::wstring, const wchar_t*> cases[] = {
        {folder / L"half.cab", L"  Corrupt cabinet\n"},
        {folder / L"missing.cab", L"  Cabinet file (or part of splitted CAB) not found\n"},
    };
    for (const auto& [cabinet, text] : cases) {
        TraceCapture trace;
        const Resolution result =
            Resolve({{L"RootFolder", L"Absolute"}, {L"CabFile", cabinet}, {L"File", L"top.txt"}});
        EXPECT_FALSE(result.found);
        EXPECT_EQ(result.path, L"");
        EXPECT_EQ(result.tempFolder.substr(0, UserTempFolder().size()), UserTempFolder());
        EXPECT_TRUE(trace.Contains(text)) << text;
        DeleteFolderTree(result.tempFolder);  // a half-written folder may be there or not
        EXPECT_FALSE(FileExists(result.tempFolder));
    }
}

TEST(GaugePackage, TheOlderSampleGaugeUnpacksWithItsImagesFolder) {
    const std::wstring sample = ProgramFolder() + L"\\examples\\airspeed-older";  // the build's
    const Resolution result = Resolve(
        {{L"RootFolder", L"ABSOLUTE"}, {L"CabFile", kFixtures + L"\\sample-gauge.cab"}, {L"File", L"Airspeed.xml"}});
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.path, result.tempFolder + L"\\Airspeed.xml");
    for (const wchar_t* file : {L"Airspeed.xml", L"1024\\Airspeed_Background.bmp", L"1024\\Airspeed_TAS.bmp",
                                L"1024\\Airspeed_INHG.bmp", L"1024\\Airspeed_Needle.bmp", L"1024\\Airspeed_Knob.bmp"}) {
        const std::string packed = ReadFileBytes(result.tempFolder + L"\\" + file);
        EXPECT_FALSE(packed.empty()) << file;
        EXPECT_EQ(packed, ReadFileBytes(sample + L"\\" + file)) << file;
    }
    EXPECT_TRUE(DeleteFolderTree(result.tempFolder));
    EXPECT_FALSE(FileExists(result.tempFolder));
}

TEST(GaugePackage, AFileThatLeavesItsPackageIsRefused) {
    // A file the gauge page could read outside the package, were it not refused.
    CTempFolder folder(L"gpkg-out");
    ASSERT_TRUE(WriteFileBytes(folder / L"outside.xml", "<Gauge/>"));
    const std::wstring cabinet = kFixtures + L"\\compressed.cab";
    const std::vector<std::wstring> files = {L"..\\outside.xml", L"sub\\..\\..\\outside.xml", folder / L"outside.xml",
                                             L"\\outside.xml", L"\\\\server\\share\\outside.xml"};
    for (const std::wstring& file : files) {
        TraceCapture trace;
        const Resolution result = Resolve({{L"RootFolder", L"Absolute"}, {L"CabFile", cabinet}, {L"File", file}});
        EXPECT_FALSE(result.found) << file;
        EXPECT_EQ(result.path, L"");
        EXPECT_FALSE(result.tempFolder.empty());
        EXPECT_TRUE(trace.Contains(L"  File leads outside the gauge package, refused: " + file + L"\n")) << file;
        DeleteFolderTree(result.tempFolder);
        EXPECT_FALSE(FileExists(result.tempFolder));
    }
}

TEST(GaugePackage, PathsOverTheClassicLimitAreRefused) {
    const std::wstring longName(250, L'g');
    const std::wstring cabinet = kFixtures + L"\\compressed.cab";
    struct Case {
        std::vector<Attribute> attributes;
        bool tempFolderReturned;
    };
    const Case cases[] = {
        {{{L"RootFolder", L"Absolute"}, {L"File", L"C:\\" + longName + L"\\Airspeed.xml"}}, false},
        {{{L"File", longName + L"\\Airspeed.xml"}}, false},  // below the program's folder
        {{{L"RootFolder", L"Absolute"}, {L"CabFile", L"C:\\" + longName + L"\\package.cab"}, {L"File", L"g.xml"}},
         true},
        {{{L"RootFolder", L"Absolute"}, {L"CabFile", cabinet}, {L"File", longName + L".xml"}}, true},
    };
    for (const Case& c : cases) {
        TraceCapture trace;
        const Resolution result = Resolve(c.attributes);
        EXPECT_FALSE(result.found);
        EXPECT_EQ(result.path, L"");
        EXPECT_EQ(!result.tempFolder.empty(), c.tempFolderReturned);
        size_t refusals = 0;
        for (const std::wstring& text : trace.Texts()) {
            refusals += text.find(L"  Path longer than 260 characters refused: ") == 0;
        }
        EXPECT_EQ(refusals, 1u) << c.attributes.back().value;
        if (!result.tempFolder.empty()) {
            EXPECT_FALSE(FileExists(result.tempFolder));  // nothing unpacked
        }
    }

    TraceCapture trace;
    EXPECT_EQ(CreateParentFolders(L"C:\\" + longName + L"\\" + longName), DWORD(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_FALSE(DeleteFolderTree(L"C:\\" + longName + L"\\folder"));  // its listing pattern is too long
    EXPECT_EQ(trace.Texts().size(), 2u);
}

TEST(GaugePackage, DeleteFolderTreeRemovesSubFoldersFirst) {
    CTempFolder base(L"gpkg-tree");
    const std::wstring tree = base / L"tree";
    for (const wchar_t* folder : {L"", L"\\a", L"\\a\\b", L"\\a\\b\\c", L"\\d"}) {
        ASSERT_TRUE(CreateDirectoryW((tree + folder).c_str(), nullptr));
    }
    for (const wchar_t* file : {L"\\top.txt", L"\\a\\one.txt", L"\\a\\b\\c\\deep.txt", L"\\d\\other.txt"}) {
        ASSERT_TRUE(WriteFileBytes(tree + file, "x"));
    }
    // A file held open without delete sharing stops the removal where it is.
    HANDLE held = CreateFileW((tree + L"\\a\\b\\c\\deep.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFolderTree(tree));
    EXPECT_TRUE(FileExists(tree + L"\\a\\b\\c\\deep.txt"));
    EXPECT_TRUE(FolderExists(tree + L"\\a\\b\\c"));
    CloseHandle(held);

    EXPECT_TRUE(DeleteFolderTree(tree));
    EXPECT_FALSE(FileExists(tree));
    EXPECT_TRUE(FolderExists(base.Path()));
}

TEST(GaugePackage, AReadOnlyFileInAPackageIsRemovedWithIt) {
    CTempFolder folder(L"gpkg-ro");
    CabLayout layout;
    layout.files = {
        {"Airspeed.xml", 8, 0, 0, 0x5263, 0x28C4, 0x21},          // read-only, archive
        {"1024\\Airspeed_Needle.bmp", 4, 8, 0, 0x5263, 0x28C4, 0x01},  // read-only
    };
    layout.folderData = "<Gauge/>BMP!";
    ASSERT_TRUE(WriteFileBytes(folder / L"ro.cab", WriteCabinet(layout)));
    const Resolution result =
        Resolve({{L"RootFolder", L"Absolute"}, {L"CabFile", folder / L"ro.cab"}, {L"File", L"Airspeed.xml"}});
    ASSERT_TRUE(result.found);
    for (const wchar_t* file : {L"\\Airspeed.xml", L"\\1024\\Airspeed_Needle.bmp"}) {
        const DWORD attributes = GetFileAttributesW((result.tempFolder + file).c_str());
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << file;
        ASSERT_TRUE(attributes & FILE_ATTRIBUTE_READONLY) << file;  // as the cabinet says
    }
    EXPECT_TRUE(DeleteFolderTree(result.tempFolder));
    EXPECT_FALSE(FileExists(result.tempFolder));
}

// Measured with Wine 8.0: CreateSymbolicLinkW returns success and makes nothing,
// FSCTL_SET_REPARSE_POINT fails with ERROR_NOT_SUPPORTED and "cmd /c mklink /J" fails. A Unix
// symbolic link to a folder, though, is listed as a folder with FILE_ATTRIBUTE_REPARSE_POINT (a
// link to a file as a plain file), and Wine's own deletions go through either to what it points
// at. The test makes such links with the Linux side's ln, below a Unix folder that Wine shows
// on drive Z:.
TEST(GaugePackage, ALinkInsideTheTreeIsNeverFollowedOut) {
    const std::string unixBase = "/tmp/nuvik-gpkg-links-" + std::to_string(GetCurrentProcessId());
    const std::wstring unixWide(unixBase.begin(), unixBase.end());
    const std::wstring base = WindowsPathOf(unixBase.c_str());
    const std::wstring tree = base + L"\\tree";
    const std::wstring outside = base + L"\\outside";
    struct Case {
        const wchar_t* target;  // below the base, in Unix form
        bool outsideHasFile;
        DWORD linkAttribute;
    };
    const Case cases[] = {
        {L"outside", true, FILE_ATTRIBUTE_REPARSE_POINT},
        {L"outside", false, FILE_ATTRIBUTE_REPARSE_POINT},  // an empty folder is as easily lost
        {L"outside/keep.txt", true, FILE_ATTRIBUTE_ARCHIVE},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(tree.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(outside.c_str(), nullptr));
        ASSERT_TRUE(WriteFileBytes(tree + L"\\gauge.xml", "<Gauge/>"));
        if (c.outsideHasFile) {
            ASSERT_TRUE(WriteFileBytes(outside + L"\\keep.txt", "keep me"));
        }
        RunUnixTool(L"Z:\\bin\\ln", L"ln -s " + unixWide + L"/" + c.target + L" " + unixWide + L"/tree/link");
        ASSERT_TRUE(WaitFor([&] { return FileExists(tree + L"\\link"); }));
        ASSERT_TRUE(GetFileAttributesW((tree + L"\\link").c_str()) & c.linkAttribute) << c.target;

        const bool removed = DeleteFolderTree(tree);
        EXPECT_TRUE(FolderExists(outside)) << c.target;
        if (c.outsideHasFile) {
            EXPECT_EQ(ReadFileBytes(outside + L"\\keep.txt"), "keep me") << c.target;
        }
        // Wine cannot remove such a link as itself (it would go through it, above): the call must
        // say it failed and leave the link where it is, not delete it by a path that follows it.
        EXPECT_FALSE(removed) << c.target;
        EXPECT_TRUE(FileExists(tree + L"\\link")) << c.target;

        RunUnixTool(L"Z:\\bin\\rm", L"rm -rf " + unixWide);
        ASSERT_TRUE(WaitFor([&] { return !FileExists(base); }));
    }
}

TEST(GaugePackage, CreateParentFoldersMakesAllButTheLastComponent) {
    CTempFolder base(L"gpkg-parents");
    // The same folders reached through a local path and through the system's long-path prefix,
    // which has the two leading backslashes of a network path.
    struct Case {
        std::wstring path;
        std::vector<std::wstring> created;  // below the base
        std::vector<std::wstring> notCreated;
    };
    const Case cases[] = {
        {base / L"a\\b\\file.txt", {L"a", L"a\\b"}, {L"a\\b\\file.txt"}},
        {base / L"c\\d\\", {L"c", L"c\\d"}, {}},
        {base / L"e", {}, {L"e"}},
        {L"\\\\?\\" + base.Path() + L"\\f\\g\\h", {L"f", L"f\\g"}, {L"f\\g\\h"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CreateParentFolders(c.path), DWORD(ERROR_SUCCESS)) << c.path;
        for (const std::wstring& folder : c.created) {
            EXPECT_TRUE(FolderExists(base / folder)) << folder;
        }
        for (const std::wstring& item : c.notCreated) {
            EXPECT_FALSE(FileExists(base / item)) << item;
        }
    }
    // A file where a folder should be stops it with the system's error.
    ASSERT_TRUE(WriteFileBytes(base / L"plain", "x"));
    EXPECT_NE(CreateParentFolders(base / L"plain\\x\\y"), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(FileExists(base / L"plain\\x"));
}
