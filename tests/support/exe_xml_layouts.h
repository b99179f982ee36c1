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

inline std::string WithProgram(std::string file, std::string_view programInFile) {
    for (size_t at; (at = file.find("{PROGRAM}")) != std::string::npos;) file.replace(at, 9, programInFile);
    return file;
}

}  // namespace exe_xml_layouts
