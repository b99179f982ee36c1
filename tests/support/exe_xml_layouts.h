// exe.xml files laid out as the simulator, other installers and people leave them, for the
// rewrite's tests on the system parser and through the real executable. "{PROGRAM}" stands for
// our program's path in the file's form (WithProgram puts it in).
#pragma once

#include <string>
#include <string_view>

namespace exe_xml_layouts {

// The simulator's own layout: one element per line, tabs, CR LF; the declaration as given, an
// entry of ours (named as given) after another add-on's, or none.
inline std::string Simulator(const std::string& declaration, const std::string& ourName = "") {
    std::string file = declaration + "\r\n"
        "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
        "\t<Descr>Launch</Descr>\r\n"
        "\t<Filename>exe.xml</Filename>\r\n"
        "\t<Disabled>False</Disabled>\r\n"
        "\t<Launch.ManualLoad>False</Launch.ManualLoad>\r\n"
        "\r\n"
        "\t\t<Launch.Addon>\r\n"
        "\t\t\t<Name>Weather Tool</Name>\r\n"
        "\t\t\t<Disabled>False</Disabled>\r\n"
        "\t\t\t<Path>D:\\Weather\\weather.exe</Path>\r\n"
        "\t\t\t<CommandLine>-quiet</CommandLine>\r\n"
        "\t\t</Launch.Addon>\r\n"
        "\r\n";
    if (!ourName.empty()) {
        file += "\t\t<Launch.Addon>\r\n"
                "\t\t\t<Name>" + ourName + "</Name>\r\n"
                "\t\t\t<Disabled>False</Disabled>\r\n"
                "\t\t\t<Path>{PROGRAM}</Path>\r\n"
                "\t\t\t<CommandLine>-r</CommandLine>\r\n"
                "\t\t</Launch.Addon>\r\n"
                "\r\n";
    }
    return file + "</SimBase.Document>\r\n";
}

inline const std::string kWindows1252 = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>";
inline const std::string kUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
inline const std::string kLatin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
inline const std::string kNoEncoding = "<?xml version=\"1.0\"?>";

// Each add-on written on one line of its own.
inline const std::string kAddonsOnOneLineEach =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "<Launch.Addon><Name>Weather Tool</Name><Disabled>False</Disabled><Path>D:\\Weather\\weather.exe</Path></Launch.Addon>\r\n"
    "<Launch.Addon><Name>Map</Name><Disabled>False</Disabled><Path>D:\\Map\\map.exe</Path></Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

// The same with an entry of ours among them.
inline const std::string kAddonsOnOneLineEachWithProgram =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "<Launch.Addon><Name>Weather Tool</Name><Disabled>False</Disabled><Path>D:\\Weather\\weather.exe</Path></Launch.Addon>\r\n"
    "<Launch.Addon><Name>Ours</Name><Disabled>False</Disabled><Path>{PROGRAM}</Path></Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

// The whole document on one line, as some tools write it.
inline const std::string kDocumentOnOneLine =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?><SimBase.Document Type=\"Launch\" version=\"1,0\">"
    "<Descr>Launch</Descr><Launch.Addon><Name>Weather Tool</Name><Disabled>False</Disabled>"
    "<Path>D:\\Weather\\weather.exe</Path></Launch.Addon></SimBase.Document>";

// The root's start tag spread over two lines.
inline const std::string kRootTagOverTwoLines =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\"\r\n"
    "                  version=\"1,0\">\r\n"
    "  <Launch.Addon>\r\n"
    "    <Name>Weather Tool</Name>\r\n"
    "    <Path>D:\\Weather\\weather.exe</Path>\r\n"
    "  </Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

// An entry someone switched off by turning it into a comment: the line rules would bring it back.
inline const std::string kEntryInAComment =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "<!--\r\n"
    "  <Launch.Addon>\r\n"
    "    <Name>Old Tool</Name>\r\n"
    "    <Path>D:\\Old\\old.exe</Path>\r\n"
    "  </Launch.Addon>\r\n"
    "-->\r\n"
    "</SimBase.Document>\r\n";

// Other add-ons' entries with elements the line rules drop, indented by spaces.
inline const std::string kExtraElements =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "  <Descr>Launch</Descr>\r\n"
    "  <!-- edited by hand -->\r\n"
    "  <Launch.Addon>\r\n"
    "    <Name>Weather Tool</Name>\r\n"
    "    <ManualLoad>False</ManualLoad>\r\n"
    "    <Path>D:\\Weather\\weather.exe</Path>\r\n"
    "    <NewConsole>True</NewConsole>\r\n"
    "  </Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

// Cut short: the simulator cannot read it, and which add-ons it held is unknown.
inline const std::string kCutShort =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "\t\t<Launch.Addon>\r\n"
    "\t\t\t<Name>Weather Tool</Name>\r\n";

// Broken by other installers, as users' files are found: the simulator cannot read them, and
// the system parser says where. Each starts with the simulator's declaration and document line.

// Our entry (line 8) lost its end tag.
inline const std::string kEntryWithoutEndTag =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "\t<Descr>Launch</Descr>\r\n"
    "\t\t<Launch.Addon>\r\n"
    "\t\t\t<Name>Weather Tool</Name>\r\n"
    "\t\t\t<Path>D:\\Weather\\weather.exe</Path>\r\n"
    "\t\t</Launch.Addon>\r\n"
    "\t\t<Launch.Addon>\r\n"
    "\t\t\t<Name>Ours</Name>\r\n"
    "\t\t\t<Path>{PROGRAM}</Path>\r\n"
    "</SimBase.Document>\r\n";

// An entry appended after the document's end (line 8).
inline const std::string kEntryAfterTheDocument =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "\t\t<Launch.Addon>\r\n"
    "\t\t\t<Name>Weather Tool</Name>\r\n"
    "\t\t\t<Path>D:\\Weather\\weather.exe</Path>\r\n"
    "\t\t</Launch.Addon>\r\n"
    "</SimBase.Document>\r\n"
    "\t\t<Launch.Addon>\r\n"
    "\t\t\t<Name>Map</Name>\r\n"
    "\t\t\t<Path>D:\\Map\\map.exe</Path>\r\n"
    "\t\t</Launch.Addon>\r\n";

// A comment holding "--" (line 3), which XML does not allow inside one.
inline const std::string kCommentWithDoubleHyphen =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "\t<!-- Map -- added by its installer -->\r\n"
    "\t\t<Launch.Addon>\r\n"
    "\t\t\t<Name>Map</Name>\r\n"
    "\t\t\t<Path>D:\\Map\\map.exe</Path>\r\n"
    "\t\t</Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

// A path closed with a backslash instead of a slash (line 5).
inline const std::string kPathClosedWithBackslash =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "\t\t<Launch.Addon>\r\n"
    "\t\t\t<Name>Map</Name>\r\n"
    "\t\t\t<Path>D:\\Map\\map.exe<\\Path>\r\n"
    "\t\t</Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

// The document's start tag lost: its first child became the root, the second (line 3) is one
// element too many.
inline const std::string kRootStartTagLost =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "\t<Descr>Launch</Descr>\r\n"
    "\t<Filename>exe.xml</Filename>\r\n"
    "\t\t<Launch.Addon>\r\n"
    "\t\t\t<Name>Map</Name>\r\n"
    "\t\t\t<Path>D:\\Map\\map.exe</Path>\r\n"
    "\t\t</Launch.Addon>\r\n"
    "</SimBase.Document>\r\n";

// A second entry of ours, switched off, before the document's end: as an installer that added
// one each time leaves the file.
inline std::string WithSecondProgramEntry(std::string file) {
    return file.insert(file.rfind("</SimBase.Document>"),
                       "\t\t<Launch.Addon>\r\n"
                       "\t\t\t<Name>Ours again</Name>\r\n"
                       "\t\t\t<Disabled>True</Disabled>\r\n"
                       "\t\t\t<Path>{PROGRAM}</Path>\r\n"
                       "\t\t</Launch.Addon>\r\n"
                       "\r\n");
}

// Each broken layout with what the system parser (MSXML under Wine) reports for it: the line and
// column it stopped at, and its reason in the installer's plain words. Wine's parser stops where
// the last complete piece of the document ended, which is not always where the fault lies.
struct BrokenLayout {
    const char* layout;
    const std::string& file;
    int line;
    int column;
    const wchar_t* plain;
};

// The parser's reason for more after the top element, and for a file that ends too soon.
inline const wchar_t* const kPlainDocumentEnd =
    L"the document does not end where it should (everything must lie between <SimBase.Document> and "
    L"</SimBase.Document>, each element closed, nothing after)";

inline const BrokenLayout kBrokenLayouts[] = {
    {"our entry without its end tag", kEntryWithoutEndTag, 11, 1,
     L"the end tag </SimBase.Document> does not match the start tag <Launch.Addon> of line 8 (an end tag is "
     L"missing or misspelt)"},
    {"an entry after the document", kEntryAfterTheDocument, 7, 19, kPlainDocumentEnd},
    {"a comment holding --", kCommentWithDoubleHyphen, 3, 2,
     L"a comment holds \"--\", which XML does not allow inside a comment"},
    {"a path closed with <\\Path>", kPathClosedWithBackslash, 5, 24,
     L"a tag starts with a character no element name can start with (an end tag is written with a forward "
     L"slash, as in </Path>)"},
    {"the root's start tag lost", kRootStartTagLost, 2, 22, kPlainDocumentEnd},
    // Wine's parser gives the reason of an element too many to a file that ends too soon as well.
    {"a file cut short", kCutShort, 5, 1, kPlainDocumentEnd},
};

inline std::string WithProgram(std::string file, std::string_view programInFile) {
    for (size_t at; (at = file.find("{PROGRAM}")) != std::string::npos;) file.replace(at, 9, programInFile);
    return file;
}

}  // namespace exe_xml_layouts
