// The exe.xml rewrite checked on the system's XML parser (MSXML under Wine), over the layouts
// exe.xml is found in: each is rewritten losing nothing, or refused.
#include "installer/exe_xml_rewrite.h"

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include "installer/exe_xml.h"
#include "installer/exe_xml_system_parser.h"
#include "tests/support/exe_xml_layouts.h"

using namespace exe_xml_layouts;

namespace {

// Each test runs inside a COM apartment on its own thread, opened in SetUp and closed in TearDown,
// for the system parser the rewrite is given.
class ExeXmlRewriteOnSystemParser : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

// Each name and path has a wide form for the request and a byte form for the expected files; the
// two forms must spell the same text.
const std::wstring kName = L"Korvane Microsoft Flight Simulator Plugin";
const std::string kNameBytes = "Korvane Microsoft Flight Simulator Plugin";
const std::wstring kProgram = L"C:\\Tools\\NuvikFlightSimX.exe";
const std::string kProgramBytes = "C:\\Tools\\NuvikFlightSimX.exe";
// One accented path in three forms: wide for the request, then the bytes expected in a UTF-8 file
// and in a Windows-1252 file.
const std::wstring kJose = L"C:\\Users\\Jos\u00E9\\NuvikFlightSimX.exe";
const std::string kJoseUtf8 = "C:\\Users\\Jos\xC3\xA9\\NuvikFlightSimX.exe";
const std::string kJose1252 = "C:\\Users\\Jos\xE9\\NuvikFlightSimX.exe";
// The euro sign fits Windows-1252, as the byte 0x80 in the expected file shows, but not
// ISO-8859-1. The omega fits neither, so it leads to PathNotEncodable or, for a new file, to a
// UTF-8 declaration.
const std::wstring kEuro = L"C:\\Tools \u20AC\\NuvikFlightSimX.exe";
const std::wstring kOmega = L"C:\\\u03A9\\NuvikFlightSimX.exe";

// Fixes the add-on name and the system parser, so cases differ only in file, change and program.
ExeXmlRewrite Rewrite(const std::string& file, ExeXmlChange change, const std::wstring& program) {
    return RewriteExeXml(file, ExeXmlRequest{change, kName, program}, ParseExeXmlWithSystem);
}

// Expected bytes of a text, as WriteTextModeBytes produces them; a failed conversion is recorded
// as a test failure.
std::string Bytes(const std::wstring& text) {
    std::string bytes;
    EXPECT_TRUE(WriteTextModeBytes(text, bytes));
    return bytes;
}

// Widens each byte to one character of the same value without decoding, so the two bytes 0xCE 0xA9
// become the two characters U+00CE and U+00A9.
std::wstring Chars(const std::string& bytes) {
    std::wstring text;
    for (char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return text;
}

constexpr ExeXmlChange kInstall = ExeXmlChange::Install;
constexpr ExeXmlChange kUninstall = ExeXmlChange::Uninstall;

}  // namespace

// Each case compares the outcome. It compares the rewritten bytes only for Rewritten and the
// verdict only for LayoutRefused, so those fields go unused in the remaining cases.
TEST_F(ExeXmlRewriteOnSystemParser, LayoutsAreRewrittenLosingNothingOrRefused) {
    struct Case {
        const char* layout;
        std::string file;
        ExeXmlChange change;
        std::wstring program;
        ExeXmlOutcome outcome;
        std::string rewritten;  // Rewritten: the new file, byte for byte
        ExeXmlVerdict verdict = ExeXmlVerdict::Kept;  // LayoutRefused: why
    };
    // The simulator's file with our entry added. It is the expected result of installing into
    // Simulator(kWindows1252), and the input of the uninstall and "installed already" cases;
    // uninstalling it must give the original bytes back.
    const std::string ours = WithProgram(Simulator(kWindows1252, kNameBytes), kProgramBytes);
    const Case cases[] = {
        {"the simulator's own layout", Simulator(kWindows1252), kInstall, kProgram, ExeXmlOutcome::Rewritten, ours},
        {"the simulator's own layout, uninstalled", ours, kUninstall, kProgram, ExeXmlOutcome::Rewritten,
         Simulator(kWindows1252)},
        {"two entries of ours, uninstalled", WithProgram(WithSecondProgramEntry(Simulator(kWindows1252, kNameBytes)),
                                                         kProgramBytes),
         kUninstall, kProgram, ExeXmlOutcome::Rewritten, Simulator(kWindows1252)},
        {"installed already", ours, kInstall, kProgram, ExeXmlOutcome::Unchanged, ""},
        {"nothing of ours to uninstall", Simulator(kWindows1252), kUninstall, kProgram,
         ExeXmlOutcome::NothingToRemove, ""},
        {"other add-ons' extra elements and a comment, dropped", kExtraElements, kInstall, kProgram,
         ExeXmlOutcome::Rewritten,
         "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
         "  <Descr>Launch</Descr>\r\n\r\n"
         "\t\t<Launch.Addon>\r\n    <Name>Weather Tool</Name>\r\n    <Path>D:\\Weather\\weather.exe</Path>\r\n"
         "\t\t</Launch.Addon>\r\n\r\n"
         "\t\t<Launch.Addon>\r\n\t\t\t<Name>" + kNameBytes + "</Name>\r\n\t\t\t<Disabled>False</Disabled>\r\n"
         "\t\t\t<Path>" + kProgramBytes + "</Path>\r\n\t\t\t<CommandLine>-r</CommandLine>\r\n"
         "\t\t</Launch.Addon>\r\n\r\n</SimBase.Document>\r\n"},
        {"an empty file", "", kInstall, kProgram, ExeXmlOutcome::Rewritten, Bytes(NewExeXmlText(kName, kProgram))},
        {"two add-ons, each on one line", kAddonsOnOneLineEach, kInstall, kProgram, ExeXmlOutcome::LayoutRefused, "",
         ExeXmlVerdict::OtherEntriesChanged},
        {"two add-ons on one line each, ours among them, uninstalled",
         WithProgram(kAddonsOnOneLineEachWithProgram, kProgramBytes), kUninstall, kProgram,
         ExeXmlOutcome::LayoutRefused, "", ExeXmlVerdict::ProgramEntryNotRemoved},
        {"the whole document on one line", kDocumentOnOneLine, kInstall, kProgram,
         ExeXmlOutcome::RewriteNotWellFormed, ""},
        {"the root's start tag over two lines", kRootTagOverTwoLines, kInstall, kProgram,
         ExeXmlOutcome::RewriteNotWellFormed, ""},
        {"an entry in a comment", kEntryInAComment, kInstall, kProgram, ExeXmlOutcome::LayoutRefused, "",
         ExeXmlVerdict::OtherEntriesChanged},
        {"a file cut short", kCutShort, kInstall, kProgram, ExeXmlOutcome::NotXml, ""},
        {"UTF-8 declared, a path with an accent", Simulator(kUtf8), kInstall, kJose, ExeXmlOutcome::Rewritten,
         WithProgram(Simulator(kUtf8, kNameBytes), kJoseUtf8)},
        {"a byte order mark", "\xEF\xBB\xBF" + Simulator(kUtf8), kInstall, kJose, ExeXmlOutcome::Rewritten,
         "\xEF\xBB\xBF" + WithProgram(Simulator(kUtf8, kNameBytes), kJoseUtf8)},
        {"no encoding declared: UTF-8", Simulator(kNoEncoding), kInstall, kJose, ExeXmlOutcome::Rewritten,
         WithProgram(Simulator(kNoEncoding, kNameBytes), kJoseUtf8)},
        {"Windows-1252, a path with an accent", Simulator(kWindows1252), kInstall, kJose, ExeXmlOutcome::Rewritten,
         WithProgram(Simulator(kWindows1252, kNameBytes), kJose1252)},
        {"Windows-1252, the euro sign", Simulator(kWindows1252), kInstall, kEuro, ExeXmlOutcome::Rewritten,
         WithProgram(Simulator(kWindows1252, kNameBytes), "C:\\Tools \x80\\NuvikFlightSimX.exe")},
        {"ISO-8859-1 has no euro sign", Simulator(kLatin1), kInstall, kEuro, ExeXmlOutcome::PathNotEncodable, ""},
        {"Windows-1252 has no omega", Simulator(kWindows1252), kInstall, kOmega, ExeXmlOutcome::PathNotEncodable, ""},
        {"a new file for a path Windows-1252 cannot hold declares UTF-8", "", kInstall, kOmega,
         ExeXmlOutcome::Rewritten, Bytes(NewExeXmlText(kName, Chars("C:\\\xCE\xA9\\NuvikFlightSimX.exe"),
                                                       ExeXmlEncoding::Utf8))},
    };
    // Every case runs even after one fails, and streaming c.layout into each check names the
    // failing case.
    for (const Case& c : cases) {
        const ExeXmlRewrite rewrite = Rewrite(c.file, c.change, c.program);
        EXPECT_EQ(rewrite.outcome, c.outcome) << c.layout;
        if (c.outcome == ExeXmlOutcome::Rewritten) {
            EXPECT_EQ(rewrite.bytes, c.rewritten) << c.layout;
        } else if (c.outcome == ExeXmlOutcome::LayoutRefused) {
            EXPECT_EQ(rewrite.verdict, c.verdict) << c.layout;
        }
    }
}

// The path is compared in the file's form: a second install finds the first entry, and uninstall
// takes it out again, whatever the file's encoding.
TEST_F(ExeXmlRewriteOnSystemParser, AWidePathIsFoundAgainInEachEncoding) {
    // The ASSERT on install ends the whole test at the first declaration whose install fails,
    // since the later steps rewrite its bytes.
    for (const std::string& declaration : {kUtf8, kWindows1252, kLatin1, kNoEncoding}) {
        const std::string original = Simulator(declaration);
        const ExeXmlRewrite installed = Rewrite(original, kInstall, kJose);
        ASSERT_EQ(installed.outcome, ExeXmlOutcome::Rewritten) << declaration;
        EXPECT_TRUE(HoldsProgramEntry(installed.bytes, kJose)) << declaration;
        EXPECT_EQ(Rewrite(installed.bytes, kInstall, kJose).outcome, ExeXmlOutcome::Unchanged) << declaration;
        const ExeXmlRewrite removed = Rewrite(installed.bytes, kUninstall, kJose);
        EXPECT_EQ(removed.outcome, ExeXmlOutcome::Rewritten) << declaration;
        EXPECT_EQ(removed.bytes, original) << declaration;
    }
}

// The system parser reads what the rewrite wrote as the characters meant, and the content the
// check compares holds every field of an entry.
TEST_F(ExeXmlRewriteOnSystemParser, TheSystemParserReadsTheFieldsInTheDeclaredEncoding) {
    // A Windows-1252 file with the accented letter as byte 0xE9 and the euro as 0x80. It also
    // holds an entity, a Path with line breaks inside, an unknown child, two CommandLine elements,
    // and an entry nested under another element.
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
        "<Launch.Addon>\r\n<Name>M\xE9t\xE9o &amp; \x80</Name>\r\n<Disabled>True</Disabled>\r\n"
        "<Path>\r\nC:\\M\\m.exe\r\n</Path>\r\n<Other>x</Other>\r\n<CommandLine>-a</CommandLine>\r\n"
        "<CommandLine>-b</CommandLine>\r\n</Launch.Addon>\r\n<Extra><Launch.Addon/></Extra>\r\n</SimBase.Document>\r\n";
    const std::optional<ExeXmlContent> content = ParseExeXmlWithSystem(file);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->rootName, L"SimBase.Document");
    EXPECT_EQ(content->rootAttributes,
              (std::vector<std::pair<std::wstring, std::wstring>>{{L"Type", L"Launch"}, {L"version", L"1,0"}}));
    ASSERT_EQ(content->addons.size(), 1u);  // only the root's own children are entries
    // The Name is decoded through the declared encoding, and inside Path the CR LF pairs come back
    // as plain line feeds, as XML parsing normalises line ends. Both CommandLine values are kept
    // in order, and the unknown child adds nothing.
    EXPECT_EQ(content->addons[0], (ExeXmlAddon{{L"M\u00E9t\u00E9o & \u20AC"}, {L"True"}, {L"\nC:\\M\\m.exe\n"},
                                               {L"-a", L"-b"}}));
    // A cut-short file and an empty one both give no content at all, rather than a partial one.
    EXPECT_FALSE(ParseExeXmlWithSystem(kCutShort));
    EXPECT_FALSE(ParseExeXmlWithSystem(""));
}

// exe.xml files other installers broke: where the parser stopped and why reach the rewrite's
// outcome, on install and on uninstall, and its reasons read in plain words.
TEST_F(ExeXmlRewriteOnSystemParser, ABrokenFileSaysWhereAndWhy) {
    // Each broken layout, with our program's entry added, is tried on install and on uninstall.
    for (const BrokenLayout& broken : kBrokenLayouts) {
        const std::string file = WithProgram(broken.file, kProgramBytes);
        for (const ExeXmlChange change : {kInstall, kUninstall}) {
            const ExeXmlRewrite rewrite = Rewrite(file, change, kProgram);
            // Uninstall reads the file only where the line rules find our entry.
            if (change == kUninstall && !HoldsProgramEntry(file, kProgram)) {
                EXPECT_EQ(rewrite.outcome, ExeXmlOutcome::NothingToRemove) << broken.layout;
                continue;
            }
            // Otherwise the parser ran and failed. The outcome carries the line, column and reason
            // of where it stopped, and the plain wording of the reason must match the table.
            EXPECT_EQ(rewrite.outcome, ExeXmlOutcome::NotXml) << broken.layout;
            EXPECT_EQ(rewrite.parseError.line, broken.line) << broken.layout;
            EXPECT_EQ(rewrite.parseError.column, broken.column) << broken.layout;
            EXPECT_EQ(PlainExeXmlParseReason(rewrite.parseError.reason), broken.plain) << broken.layout;
        }
    }
}
