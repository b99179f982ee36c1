// CabExtractor over the system's Cabinet.dll: cabinets made by the distribution's cabinet
// tool (compressed and stored), and sets and hostile cabinets made by our own writer.
#include "support/cab_extractor.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/cab_rules.h"
#include "tests/support/cabinet_writer.h"
#include "tests/support/temp_folder.h"

namespace {

const std::wstring kFixtures = WindowsPathOf(NUVIK_CAB_FIXTURES);

std::vector<std::wstring> FixtureFiles() {
    std::vector<std::wstring> files;
    std::ifstream list(std::string(NUVIK_CAB_FIXTURES) + "/files.txt");
    for (std::string line; std::getline(list, line);) {
        std::wstring name;
        for (const char c : line) name += c == '/' ? L'\\' : static_cast<wchar_t>(c);
        files.push_back(name);
    }
    return files;
}

struct Extraction {
    bool initialized;
    bool extracted;
    std::wstring text;
};

Extraction Extract(const std::wstring& cabinet, const std::wstring& target) {
    CabExtractor extractor;
    Extraction result{extractor.InitializeFdi(), false, L""};
    if (result.initialized) result.extracted = extractor.ExtractCab(cabinet, target);
    result.text = extractor.LastErrorText();
    return result;
}

SYSTEMTIME LocalWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    FILETIME local;
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    SYSTEMTIME time{};
    FileTimeToSystemTime(&local, &time);
    return time;
}

SYSTEMTIME UniversalWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    SYSTEMTIME time{};
    FileTimeToSystemTime(&data.ftLastWriteTime, &time);
    return time;
}

void ExpectTime(const SYSTEMTIME& time, int year, int month, int day, int hour, int minute, int second) {
    EXPECT_EQ(time.wYear, year);
    EXPECT_EQ(time.wMonth, month);
    EXPECT_EQ(time.wDay, day);
    EXPECT_EQ(time.wHour, hour);
    EXPECT_EQ(time.wMinute, minute);
    EXPECT_EQ(time.wSecond, second);
}

std::string Pattern(size_t size, char seed) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(seed + i * 7 + (i >> 9));
    return data;
}

}  // namespace

TEST(CabExtractor, CabinetsOfTheCabinetToolUnpackByteExact) {
    const auto files = FixtureFiles();
    ASSERT_EQ(files.size(), 5u);
    for (const wchar_t* cabinet : {L"compressed.cab", L"stored.cab"}) {
        for (const bool trailingBackslash : {false, true}) {
            CTempFolder target(L"cab");
            const std::wstring into = target.Path() + L"\\out" + (trailingBackslash ? L"\\" : L"");
            const Extraction result = Extract(kFixtures + L"\\" + cabinet, into);
            ASSERT_TRUE(result.extracted) << cabinet << " " << result.text;
            EXPECT_EQ(result.text, L"Success");
            for (const std::wstring& file : files) {
                const std::wstring written = target / (L"out\\" + file);
                ASSERT_TRUE(FileExists(written)) << file;
                EXPECT_TRUE(ReadFileBytes(written) == ReadFileBytes(kFixtures + L"\\tree\\" + file)) << file;
                ExpectTime(LocalWriteTime(written), 2021, 3, 4, 5, 6, 8);
            }
        }
    }
}

TEST(CabExtractor, WidePathsTravelEncoded) {
    CTempFolder folder(L"cab-wide");
    const std::wstring cabinetFolder = folder / L"\u4E2D\u6587 pack";
    CreateDirectoryW(cabinetFolder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW((kFixtures + L"\\compressed.cab").c_str(), (cabinetFolder + L"\\pack.cab").c_str(), FALSE));
    const std::wstring target = folder / L"\u00E9t\u00E9\\\u4E2D";
    const Extraction result = Extract(cabinetFolder + L"\\pack.cab", target);
    ASSERT_TRUE(result.extracted) << result.text;
    EXPECT_EQ(ReadFileBytes(target + L"\\sub\\deeper\\file3.txt"), "third\n");
}

TEST(CabExtractor, ArgumentAndCabinetFailuresGiveTheirTexts) {
    CTempFolder folder(L"cab-bad");
    ASSERT_TRUE(WriteFileBytes(folder / L"text.cab", "This is not a cabinet at all, just some text.\r\n"));
    std::string truncated = ReadFileBytes(kFixtures + L"\\compressed.cab");
    truncated.resize(truncated.size() / 2);
    ASSERT_TRUE(WriteFileBytes(folder / L"half.cab", truncated));
    const std::wstring target = folder / L"out";
    const std::wstring compressed = kFixtures + L"\\compressed.cab";
    struct Case {
        std::wstring cabinet;
        std::wstring target;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"compressed.cab", target, L"Invalid parameters"},  // no folder part
        {compressed, L"", L"Invalid parameters"},
        {kFixtures + L"\\\u4E2D.cab", target, L"The filename of the CAB file must NEVER contain Unicode characters!"},
        {folder / L"missing.cab", target, L"Cabinet file (or part of splitted CAB) not found"},
        {folder / L"text.cab", target, L"Not a cabinet"},
        {folder / L"half.cab", target, L"Corrupt cabinet"},
        {compressed, target + L"\\" + std::wstring(250, L'x'), CabErrorText(kCabErrorPathTooLong)},
        {compressed, target + L"\\" + std::wstring(80, L'\u4E2D'), CabErrorText(kCabErrorPathTooLong)},
        {folder / (std::wstring(250, L'c') + L".cab"), target, CabErrorText(kCabErrorPathTooLong)},
    };
    for (const Case& c : cases) {
        const Extraction result = Extract(c.cabinet, c.target);
        EXPECT_TRUE(result.initialized);
        EXPECT_FALSE(result.extracted) << c.text;
        EXPECT_EQ(result.text.substr(0, wcslen(c.text)), c.text) << result.text;
    }
}

TEST(CabExtractor, WithoutTheLibraryNothingIsExtracted) {
    CabExtractor extractor(L"NuvikNoSuchCabinet.dll");
    EXPECT_FALSE(extractor.InitializeFdi());
    EXPECT_EQ(extractor.LastErrorText(), L"Could not load Cabinet.dll");
    EXPECT_FALSE(extractor.ExtractCab(kFixtures + L"\\compressed.cab", L"C:\\nuvik-never"));
    EXPECT_FALSE(FileExists(L"C:\\nuvik-never"));
}

TEST(CabExtractor, TheLibraryComesFromTheSystemFolderOnly) {
    // A working copy of the library under another name beside the program: a plain load by
    // name finds it there, the extractor must not.
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring planted = program;
    planted = planted.substr(0, planted.rfind(L'\\')) + L"\\NuvikPlantedCabinet.dll";
    ASSERT_TRUE(CopyFileW((std::wstring(system) + L"\\cabinet.dll").c_str(), planted.c_str(), FALSE));
    HMODULE plain = LoadLibraryW(L"NuvikPlantedCabinet.dll");
    const bool plainLoadFindsIt = plain != nullptr;
    if (plain) FreeLibrary(plain);
    CabExtractor extractor(L"NuvikPlantedCabinet.dll");
    EXPECT_FALSE(extractor.InitializeFdi());
    EXPECT_EQ(extractor.LastErrorText(), L"Could not load Cabinet.dll");
    DeleteFileW(planted.c_str());
    EXPECT_TRUE(plainLoadFindsIt) << "the planted copy was not loadable, so the check above proved less";
}

TEST(CabExtractor, TimeStampsAndTheFourKeptAttributes) {
    CTempFolder folder(L"cab-attr");
    CabLayout layout;
    layout.files = {
        // read-only, archive and the executable bit; local time
        {"local.txt", 5, 0, 0, 0x5263, 0x28C4, 0x0061},
        // hidden and system; the time is universal (bit 0x100)
        {"sub\\universal.txt", 4, 5, 0, 0x3A21, 0x6000, 0x0106},
    };
    layout.folderData = "localutc!";
    ASSERT_TRUE(WriteFileBytes(folder / L"attr.cab", WriteCabinet(layout)));
    const std::wstring target = folder / L"out";
    for (int round = 0; round < 2; ++round) {  // the second round replaces the read-only file
        const Extraction result = Extract(folder / L"attr.cab", target);
        ASSERT_TRUE(result.extracted) << result.text;
        EXPECT_EQ(ReadFileBytes(target + L"\\local.txt"), "local");
        EXPECT_EQ(ReadFileBytes(target + L"\\sub\\universal.txt"), "utc!");
        ExpectTime(LocalWriteTime(target + L"\\local.txt"), 2021, 3, 3, 5, 6, 8);
        ExpectTime(UniversalWriteTime(target + L"\\sub\\universal.txt"), 2009, 1, 1, 12, 0, 0);
        EXPECT_EQ(GetFileAttributesW((target + L"\\local.txt").c_str()), DWORD(0x21));
        // The system may add the archive bit to a file it just wrote.
        EXPECT_EQ(GetFileAttributesW((target + L"\\sub\\universal.txt").c_str()) & ~DWORD(0x20), DWORD(0x06));
    }
}

TEST(CabExtractor, CabinetSetsAreFollowedToTheirEnd) {
    const std::string a = Pattern(1000, 'a');
    const std::string b = Pattern(50000, 'b');  // spans the first two cabinets
    const std::string c = Pattern(300, 'c');
    const std::string d = Pattern(70000, 'd');
    // The second cabinet holds only the tail of b; no file spans into the third, so only the
    // second cabinet's own record names it.
    CabLayout first;
    first.nextCabinet = "set2.cab";
    first.files = {{"a.txt", 1000, 0, 0}, {"big\\b.bin", 50000, 1000, 0xFFFE}};
    first.folderData = a + b.substr(0, 39000);  // a whole block, then the head of a split one
    first.lastBlockIsSplitHead = true;
    CabLayout second;
    second.previousCabinet = "set1.cab";
    second.nextCabinet = "set3.cab";
    second.index = 1;
    second.files = {{"big\\b.bin", 50000, 1000, 0xFFFD}};
    second.folderData = b.substr(39000);
    second.firstBlockSplitTailUncompressed = static_cast<uint16_t>(40000 - 32768 + second.folderData.size());
    CabLayout third;
    third.previousCabinet = "set2.cab";
    third.index = 2;
    third.files = {{"c.txt", 300, 0, 0}, {"d\\d.bin", 70000, 300, 0}};
    third.folderData = c + d;

    CTempFolder folder(L"cab-set");
    ASSERT_TRUE(WriteFileBytes(folder / L"set1.cab", WriteCabinet(first)));
    ASSERT_TRUE(WriteFileBytes(folder / L"set2.cab", WriteCabinet(second)));
    ASSERT_TRUE(WriteFileBytes(folder / L"set3.cab", WriteCabinet(third)));
    const std::wstring target = folder / L"out";
    const Extraction result = Extract(folder / L"set1.cab", target);
    EXPECT_TRUE(result.extracted) << result.text;
    EXPECT_TRUE(ReadFileBytes(target + L"\\a.txt") == a);
    EXPECT_TRUE(ReadFileBytes(target + L"\\big\\b.bin") == b);
    EXPECT_TRUE(ReadFileBytes(target + L"\\c.txt") == c);
    EXPECT_TRUE(ReadFileBytes(target + L"\\d\\d.bin") == d);

    // A set with a member missing fails with the library's text.
    CTempFolder partial(L"cab-set-partial");
    ASSERT_TRUE(WriteFileBytes(partial / L"set1.cab", WriteCabinet(first)));
    const Extraction broken = Extract(partial / L"set1.cab", partial / L"out");
    EXPECT_FALSE(broken.extracted);
    EXPECT_EQ(broken.text, L"Cabinet file (or part of splitted CAB) not found");
    EXPECT_TRUE(ReadFileBytes(partial / L"out\\a.txt") == a);  // what was written before stays
}

TEST(CabExtractor, EntriesThatLeaveTheTargetAreNotWritten) {
    CTempFolder folder(L"cab-hostile");
    const std::string hostile[] = {
        "..\\evil1.txt", "sub\\..\\..\\evil2.txt", "\\evil3.txt", "C:\\nuvik-evil4.txt", "C:nuvik-evil5.txt",
        "\\\\localhost\\C$\\nuvik-evil6.txt", "..<AFw>evil7.txt",  // an encoded backslash
        "sub/../../evil8.txt", "sub\\...\\evil9.txt",
    };
    std::vector<CabEntry> entries = {{"good.txt", "kept"}};
    for (const std::string& name : hostile) entries.push_back({name, "harm"});
    entries.push_back({"sub\\after.txt", "also kept"});
    ASSERT_TRUE(WriteFileBytes(folder / L"hostile.cab", WriteSimpleCabinet(entries)));

    const std::wstring target = folder / L"deep\\out";
    const Extraction result = Extract(folder / L"hostile.cab", target);
    EXPECT_FALSE(result.extracted);
    EXPECT_EQ(result.text, CabErrorText(kCabErrorEntryOutsideTarget));
    EXPECT_EQ(ReadFileBytes(target + L"\\good.txt"), "kept");
    EXPECT_EQ(ReadFileBytes(target + L"\\sub\\after.txt"), "also kept");
    for (int i = 1; i <= 9; ++i) {
        const std::wstring evil = L"evil" + std::to_wstring(i) + L".txt";
        for (const std::wstring& where : {folder.Path(), folder / L"deep", target, std::wstring(L"C:")}) {
            EXPECT_FALSE(FileExists(where + L"\\" + evil)) << where << L"\\" << evil;
            EXPECT_FALSE(FileExists(where + L"\\nuvik-" + evil)) << where << L"\\nuvik-" << evil;
        }
    }
}

TEST(CabExtractor, AnEntryWhosePathIsTooLongIsSkipped) {
    CTempFolder folder(L"cab-long");
    const std::string longName = std::string(120, 'n') + "\\" + std::string(120, 'm') + ".txt";
    ASSERT_TRUE(WriteFileBytes(folder / L"long.cab",
                               WriteSimpleCabinet({{"first.txt", "1"}, {longName, "x"}, {"last.txt", "2"}})));
    const Extraction result = Extract(folder / L"long.cab", folder / L"out");
    EXPECT_FALSE(result.extracted);
    EXPECT_EQ(result.text, CabErrorText(kCabErrorPathTooLong));
    EXPECT_EQ(ReadFileBytes(folder / L"out\\first.txt"), "1");
    EXPECT_EQ(ReadFileBytes(folder / L"out\\last.txt"), "2");
}
