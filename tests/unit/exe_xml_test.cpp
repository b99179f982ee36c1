/*
 * Tests the line-based reading and writing of exe.xml. ReadTextModePieces splits bytes into pieces
 * the way a text-mode read would, and WriteTextModeBytes does the reverse. ParseExeXml sorts the
 * pieces into an ExeXmlDocument of header lines and Launch.Addon entries, and FormatExeXml writes
 * a document back as text. AddProgramEntry and RemoveProgramEntry change the entries. Most cases
 * read a file, format it, and check that writing and reading the result again gives the same text.
 */
#include "installer/exe_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::wstring>;

std::wstring Widen(const std::string& text) {
    std::wstring wide;
    // The same widening as the reader does: one byte becomes one character of the same value, kept
    // positive through unsigned char.
    for (char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

ExeXmlDocument Read(const std::string& bytes, ExeXmlReadState* state = nullptr) {
    return ParseExeXml(ReadTextModePieces(bytes), state);
}

std::wstring Rewrite(const std::string& bytes) { return FormatExeXml(Read(bytes)); }

const std::wstring kProgram = L"C:\\Tools\\NuvikFlightSimX.exe";

}  // namespace

TEST(ExeXmlTextMode, ReadingTurnsCrLfIntoLineFeedAndCutsLongLines) {
    struct Case {
        std::string bytes;
        Pieces pieces;
    };
    // Pieces hold at most 1023 characters. 1022 a's plus the line feed made from CR LF fit in one
    // piece. 1023 b's fill a piece and push the line feed into the next. 2500 c's split as 1023,
    // 1023 and 454, with the line feed on the last.
    const std::string a1022(1022, 'a');
    const std::string b1023(1023, 'b');
    const Case cases[] = {
        {"one\r\ntwo\r\n", {L"one\n", L"two\n"}},
        {"lf only\nlast without", {L"lf only\n", L"last without"}},
        {"lone\rcr\r\r\n", {L"lone\rcr\r\n"}},  // only CR LF pairs are turned
        {"\xE9t\xE9\x80\r\n", {L"\u00E9t\u00E9\u0080\n"}},  // one byte, one character of the same value
        {std::string("nul\0inside\n", 11), {std::wstring(L"nul\0inside\n", 11)}},
        {a1022 + "\r\n", {Widen(a1022) + L"\n"}},  // CR LF counts as one character
        {b1023 + "\r\n", {Widen(b1023), L"\n"}},
        {std::string(2500, 'c') + "\r\nx", {Widen(std::string(1023, 'c')), Widen(std::string(1023, 'c')),
                                            Widen(std::string(454, 'c')) + L"\n", L"x"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadTextModePieces(c.bytes), c.pieces) << c.bytes.substr(0, 40);
}

TEST(ExeXmlTextMode, WritingTurnsLineFeedIntoCrLfAndRefusesWideCharacters) {
    std::string bytes;
    // Every line feed gets a CR before it, even one that already follows a CR, so b\r\n comes out
    // as b\r\r\n. Characters up to U+00FF become single bytes.
    EXPECT_TRUE(WriteTextModeBytes(L"a\nb\r\n\u00E9\u00FF\n", bytes));
    EXPECT_EQ(bytes, "a\r\nb\r\r\n\xE9\xFF\r\n");
    // Reading back gives b\r\n with the first CR kept, since only the final CR LF pair is turned
    // into a line feed.
    EXPECT_EQ(ReadTextModePieces(bytes), (Pieces{L"a\n", L"b\r\n", L"\u00E9\u00FF\n"}));
    // Characters above U+00FF have no single byte, so writing fails, whether the character sits in
    // a path or alone.
    EXPECT_FALSE(WriteTextModeBytes(L"C:\\\u0100\\x.exe", bytes));
    EXPECT_FALSE(WriteTextModeBytes(L"\u20AC", bytes));
}

TEST(ExeXml, NewFileReadsBackAndRewritesToItself) {
    // The default declaration names Windows-1252. The header has four fixed elements, and the
    // entry carries the name, the path and a -r command line.
    const std::wstring text = NewExeXmlText(L"Korvane Microsoft Flight Simulator Plugin", kProgram);
    EXPECT_EQ(text,
              L"<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n"
              L"<SimBase.Document Type=\"Launch\" version=\"1,0\">\n"
              L"\t<Descr>Launch</Descr>\n\t<Filename>exe.xml</Filename>\n\t<Disabled>False</Disabled>\n"
              L"\t<Launch.ManualLoad>False</Launch.ManualLoad>\n\n"
              L"\t\t<Launch.Addon>\n"
              L"\t\t\t<Name>Korvane Microsoft Flight Simulator Plugin</Name>\n"
              L"\t\t\t<Disabled>False</Disabled>\n"
              L"\t\t\t<Path>C:\\Tools\\NuvikFlightSimX.exe</Path>\n"
              L"\t\t\t<CommandLine>-r</CommandLine>\n"
              L"\t\t</Launch.Addon>\n\n"
              L"</SimBase.Document>\n");
    std::string bytes;
    ASSERT_TRUE(WriteTextModeBytes(text, bytes));
    const ExeXmlDocument document = Read(bytes);
    ASSERT_EQ(document.entries.size(), 1u);
    // The parsed Path line gives back the program path without tags or indentation.
    EXPECT_EQ(GetEntryPathValue(document.entries[0].path), kProgram);
    // Formatting the parsed file reproduces it exactly, so a new file survives rewrites unchanged.
    EXPECT_EQ(FormatExeXml(document), text);
    // Only the declaration differs for a file whose path needs UTF-8.
    EXPECT_EQ(NewExeXmlText(L"Korvane Microsoft Flight Simulator Plugin", kProgram, ExeXmlEncoding::Utf8),
              L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + text.substr(text.find(L'\n')));
}

// exe.xml files as other installers and people leave them, and what the rewrite keeps of them.
TEST(ExeXml, ShapesFoundInTheWild) {
    struct Case {
        const char* shape;
        std::string file;
        std::wstring rewritten;
    };
    // longPath runs past 1200 characters, so its Path line spans several pieces. Likewise, <!--
    // plus 1019 dashes fills exactly one 1023-character piece, and the Descr in the next piece is
    // still kept.
    const std::string longPath = "C:\\" + std::string(1200, 'p') + "\\Tool.exe";
    // The cases show how FormatExeXml works. Each entry gets two-tab tag lines and a blank line on
    // each side. Only the entry's Name, Disabled, Path and CommandLine lines stay, keeping their
    // own indentation. Comments are dropped, multi-line elements keep all their lines, and an
    // entry left open is closed. The closing root tag is always written, even for an empty file.
    // Header lines appear only as the file had them, so no root start tag is added.
    const Case cases[] = {
        {"other add-ons' entries with extra elements",
         "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
         "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
         "  <Descr>Launch</Descr>\r\n"
         "  <Filename>exe.xml</Filename>\r\n"
         "  <Launch.ManualLoad>False</Launch.ManualLoad>\r\n"
         "  <Launch.Addon>\r\n"
         "    <Name>Weather Tool</Name>\r\n"
         "    <Disabled>False</Disabled>\r\n"
         "    <ManualLoad>False</ManualLoad>\r\n"
         "    <Path>D:\\Weather\\weather.exe</Path>\r\n"
         "    <NewConsole>True</NewConsole>\r\n"
         "  </Launch.Addon>\r\n"
         "</SimBase.Document>\r\n",
         L"<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n"
         L"<SimBase.Document Type=\"Launch\" version=\"1,0\">\n"
         L"  <Descr>Launch</Descr>\n  <Filename>exe.xml</Filename>\n"
         L"  <Launch.ManualLoad>False</Launch.ManualLoad>\n\n"
         L"\t\t<Launch.Addon>\n    <Name>Weather Tool</Name>\n    <Disabled>False</Disabled>\n"
         L"    <Path>D:\\Weather\\weather.exe</Path>\n\t\t</Launch.Addon>\n\n"
         L"</SimBase.Document>\n"},
        {"indentation by spaces and tabs, tags indented differently",
         "<?xml version=\"1.0\"?>\n<SimBase.Document>\n"
         "<Launch.Addon>\n\t<Name>A</Name>\n\t<Path>C:\\A\\a.exe</Path>\n</Launch.Addon>\n"
         "        <Launch.Addon>\n \t <Name>B</Name>\n</Launch.Addon>\n</SimBase.Document>\n",
         L"<?xml version=\"1.0\"?>\n<SimBase.Document>\n\n"
         L"\t\t<Launch.Addon>\n\t<Name>A</Name>\n\t<Path>C:\\A\\a.exe</Path>\n\t\t</Launch.Addon>\n\n"
         L"\t\t<Launch.Addon>\n \t <Name>B</Name>\n\t\t</Launch.Addon>\n\n</SimBase.Document>\n"},
        {"multi-line elements",
         "<Descr>\r\n  Launch\r\n</Descr>\r\n<Launch.Addon>\r\n<Path>\r\nC:\\M\\m.exe\r\n</Path>\r\n"
         "<CommandLine>-a\r\n-b</CommandLine>\r\n</Launch.Addon>\r\n",
         L"<Descr>\n  Launch\n</Descr>\n\n\t\t<Launch.Addon>\n<Path>\nC:\\M\\m.exe\n</Path>\n"
         L"<CommandLine>-a\n-b</CommandLine>\n\t\t</Launch.Addon>\n\n</SimBase.Document>\n"},
        {"comments are dropped, in the header and inside an entry",
         "<!-- added by hand -->\n<Filename>exe.xml</Filename>\n<Launch.Addon>\n<!-- <Name>old</Name> -->\n"
         "<Name>X</Name>\n</Launch.Addon>\n",
         L"<Filename>exe.xml</Filename>\n\n\t\t<Launch.Addon>\n<Name>X</Name>\n\t\t</Launch.Addon>\n\n"
         L"</SimBase.Document>\n"},
        {"an entry left open at the end of the file",
         "<Launch.Addon>\n<Name>Cut</Name>\n<Path>C:\\Cut\\cut.exe</Path>\n",
         L"\n\t\t<Launch.Addon>\n<Name>Cut</Name>\n<Path>C:\\Cut\\cut.exe</Path>\n\t\t</Launch.Addon>\n\n"
         L"</SimBase.Document>\n"},
        {"a path line longer than one read",
         "<Launch.Addon>\n<Path>" + longPath + "</Path>\n</Launch.Addon>\n",
         L"\n\t\t<Launch.Addon>\n<Path>" + Widen(longPath) + L"</Path>\n\t\t</Launch.Addon>\n\n</SimBase.Document>\n"},
        {"a long comment whose second piece holds a tag",
         "<!--" + std::string(1019, '-') + "<Descr>tail</Descr>\n",
         L"<Descr>tail</Descr>\n\n</SimBase.Document>\n"},
        {"the last line without its line feed",
         "<Launch.Addon>\n<Name>Z</Name>",
         L"\n\t\t<Launch.Addon>\n<Name>Z</Name>\n\t\t</Launch.Addon>\n\n</SimBase.Document>\n"},
        {"one line holding the declaration and a header element",
         "<?xml version=\"1.0\"?><Descr>x</Descr>\n",
         L"<?xml version=\"1.0\"?><Descr>x</Descr>\n\n</SimBase.Document>\n"},
        {"an empty file", "", L"\n</SimBase.Document>\n"},
    };
    for (const Case& c : cases) {
        const std::wstring rewritten = Rewrite(c.file);
        EXPECT_EQ(rewritten, c.rewritten) << c.shape;
        // The rewritten file reads back to what it was written from.
        std::string bytes;
        // The rewrite must hold only characters that fit in one byte, and formatting it again must
        // change nothing.
        ASSERT_TRUE(WriteTextModeBytes(rewritten, bytes)) << c.shape;
        EXPECT_EQ(FormatExeXml(Read(bytes)), rewritten) << c.shape;
    }
}

TEST(ExeXml, ReadingKeepsEachLineWhereItBelongs) {
    ExeXmlReadState state;
    const ExeXmlDocument document = Read(
        "<?xml?>\n<SimBase.Document>\n<Disabled>True</Disabled>\n<Descr>a</Descr>\n<Descr>b</Descr>\n"
        "<Launch.Addon>\n<Disabled>True</Disabled>\n<Path>p1</Path>\n</Launch.Addon>\n"
        "<Launch.Addon>\n<Name>n2</Name>\n</Launch.Addon>\n",
        &state);
    EXPECT_FALSE(state.continuationOpenAtEnd);
    EXPECT_EQ(document.disabled, L"<Disabled>True</Disabled>\n");  // the document's, not the entry's
    EXPECT_EQ(document.descr, L"<Descr>b</Descr>\n");               // a later element replaces an earlier one
    ASSERT_EQ(document.entries.size(), 2u);
    // Each field holds a whole line, tags and line feed included. An element the entry lacks
    // leaves its field empty.
    EXPECT_EQ(document.entries[0], (LaunchAddonEntry{L"", L"<Disabled>True</Disabled>\n", L"<Path>p1</Path>\n", L""}));
    EXPECT_EQ(document.entries[1], (LaunchAddonEntry{L"<Name>n2</Name>\n", L"", L"", L""}));

    // A Descr with no end tag leaves the reader still inside it at the end of the file, and an
    // unclosed Path in an entry does the same.
    Read("<Descr>never closed\nmore\n", &state);
    EXPECT_TRUE(state.continuationOpenAtEnd);
    Read("<Launch.Addon>\n<Path>never closed\n", &state);
    EXPECT_TRUE(state.continuationOpenAtEnd);
}

TEST(ExeXml, PathValue) {
    // The value lies between the first > and the next <, so the indentation and line feed go with
    // the tags.
    EXPECT_EQ(GetEntryPathValue(L"\t\t\t<Path>C:\\a\\b.exe</Path>\n"), L"C:\\a\\b.exe");
    EXPECT_EQ(GetEntryPathValue(L"<Path>C:\\open\n"), L"<Path>C:\\open\n");  // no "<" after the ">"
    EXPECT_EQ(GetEntryPathValue(L"no tags"), L"no tags");
    EXPECT_EQ(GetEntryPathValue(L"<Path></Path>"), L"");
}

namespace {

// Builds an entry as the reader holds it: each element on its own line, ending in a line feed.
LaunchAddonEntry Entry(const std::wstring& name, const std::wstring& path, const wchar_t* disabled = L"False") {
    return LaunchAddonEntry{L"<Name>" + name + L"</Name>\n", L"<Disabled>" + std::wstring(disabled) + L"</Disabled>\n",
                            L"<Path>" + path + L"</Path>\n", L""};
}

std::vector<std::wstring> Names(const ExeXmlDocument& document) {
    std::vector<std::wstring> names;
    for (const LaunchAddonEntry& entry : document.entries) names.push_back(entry.name);
    return names;
}

}  // namespace

TEST(ExeXml, InstallReEnablesOrAppendsAndRemovesTheSiblings) {
    ExeXmlDocument document;
    // The sibling entries removed are the TAMOPANELS.EXE and AltivoPlugin.exe paths with a folder
    // before them, in any letter case. A bare TamoPanels.exe with no folder and a name with .bak
    // after it stay, as does ours, which is switched off.
    document.entries = {Entry(L"old1", L"C:\\Any\\Folder\\TAMOPANELS.EXE"), Entry(L"old2", L"D:\\x\\AltivoPlugin.exe"),
                        Entry(L"bare", L"TamoPanels.exe"), Entry(L"ours", L"c:\\tools\\nuvikflightsimx.EXE", L"True"),
                        Entry(L"old3", L"E:\\TamoPanels.exe"), Entry(L"similar", L"C:\\x\\TamoPanels.exe.bak")};
    // Returns true when an existing entry of the program was found and switched back on. The
    // siblings go in the same call.
    EXPECT_TRUE(AddProgramEntry(document, L"Korvane", kProgram));
    EXPECT_EQ(Names(document), (std::vector<std::wstring>{L"<Name>bare</Name>\n", L"<Name>ours</Name>\n",
                                                          L"<Name>similar</Name>\n"}));
    // Only the Disabled line is replaced, written with three tabs as a new entry's would be.
    EXPECT_EQ(document.entries[1].disabled, L"\t\t\t<Disabled>False</Disabled>\n");
    EXPECT_EQ(document.entries[1].path, L"<Path>c:\\tools\\nuvikflightsimx.EXE</Path>\n");  // kept as it was

    // The program moved: a second entry for the new place, the old one stays.
    EXPECT_FALSE(AddProgramEntry(document, L"Korvane", L"D:\\Moved\\NuvikFlightSimX.exe"));
    ASSERT_EQ(document.entries.size(), 4u);
    EXPECT_EQ(document.entries[3], NewLaunchAddonEntry(L"Korvane", L"D:\\Moved\\NuvikFlightSimX.exe"));
}

// The simulator starts the program from any entry left: uninstall takes out every one.
TEST(ExeXml, UninstallRemovesEveryEntryOfTheProgram) {
    ExeXmlDocument document;
    document.entries = {Entry(L"a", kProgram), Entry(L"other", L"C:\\Other\\o.exe"),
                        Entry(L"b", L"c:\\TOOLS\\nuvikflightsimx.exe", L"True"), Entry(L"c", kProgram)};
    // All three entries matching the path in any letter case go, the disabled one too, and true
    // reports that something was removed.
    EXPECT_TRUE(RemoveProgramEntry(document, kProgram));
    EXPECT_EQ(Names(document), (std::vector<std::wstring>{L"<Name>other</Name>\n"}));
    EXPECT_FALSE(RemoveProgramEntry(document, kProgram));
    EXPECT_FALSE(RemoveProgramEntry(document, L"C:\\Never\\There.exe"));
    EXPECT_FALSE(RemoveProgramEntry(document, L""));  // an unknown program path matches nothing
    EXPECT_EQ(document.entries.size(), 1u);
}

TEST(ExeXml, SimConnectIniText) {
    std::string bytes;
    // The constant is ASCII text with line feeds, each written as CR LF.
    ASSERT_TRUE(WriteTextModeBytes(kSimConnectIniText, bytes));
    EXPECT_EQ(bytes,
              "[SimConnect]\r\nlevel=off\r\nconsole=0\r\n;OutputDebugString=0\r\n;file=c:\\SimConnect%03u.log\r\n"
              ";file_next_index=1\r\n;RedirectStdOutToConsole=0\r\n");
}
