// CabExtractor over the system's Cabinet.dll: cabinets made by the distribution's cabinet
// tool (compressed and stored), and sets and hostile cabinets made by our own writer.
#include "support/cab_extractor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "support/cab_rules.h"
#include "tests/support/cabinet_writer.h"
#include "tests/support/temp_folder.h"

namespace {

// The build's cabinet folder as a Windows path; the tests read compressed.cab, stored.cab,
// files.txt and the expected tree under "tree" from it.
const std::wstring kFixtures = WindowsPathOf(NUVIK_CAB_FIXTURES);

// Reads files.txt one relative path per line, turning each '/' into a backslash and widening each
// byte by a plain cast, so only ASCII names come through intact. A list that cannot be opened
// gives an empty vector, which the first test's size check of five catches before its loops could
// pass with nothing to compare.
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

// initialized holds InitializeFdi's result and extracted holds ExtractCab's, which stays false
// when ExtractCab was never called. text is read after both steps, so after a failed
// initialization it carries that failure's text.
struct Extraction {
    bool initialized;
    bool extracted;
    std::wstring text;
};

// A new CabExtractor for each call, so no error text or loaded library carries over from one case
// to the next; ExtractCab runs only once InitializeFdi has succeeded.
Extraction Extract(const std::wstring& cabinet, const std::wstring& target) {
    CabExtractor extractor;
    Extraction result{extractor.InitializeFdi(), false, L""};
    if (result.initialized) result.extracted = extractor.ExtractCab(cabinet, target);
    result.text = extractor.LastErrorText();
    return result;
}

// The last write time converted to local time and split into fields, so a stamp stored as local
// time reads back as the same fields whatever the machine's zone. If the attributes cannot be
// read, the zeroed data converts to the earliest FILETIME and the fields show no match.
SYSTEMTIME LocalWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    FILETIME local;
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    SYSTEMTIME time{};
    FileTimeToSystemTime(&local, &time);
    return time;
}

// The same read without the local conversion, for entries whose stamp the cabinet marks as
// universal time.
SYSTEMTIME UniversalWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    SYSTEMTIME time{};
    FileTimeToSystemTime(&data.ftLastWriteTime, &time);
    return time;
}

// Compares down to the second only; milliseconds and the day of the week are not checked.
void ExpectTime(const SYSTEMTIME& time, int year, int month, int day, int hour, int minute, int second) {
    EXPECT_EQ(time.wYear, year);
    EXPECT_EQ(time.wMonth, month);
    EXPECT_EQ(time.wDay, day);
    EXPECT_EQ(time.wHour, hour);
    EXPECT_EQ(time.wMinute, minute);
    EXPECT_EQ(time.wSecond, second);
}

// The named data streams of a file or folder, as ":name" (the file's own data left out).
std::set<std::wstring> StreamsOf(const std::wstring& path) {
    std::set<std::wstring> streams;
    WIN32_FIND_STREAM_DATA stream;
    // A path the system cannot list streams for returns the empty set, the same as a path with no
    // named streams.
    HANDLE find = FindFirstStreamW(path.c_str(), FindStreamInfoStandard, &stream, 0);
    if (find == INVALID_HANDLE_VALUE) return streams;
    do {
        const std::wstring name = stream.cStreamName;
        // "::$DATA" is the file's own unnamed stream; each other name is kept as the system spells
        // it.
        if (name != L"::$DATA") streams.insert(name);
    } while (FindNextStreamW(find, &stream));
    FindClose(find);
    return streams;
}

// Everything below a folder as the system lists it: files and folders by their path
// relative to it, and named streams on any of them (and on the folder itself) as
// "path:name". A hostile name that lands anywhere in there shows up as an item.
std::set<std::wstring> Inventory(const std::wstring& folder, const std::wstring& relative = L"") {
    std::set<std::wstring> items;
    // At the top the relative path is empty, so the folder's own streams are entered under their
    // bare names.
    const std::wstring here = relative.empty() ? folder : folder + L"\\" + relative;
    for (const std::wstring& stream : StreamsOf(here)) items.insert(relative + stream);
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((here + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return items;
    do {
        const std::wstring name = found.cFileName;
        // The dot entries would make the recursion visit the same folder again.
        if (name == L"." || name == L"..") continue;
        const std::wstring item = relative.empty() ? name : relative + L"\\" + name;
        items.insert(item);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The recursion keeps the top folder and passes the item as the new relative path, so
            // every name in the result stays relative to the top.
            items.merge(Inventory(folder, item));
        } else {
            // File streams are listed here, folder streams at the start of that folder's own call,
            // so each stream appears once.
            for (const std::wstring& stream : StreamsOf(folder + L"\\" + item)) items.insert(item + stream);
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return items;
}

// Brackets mark each item's ends, so a trailing space or an empty name shows in a failure message.
std::wstring Listed(const std::set<std::wstring>& items) {
    std::wstring text;
    for (const std::wstring& item : items) text += L"[" + item + L"] ";
    return text;
}

std::string Pattern(size_t size, char seed) {
    std::string data(size, '\0');
    // Position-dependent bytes, so a slice put at the wrong offset or taken from the wrong cabinet
    // no longer compares equal. For seed 'a' at i = 512, 512 * 7 = 3584 is a multiple of 256 and
    // 512 >> 9 is 1, so the byte is 'b' where i = 0 gave 'a'.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(seed + i * 7 + (i >> 9));
    return data;
}

}  // namespace

TEST(CabExtractor, CabinetsOfTheCabinetToolUnpackByteExact) {
    const auto files = FixtureFiles();
    // Five files are expected, so an empty or unreadable list cannot pass unnoticed.
    ASSERT_EQ(files.size(), 5u);
    for (const wchar_t* cabinet : {L"compressed.cab", L"stored.cab"}) {
        for (const bool trailingBackslash : {false, true}) {
            // A fresh temporary folder each round, so no earlier round's files can satisfy the
            // checks.
            CTempFolder target(L"cab");
            // The same target with and without a trailing backslash must give the same tree below
            // "out".
            const std::wstring into = target.Path() + L"\\out" + (trailingBackslash ? L"\\" : L"");
            const Extraction result = Extract(kFixtures + L"\\" + cabinet, into);
            ASSERT_TRUE(result.extracted) << cabinet << " " << result.text;
            EXPECT_EQ(result.text, L"Success");
            for (const std::wstring& file : files) {
                const std::wstring written = target / (L"out\\" + file);
                ASSERT_TRUE(FileExists(written)) << file;
                EXPECT_TRUE(ReadFileBytes(written) == ReadFileBytes(kFixtures + L"\\tree\\" + file)) << file;
                // The stamp is expected back in local time.
                ExpectTime(LocalWriteTime(written), 2021, 3, 4, 5, 6, 8);
            }
        }
    }
}

TEST(CabExtractor, WidePathsTravelEncoded) {
    CTempFolder folder(L"cab-wide");
    // The cabinet's folder and the target hold characters outside ASCII, while the cabinet's own
    // name stays plain ASCII, since a Unicode cabinet name is refused in the next test.
    const std::wstring cabinetFolder = folder / L"\u4E2D\u6587 pack";
    CreateDirectoryW(cabinetFolder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW((kFixtures + L"\\compressed.cab").c_str(), (cabinetFolder + L"\\pack.cab").c_str(), FALSE));
    // Neither level of this target exists yet; the successful read below shows both were created.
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
    // A cabinet name without a folder, an empty target, a Unicode cabinet name, a missing file,
    // plain text, a half cabinet, and three paths long enough to give the path-too-long text.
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
        // Every case must still initialize, so each failure comes from ExtractCab and its own
        // text.
        EXPECT_TRUE(result.initialized);
        EXPECT_FALSE(result.extracted) << c.text;
        // Only a prefix is compared, so a text may carry more detail after the expected words.
        EXPECT_EQ(result.text.substr(0, wcslen(c.text)), c.text) << result.text;
    }
}

// A library name that does not load: InitializeFdi fails with that text, and ExtractCab afterwards
// still returns false without creating the target.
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
    // The copy is placed in the executable's folder, which a plain load by name searches.
    planted = planted.substr(0, planted.rfind(L'\\')) + L"\\NuvikPlantedCabinet.dll";
    ASSERT_TRUE(CopyFileW((std::wstring(system) + L"\\cabinet.dll").c_str(), planted.c_str(), FALSE));
    HMODULE plain = LoadLibraryW(L"NuvikPlantedCabinet.dll");
    const bool plainLoadFindsIt = plain != nullptr;
    // Freed before the extractor tries, so its attempt does not meet a module already loaded in
    // the process.
    if (plain) FreeLibrary(plain);
    CabExtractor extractor(L"NuvikPlantedCabinet.dll");
    EXPECT_FALSE(extractor.InitializeFdi());
    EXPECT_EQ(extractor.LastErrorText(), L"Could not load Cabinet.dll");
    // Removed before the last check, so the copy does not stay behind when that check fails.
    DeleteFileW(planted.c_str());
    // Checked last: if the plain load did not find the copy, the refusal above would show nothing
    // about where the library comes from.
    EXPECT_TRUE(plainLoadFindsIt) << "the planted copy was not loadable, so the check above proved less";
}

TEST(CabExtractor, TimeStampsAndTheFourKeptAttributes) {
    CTempFolder folder(L"cab-attr");
    CabLayout layout;
    // Each entry gives name, size, offset in the folder data, folder index, date, time and
    // attributes: "local" is 5 bytes at offset 0 and "utc!" is 4 bytes at offset 5, together the
    // nine bytes of folderData.
    layout.files = {
        // read-only, archive and the executable bit; local time
        {"local.txt", 5, 0, 0, 0x5263, 0x28C4, 0x0061},
        // hidden and system; the time is universal (bit 0x100)
        {"sub\\universal.txt", 4, 5, 0, 0x3A21, 0x6000, 0x0106},
    };
    layout.folderData = "localutc!";
    ASSERT_TRUE(WriteFileBytes(folder / L"attr.cab", WriteCabinet(layout)));
    const std::wstring target = folder / L"out";
    // The first round creates local.txt read-only, so the second round can only pass if the
    // extractor replaces a read-only file.
    for (int round = 0; round < 2; ++round) {  // the second round replaces the read-only file
        const Extraction result = Extract(folder / L"attr.cab", target);
        ASSERT_TRUE(result.extracted) << result.text;
        EXPECT_EQ(ReadFileBytes(target + L"\\local.txt"), "local");
        EXPECT_EQ(ReadFileBytes(target + L"\\sub\\universal.txt"), "utc!");
        ExpectTime(LocalWriteTime(target + L"\\local.txt"), 2021, 3, 3, 5, 6, 8);
        ExpectTime(UniversalWriteTime(target + L"\\sub\\universal.txt"), 2009, 1, 1, 12, 0, 0);
        // 0x21 is read-only plus archive; the entry's 0x40 bit does not reach the file.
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
    // b starts at offset 1000 and carries 0xFFFE, the cabinet format's mark for a file continued
    // in the next cabinet.
    first.files = {{"a.txt", 1000, 0, 0}, {"big\\b.bin", 50000, 1000, 0xFFFE}};
    // 1000 bytes of a and 39000 of b make 40000 bytes: one whole 32768-byte block, then 7232 bytes
    // as the head of a split block.
    first.folderData = a + b.substr(0, 39000);  // a whole block, then the head of a split one
    first.lastBlockIsSplitHead = true;
    CabLayout second;
    second.previousCabinet = "set1.cab";
    second.nextCabinet = "set3.cab";
    second.index = 1;
    // 0xFFFD marks the file as continued from the previous cabinet, so this record only completes
    // b.
    second.files = {{"big\\b.bin", 50000, 1000, 0xFFFD}};
    second.folderData = b.substr(39000);
    // The split block's whole uncompressed size: 7232 bytes from the first cabinet plus the 11000
    // here (50000 - 39000) gives 18232.
    second.firstBlockSplitTailUncompressed = static_cast<uint16_t>(40000 - 32768 + second.folderData.size());
    CabLayout third;
    third.previousCabinet = "set2.cab";
    third.index = 2;
    // c fills 300 bytes at offset 0 and d the next 70000, so the third folder holds 70300 bytes.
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
    // Only the first cabinet is present, so the second cannot be found when b continues into it.
    ASSERT_TRUE(WriteFileBytes(partial / L"set1.cab", WriteCabinet(first)));
    const Extraction broken = Extract(partial / L"set1.cab", partial / L"out");
    EXPECT_FALSE(broken.extracted);
    EXPECT_EQ(broken.text, L"Cabinet file (or part of splitted CAB) not found");
    // a lies wholly in the first cabinet and is written before the set fails.
    EXPECT_TRUE(ReadFileBytes(partial / L"out\\a.txt") == a);  // what was written before stays
}

TEST(CabExtractor, ASetThatLoopsEndsWithAnError) {
    // A names B as the next cabinet, and B names A.
    CabLayout first;
    first.nextCabinet = "loopB.cab";
    first.files = {{"a.txt", 5, 0, 0}};
    first.folderData = "first";
    CabLayout second;
    // The previous and next names differ in case from "loopA.cab", so the loop is found only if
    // names are compared without case.
    second.previousCabinet = "LOOPA.CAB";
    second.nextCabinet = "LoopA.cab";  // the same file in other letters
    second.index = 1;
    second.files = {{"b.txt", 6, 0, 0}};
    second.folderData = "second";
    CTempFolder folder(L"cab-loop");
    ASSERT_TRUE(WriteFileBytes(folder / L"loopA.cab", WriteCabinet(first)));
    ASSERT_TRUE(WriteFileBytes(folder / L"loopB.cab", WriteCabinet(second)));
    const std::wstring target = folder / L"out";
    const Extraction result = Extract(folder / L"loopA.cab", target);
    EXPECT_FALSE(result.extracted);
    EXPECT_EQ(result.text, CabErrorText(kCabErrorCabinetSetLoops));
    // Both files are written, so the loop is found when the set would go back to the first
    // cabinet, after the second's file.
    EXPECT_EQ(ReadFileBytes(target + L"\\a.txt"), "first");
    EXPECT_EQ(ReadFileBytes(target + L"\\b.txt"), "second");
}

// The library opens the next cabinet by joining its name to the first cabinet's folder: a
// name with a path would reach a cabinet elsewhere. Each name here finds a real cabinet.
TEST(CabExtractor, ANextCabinetNamedWithAPathIsNotOpened) {
    CTempFolder folder(L"cab-next");
    const std::wstring cabinets = folder / L"cabinets";
    ASSERT_TRUE(CreateDirectoryW(cabinets.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((cabinets + L"\\sub").c_str(), nullptr));
    CabLayout planted;
    planted.previousCabinet = "first.cab";
    planted.index = 1;
    // A valid second member naming "first.cab" as previous, so only a check on the next name can
    // keep it from being opened.
    planted.files = {{"planted.txt", 7, 0, 0}};
    planted.folderData = "planted";
    ASSERT_TRUE(WriteFileBytes(folder / L"outside.cab", WriteCabinet(planted)));
    ASSERT_TRUE(WriteFileBytes(cabinets + L"\\sub\\inside.cab", WriteCabinet(planted)));

    // A parent step, subfolders with either slash, an encoded backslash, a drive-relative name and
    // a device name.
    const std::string names[] = {"..\\outside.cab", "sub\\inside.cab", "sub/inside.cab",
                                 "sub<AFw>inside.cab",  // an encoded backslash
                                 "C:outside.cab", "NUL"};
    for (const std::string& name : names) {
        CabLayout first;
        first.nextCabinet = name;
        first.files = {{"first.txt", 5, 0, 0}};
        first.folderData = "first";
        ASSERT_TRUE(WriteFileBytes(cabinets + L"\\first.cab", WriteCabinet(first)));
        // A fresh target per name; it must stay empty, so the name is refused before even
        // first.txt is written.
        CTempFolder target(L"cab-next-out");
        const Extraction result = Extract(cabinets + L"\\first.cab", target.Path());
        EXPECT_FALSE(result.extracted) << name;
        EXPECT_EQ(result.text, CabErrorText(kCabErrorNextCabinetNotPlain)) << name;
        EXPECT_EQ(Inventory(target.Path()), std::set<std::wstring>()) << name << " " << Listed(Inventory(target.Path()));
    }
}

TEST(CabExtractor, EntriesThatLeaveTheTargetAreNotWritten) {
    CTempFolder folder(L"cab-hostile");
    // Parent steps, rooted and drive paths, a share path, an encoded backslash, forward slashes
    // and a "..." part.
    const std::string hostile[] = {
        "..\\evil1.txt", "sub\\..\\..\\evil2.txt", "\\evil3.txt", "C:\\nuvik-evil4.txt", "C:nuvik-evil5.txt",
        "\\\\localhost\\C$\\nuvik-evil6.txt", "..<AFw>evil7.txt",  // an encoded backslash
        "sub/../../evil8.txt", "sub\\...\\evil9.txt",
    };
    // Hostile names sit between two good entries, so the checks show extraction goes past them
    // instead of stopping at the first.
    std::vector<CabEntry> entries = {{"good.txt", "kept"}};
    for (const std::string& name : hostile) entries.push_back({name, "harm"});
    entries.push_back({"sub\\after.txt", "also kept"});
    ASSERT_TRUE(WriteFileBytes(folder / L"hostile.cab", WriteSimpleCabinet(entries)));

    // Two levels deep, so a climb by one or two ".." lands in "deep" or the temporary folder,
    // where the inventory below would list it.
    const std::wstring target = folder / L"deep\\out";
    const Extraction result = Extract(folder / L"hostile.cab", target);
    EXPECT_FALSE(result.extracted);
    EXPECT_EQ(result.text, CabErrorText(kCabErrorEntryOutsideTarget));
    EXPECT_EQ(ReadFileBytes(target + L"\\good.txt"), "kept");
    EXPECT_EQ(ReadFileBytes(target + L"\\sub\\after.txt"), "also kept");
    // Nothing else in the target or around it: no file, folder or stream (a drive-relative
    // "C:name" opened below the target names a stream on a file "C" there, or on the folder).
    const std::set<std::wstring> around = {L"hostile.cab", L"deep", L"deep\\out", L"deep\\out\\good.txt",
                                           L"deep\\out\\sub", L"deep\\out\\sub\\after.txt"};
    EXPECT_EQ(Inventory(folder.Path()), around) << Listed(Inventory(folder.Path()));
    // Both name forms, with and without "nuvik-", are looked for at the root of C: and of the
    // temporary folder's drive, taken as its first two characters.
    for (int i = 1; i <= 9; ++i) {
        const std::wstring evil = L"evil" + std::to_wstring(i) + L".txt";
        for (const std::wstring& where : {std::wstring(L"C:"), folder.Path().substr(0, 2)}) {  // drive roots
            EXPECT_FALSE(FileExists(where + L"\\" + evil)) << where << L"\\" << evil;
            EXPECT_FALSE(FileExists(where + L"\\nuvik-" + evil)) << where << L"\\nuvik-" << evil;
        }
    }
}

TEST(CabExtractor, DeviceNamesAreNotWritten) {
    CTempFolder folder(L"cab-devices");
    // Device names in any case, with an extension, with a space before the extension, in a
    // subfolder, and as a folder part.
    const std::string devices[] = {"CON", "nul", "Prn.txt", "sub\\COM1", "lpt1.log", "sub\\aux\\x.txt",
                                   "CONIN$", "conout$.txt", "Com9 .txt"};
    std::vector<CabEntry> entries = {{"good.txt", "kept"}};
    for (const std::string& name : devices) entries.push_back({name, "to a device"});
    entries.push_back({"sub\\after.txt", "also kept"});
    ASSERT_TRUE(WriteFileBytes(folder / L"devices.cab", WriteSimpleCabinet(entries)));

    const std::wstring target = folder / L"out";
    const Extraction result = Extract(folder / L"devices.cab", target);
    EXPECT_FALSE(result.extracted);
    EXPECT_EQ(result.text, CabErrorText(kCabErrorEntryOutsideTarget));
    EXPECT_EQ(ReadFileBytes(target + L"\\good.txt"), "kept");
    EXPECT_EQ(ReadFileBytes(target + L"\\sub\\after.txt"), "also kept");
    // No "sub\\aux" folder may appear either: the whole entry is refused, not only its last part.
    const std::set<std::wstring> expected = {L"good.txt", L"sub", L"sub\\after.txt"};
    EXPECT_EQ(Inventory(target), expected) << Listed(Inventory(target));
}

// A cabinet that fails part-way (cut short, or a block whose checksum is wrong) replaces the
// files it completed and leaves the one it was writing exactly as it was, read-only bit and
// all; no temporary file stays behind.
TEST(CabExtractor, AFailedCabinetLeavesExistingFilesAsTheyWere) {
    const std::string fresh = Pattern(1000, 'f');
    const std::string big = Pattern(70000, 'k');  // three blocks: the failure comes inside it
    const std::string old = "the good old file\r\n";
    CabLayout layout;
    // keep.bin follows first.txt, so the failure comes after first.txt is complete and while
    // keep.bin is being written.
    layout.files = {{"first.txt", 1000, 0, 0}, {"keep.bin", 70000, 1000, 0}};
    layout.folderData = fresh + big;
    const std::string whole = WriteCabinet(layout);
    layout.lastBlockChecksumWrong = true;
    const std::string corrupt = WriteCabinet(layout);
    // Cutting 3000 bytes damages the last block as the wrong checksum does, and both must end with
    // "Corrupt cabinet".
    const std::string truncated = whole.substr(0, whole.size() - 3000);

    for (const std::string* cabinet : {&truncated, &corrupt}) {
        CTempFolder folder(L"cab-fail");
        ASSERT_TRUE(WriteFileBytes(folder / L"bad.cab", *cabinet));
        const std::wstring target = folder / L"out";
        ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
        for (const wchar_t* name : {L"first.txt", L"keep.bin", L"other.txt"}) {
            ASSERT_TRUE(WriteFileBytes(target + L"\\" + name, old));
        }
        // The read-only bit on the file that is being written when the failure comes must survive
        // as well as its bytes.
        ASSERT_TRUE(SetFileAttributesW((target + L"\\keep.bin").c_str(), FILE_ATTRIBUTE_READONLY));

        const Extraction result = Extract(folder / L"bad.cab", target);
        EXPECT_FALSE(result.extracted);
        EXPECT_EQ(result.text, L"Corrupt cabinet");
        EXPECT_TRUE(ReadFileBytes(target + L"\\first.txt") == fresh);
        EXPECT_TRUE(ReadFileBytes(target + L"\\keep.bin") == old) << ReadFileBytes(target + L"\\keep.bin").size();
        EXPECT_EQ(GetFileAttributesW((target + L"\\keep.bin").c_str()) & FILE_ATTRIBUTE_READONLY,
                  DWORD(FILE_ATTRIBUTE_READONLY));
        // other.txt is not in the cabinet and must not be touched.
        EXPECT_EQ(ReadFileBytes(target + L"\\other.txt"), old);
        const std::set<std::wstring> expected = {L"first.txt", L"keep.bin", L"other.txt"};
        // Exactly the three names: any temporary file left behind would show here.
        EXPECT_EQ(Inventory(target), expected) << Listed(Inventory(target));
    }

    // A compressed cabinet cut short: each file is the whole new one or the old one.
    CTempFolder cut(L"cab-cut");
    std::string half = ReadFileBytes(kFixtures + L"\\compressed.cab");
    half.resize(half.size() / 2);
    ASSERT_TRUE(WriteFileBytes(cut / L"half.cab", half));
    const std::wstring into = cut / L"out";
    // Every folder prefix and file the test creates, which is exactly what must remain after the
    // failure.
    std::set<std::wstring> present;
    for (const std::wstring& file : FixtureFiles()) {
        // Creates each parent folder along the path, collecting every prefix as an expected item.
        for (size_t at = file.find(L'\\'); at != std::wstring::npos; at = file.find(L'\\', at + 1)) {
            CreateDirectoryW((into + L"\\" + file.substr(0, at)).c_str(), nullptr);
            present.insert(file.substr(0, at));
        }
        CreateDirectoryW(into.c_str(), nullptr);
        ASSERT_TRUE(WriteFileBytes(into + L"\\" + file, old));
        present.insert(file);
    }
    const Extraction halfResult = Extract(cut / L"half.cab", into);
    EXPECT_FALSE(halfResult.extracted);
    EXPECT_EQ(halfResult.text, L"Corrupt cabinet");
    int kept = 0;
    for (const std::wstring& file : FixtureFiles()) {
        const std::string bytes = ReadFileBytes(into + L"\\" + file);
        EXPECT_TRUE(bytes == old || bytes == ReadFileBytes(kFixtures + L"\\tree\\" + file)) << file << " " << bytes.size();
        // Counts files left old; at least one must remain, or the half cabinet failed without
        // cutting into any file.
        kept += bytes == old;
    }
    EXPECT_GE(kept, 1);
    EXPECT_EQ(Inventory(into), present) << Listed(Inventory(into));

    // The same cabinet whole replaces the read-only file, and leaves no temporary file either.
    CTempFolder folder(L"cab-whole");
    ASSERT_TRUE(WriteFileBytes(folder / L"good.cab", whole));
    const std::wstring target = folder / L"out";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(target + L"\\keep.bin", old));
    ASSERT_TRUE(SetFileAttributesW((target + L"\\keep.bin").c_str(), FILE_ATTRIBUTE_READONLY));
    const Extraction result = Extract(folder / L"good.cab", target);
    ASSERT_TRUE(result.extracted) << result.text;
    // The whole cabinet replaces the read-only keep.bin with its new bytes.
    EXPECT_TRUE(ReadFileBytes(target + L"\\keep.bin") == big);
    const std::set<std::wstring> expected = {L"first.txt", L"keep.bin"};
    EXPECT_EQ(Inventory(target), expected) << Listed(Inventory(target));
}

// A library that gives up without announcing the end of the file it was writing leaves the
// extractor holding that output: by the time ExtractCab returns, its temporary file is gone
// and the file it would have replaced is untouched, whether or not the library closed the
// handle itself.
TEST(CabExtractor, AFileTheLibraryLeavesUnfinishedIsRemoved) {
    // The extractor is built over the library at this path instead of the system one; each cabinet
    // name below is run against it.
    const std::wstring standIn = WindowsPathOf(NUVIK_FDI_STAND_IN);
    for (const wchar_t* cabinet : {L"leaves-open.cab", L"closes-first.cab"}) {
        CTempFolder folder(L"cab-open");
        const std::wstring target = folder / L"out";
        ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
        // The only file present; it must keep its bytes and stay the only item, whatever the
        // library did with the output it left.
        ASSERT_TRUE(WriteFileBytes(target + L"\\half.txt", "the good old file"));
        CabExtractor extractor(standIn.c_str());
        ASSERT_TRUE(extractor.InitializeFdi()) << extractor.LastErrorText();
        EXPECT_FALSE(extractor.ExtractCab(folder / cabinet, target));
        EXPECT_EQ(extractor.LastErrorText(), L"Corrupt cabinet");
        EXPECT_EQ(ReadFileBytes(target + L"\\half.txt"), "the good old file") << cabinet;
        EXPECT_EQ(Inventory(target), std::set<std::wstring>{L"half.txt"}) << cabinet << " " << Listed(Inventory(target));
    }
}

TEST(CabExtractor, AnEntryWhosePathIsTooLongIsSkipped) {
    CTempFolder folder(L"cab-long");
    // 120 + 1 + 120 + 4 gives a 245-character relative name, which with the target folder in front
    // gives the path-too-long text.
    const std::string longName = std::string(120, 'n') + "\\" + std::string(120, 'm') + ".txt";
    ASSERT_TRUE(WriteFileBytes(folder / L"long.cab",
                               WriteSimpleCabinet({{"first.txt", "1"}, {longName, "x"}, {"last.txt", "2"}})));
    const Extraction result = Extract(folder / L"long.cab", folder / L"out");
    EXPECT_FALSE(result.extracted);
    EXPECT_EQ(result.text, CabErrorText(kCabErrorPathTooLong));
    // The entries before and after the long one are still written, so the long one is skipped
    // rather than ending the extraction.
    EXPECT_EQ(ReadFileBytes(folder / L"out\\first.txt"), "1");
    EXPECT_EQ(ReadFileBytes(folder / L"out\\last.txt"), "2");
}
