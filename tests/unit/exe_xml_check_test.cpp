/*
 * Tests CheckExeXmlRewrite, which compares the add-on content of exe.xml before and after a
 * rewrite and returns a verdict. Also tests ExeXmlContentOf, which gathers that content from a
 * parsed element tree. Addon and Content build the values being compared. Content fixes the root's
 * name and two attributes, so most cases differ only in their add-on lists.
 */
#include "installer/exe_xml_check.h"

#include <gtest/gtest.h>

#include "support/xml_tree_builder.h"

namespace {

// The entries treated as ours spell this path in other letter case, so the program's entry is
// matched without regard to case.
const std::wstring kProgram = L"C:\\Tools\\NuvikFlightSimX.exe";

ExeXmlAddon Addon(const std::wstring& name, const std::wstring& path, const std::wstring& disabled = L"False",
                  const std::wstring& commandLine = L"") {
    // The four lists hold every Name, Disabled, Path and CommandLine of an entry, in that order,
    // so a repeated element keeps each occurrence.
    ExeXmlAddon addon{{name}, {disabled}, {path}, {}};
    if (!commandLine.empty()) addon.commandLines.push_back(commandLine);
    return addon;
}

ExeXmlContent Content(std::vector<ExeXmlAddon> addons) {
    return ExeXmlContent{L"SimBase.Document", {{L"Type", L"Launch"}, {L"version", L"1,0"}}, std::move(addons)};
}

}  // namespace

TEST(ExeXmlCheck, OtherAddOnsStayAsTheyWereAndOursComesOrGoes) {
    const ExeXmlAddon weather = Addon(L"Weather", L"D:\\Weather\\weather.exe", L"False", L"-quiet");
    const ExeXmlAddon map = Addon(L"Map", L"D:\\Map\\map.exe");
    // An entry of a sibling program. Install may remove it and still be Kept, but on uninstall its
    // loss counts as a change to another's entry.
    const ExeXmlAddon tamo = Addon(L"Old panels", L"C:\\Any\\TAMOPANELS.EXE");
    const ExeXmlAddon ours = Addon(L"Korvane", kProgram, L"False", L"-r");
    const ExeXmlAddon oursOff = Addon(L"Korvane", L"c:\\tools\\nuvikflightsimx.EXE", L"True", L"-r");
    const ExeXmlAddon oursOn = Addon(L"Korvane", L"c:\\tools\\nuvikflightsimx.EXE", L"False", L"-r");
    ExeXmlAddon weatherOtherCommand = weather;
    weatherOtherCommand.commandLines = {L"-loud"};
    ExeXmlAddon weatherTwoNames = weather;
    weatherTwoNames.names = {L"Weather", L"Weather 2"};
    ExeXmlContent rootWithoutAttributes = Content({weather, ours});
    // The add-ons are the same and only the root attributes are gone, so the root is the only
    // difference.
    rootWithoutAttributes.rootAttributes.clear();

    constexpr ExeXmlChange kInstall = ExeXmlChange::Install;
    constexpr ExeXmlChange kUninstall = ExeXmlChange::Uninstall;
    struct Case {
        const char* what;
        ExeXmlContent before;
        ExeXmlContent after;
        ExeXmlChange change;
        ExeXmlVerdict verdict;
    };
    // The cases show the rules. On install, entries other than ours and the siblings must come
    // through with the same content in the same order, and ours must end up present, switched on
    // and no fewer than before. On uninstall, every entry of ours must be gone and all others,
    // siblings included, unchanged. A file that did not exist counts as empty content.
    const Case cases[] = {
        {"ours appended", Content({weather}), Content({weather, ours}), kInstall, ExeXmlVerdict::Kept},
        {"ours switched on again", Content({oursOff, weather}), Content({oursOn, weather}), kInstall,
         ExeXmlVerdict::Kept},
        {"the siblings removed", Content({tamo, weather}), Content({weather, ours}), kInstall, ExeXmlVerdict::Kept},
        {"into a new file", ExeXmlContent{}, Content({ours}), kInstall, ExeXmlVerdict::Kept},
        {"an entry lost", Content({weather, map}), Content({weather, ours}), kInstall,
         ExeXmlVerdict::OtherEntriesChanged},
        {"two entries made one empty one", Content({weather, map}), Content({ExeXmlAddon{}, ours}), kInstall,
         ExeXmlVerdict::OtherEntriesChanged},
        {"a command line changed", Content({weather}), Content({weatherOtherCommand, ours}), kInstall,
         ExeXmlVerdict::OtherEntriesChanged},
        {"a second Name lost", Content({weatherTwoNames}), Content({weather, ours}), kInstall,
         ExeXmlVerdict::OtherEntriesChanged},
        {"an entry brought back", Content({weather}), Content({weather, map, ours}), kInstall,
         ExeXmlVerdict::OtherEntriesChanged},
        {"entries moved", Content({weather, map}), Content({map, weather, ours}), kInstall,
         ExeXmlVerdict::OtherEntriesChanged},
        {"the root's attributes lost", Content({weather}), rootWithoutAttributes, kInstall,
         ExeXmlVerdict::RootChanged},
        {"ours not added", Content({weather}), Content({weather}), kInstall, ExeXmlVerdict::ProgramEntryNotAdded},
        {"ours left switched off", Content({oursOff}), Content({oursOff}), kInstall,
         ExeXmlVerdict::ProgramEntryNotAdded},
        {"a second entry of ours lost", Content({ours, ours}), Content({ours}), kInstall,
         ExeXmlVerdict::ProgramEntryNotAdded},
        {"ours removed", Content({weather, ours}), Content({weather}), kUninstall, ExeXmlVerdict::Kept},
        {"both of ours removed", Content({ours, weather, oursOn}), Content({weather}), kUninstall,
         ExeXmlVerdict::Kept},
        {"siblings are others' entries on uninstall", Content({tamo, ours}), Content({}), kUninstall,
         ExeXmlVerdict::OtherEntriesChanged},
        {"ours not removed", Content({weather, ours}), Content({weather, ours}), kUninstall,
         ExeXmlVerdict::ProgramEntryNotRemoved},
        {"one of two of ours left", Content({ours, weather, ours}), Content({weather, ours}), kUninstall,
         ExeXmlVerdict::ProgramEntryNotRemoved},
        {"nothing of ours to remove", Content({weather}), Content({weather}), kUninstall,
         ExeXmlVerdict::ProgramEntryNotRemoved},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckExeXmlRewrite(c.before, c.after, kProgram, c.change), c.verdict) << c.what;
    }
    // A program path that is not known matches no entry: nothing can be removed.
    EXPECT_EQ(CheckExeXmlRewrite(Content({weather}), Content({weather}), L"", kUninstall),
              ExeXmlVerdict::ProgramEntryNotRemoved);
}

TEST(ExeXmlCheck, ContentOfTheElementTree) {
    CXmlTreeBuilder builder;
    // Adds a leaf element holding only text, the form the simple elements of an add-on take.
    auto element = [&](const wchar_t* name, const wchar_t* text) {
        builder.StartElement(name, {});
        builder.Characters(text);
        builder.EndElement();
    };
    builder.StartElement(L"SimBase.Document", {{L"Type", L"Launch"}});
    element(L"Descr", L"Launch");
    builder.StartElement(L"Launch.Addon", {});
    element(L"Name", L"A");
    element(L"Path", L"C:\\a.exe");
    // NewConsole has no place in ExeXmlAddon, so it is absent from the expected content.
    element(L"NewConsole", L"True");
    element(L"CommandLine", L"-x");
    // A second Name joins the first in the names list, in document order.
    element(L"Name", L"A2");
    builder.EndElement();
    builder.StartElement(L"Other", {});
    builder.StartElement(L"Launch.Addon", {});  // not the root's: the simulator does not read it
    builder.EndElement();
    builder.EndElement();
    // An empty Launch.Addon still yields an entry with all four lists empty, rather than being
    // skipped.
    builder.StartElement(L"Launch.Addon", {});
    builder.EndElement();
    builder.EndElement();
    const std::unique_ptr<CXmlNode> root = builder.TakeRoot();
    ASSERT_TRUE(root);
    // Descr and the nested Other are left out. Content holds only the root's name, its attributes
    // and its direct Launch.Addon children.
    EXPECT_EQ(ExeXmlContentOf(*root),
              (ExeXmlContent{L"SimBase.Document",
                             {{L"Type", L"Launch"}},
                             {ExeXmlAddon{{L"A", L"A2"}, {}, {L"C:\\a.exe"}, {L"-x"}}, ExeXmlAddon{}}}));
}
