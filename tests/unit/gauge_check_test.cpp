// The check command's walk: what each dialect does not read in a gauge's element tree, on the
// line it stands on, with what the engine does instead; and when a gauge drawn in the default
// dialect wants the simulator's.
#include "gauge_tool/gauge_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/xml_tree_builder.h"

namespace {

// A tree from an outline, one element per line as in a file, so each element's line is the line
// of the outline it stands on: two spaces of indent per level, then the name, then optionally
// "[Attribute=value]", then optionally " = text".
std::unique_ptr<CXmlNode> Outline(std::wstring_view outline) {
    // Depth counts the elements left open, and line numbers the rows from 1, so each element's
    // line is its row in the outline.
    CXmlTreeBuilder builder;
    size_t depth = 0;
    int line = 0;
    while (!outline.empty()) {
        const size_t end = outline.find(L'\n');
        std::wstring_view row = outline.substr(0, end);
        // With no newline left the whole remainder is dropped, which ends the loop after the last
        // row.
        outline.remove_prefix(end == std::wstring_view::npos ? outline.size() : end + 1);
        ++line;
        size_t indent = 0;
        while (indent < row.size() && row[indent] == L' ') ++indent;
        row.remove_prefix(indent);
        // Closing elements until depth equals the indent divided by two puts the new element under
        // the right parent. After rows at 0 and 2 spaces depth is 2; a next row at 2 spaces closes
        // one element and becomes a sibling, while a row at 4 closes none and nests.
        for (; depth > indent / 2; --depth) builder.EndElement();
        std::wstring text;
        // Only the first " = " splits, so the text may itself hold one; "Value = (L:Slip, number)"
        // gives element Value with text (L:Slip, number).
        if (const size_t equals = row.find(L" = "); equals != std::wstring_view::npos) {
            text = row.substr(equals + 3);
            row = row.substr(0, equals);
        }
        std::vector<CXmlTreeBuilder::Attribute> attributes;
        // At most one attribute per row, split at its first '='; Image[Name=Back.bmp] sets Name to
        // Back.bmp and leaves Image as the element name.
        if (const size_t open = row.find(L'['); open != std::wstring_view::npos) {
            const std::wstring_view pair = row.substr(open + 1, row.find(L']') - open - 1);
            attributes.push_back({std::wstring(pair.substr(0, pair.find(L'='))),
                                  std::wstring(pair.substr(pair.find(L'=') + 1))});
            row = row.substr(0, open);
        }
        builder.StartElement(row, attributes, line);
        // Characters is given the text even when it is empty.
        builder.Characters(text);
        ++depth;
    }
    // Every element still open is closed before the root is taken.
    for (; depth > 0; --depth) builder.EndElement();
    return builder.TakeRoot();
}

// Runs the check and formats each finding under the file name g.xml, giving lines such as
// "g.xml:3: ..." to compare with the expected lists.
std::vector<std::wstring> Check(const CXmlNode& root, GaugeDialect dialect) {
    std::vector<std::wstring> lines;
    for (const GaugeCheckFinding& finding : CheckGaugeDocument(root, dialect)) {
        lines.push_back(FormatGaugeCheckFinding(L"g.xml", finding));
    }
    return lines;
}

// Everything the default dialect reads, in both formats: clean in either dialect.
constexpr const wchar_t* kPlainOlder =
    L"Gauge\n"
    L"  Image[Name=Back.bmp]\n"
    L"  Element\n"
    L"    Position[X=10]\n"
    L"    Visible = (L:On, bool)\n"
    L"    MaskImage[Name=Mask.bmp]\n"
    L"      Axis[X=1]\n"
    L"    Image[Name=Needle.bmp]\n"
    L"      Axis[X=2]\n"
    L"      Nonlinearity\n"
    L"        Item[Value=0]\n"
    L"    Rotate\n"
    L"      Value = (A:Airspeed indicated, knots)\n"
    L"      Nonlinearity\n"
    L"        Item[Value=1]\n"
    L"      Failures\n"
    L"        SYSTEM_PITOT[Action=Freeze]\n"
    L"  Element\n"
    L"    Shift\n"
    L"      Value = (L:Slip, number)\n"
    L"      Scale[X=1]\n"
    L"  Mouse\n"
    L"    Area\n"
    L"      Area\n"
    L"        Cursor[Type=UpArrow]\n"
    L"        Click = (L:On, bool) 1 + (&gt;L:On, bool)\n"
    L"      Area\n"
    L"        Click[Event=AP_MASTER] = the event is sent, whatever this says\n";

// The newer format nests the gauge under SimGauge.Gauge and carries scripts in Expression and
// MouseClick Script elements. This tree adds the nested mouse areas, tooltip, cursor type, click
// type and key event, all read by both dialects.
constexpr const wchar_t* kPlainNewer =
    L"SimBase.Document\n"
    L"  Descr = AceXML\n"
    L"  SimGauge.Gauge\n"
    L"    FloatPosition = 0,0\n"
    L"    Image[Name=Back.bmp]\n"
    L"      Transparent = True\n"
    L"    Element\n"
    L"      FloatPosition = 80,80\n"
    L"      Visibility = (L:On, bool)\n"
    L"      Image[Name=Needle.bmp]\n"
    L"        Axis = 5,50\n"
    L"        Bright = True\n"
    L"      Rotation\n"
    L"        Expression\n"
    L"          Minimum = 0\n"
    L"          Maximum = 10\n"
    L"          Script = (L:Fuel, number) 10 *\n"
    L"      Shift\n"
    L"        Scale = 1,0\n"
    L"        Expression\n"
    L"          Script = (L:Slip, number)\n"
    L"    MouseArea\n"
    L"      FloatPosition = 0,0\n"
    L"      Size = 40,40\n"
    L"      MouseArea\n"
    L"        Tooltip = Dims the lamps\n"
    L"        MouseArea\n"
    L"          CursorType = UpArrow\n"
    L"          MouseClick\n"
    L"            ClickType = LeftSingle\n"
    L"            Script = 1 (&gt;K:PANEL_LIGHTS_ON)\n"
    L"            KeyEvent = PANEL_LIGHTS_OFF\n";

}  // namespace

// Each case lists the lines the default and the fsx dialect report. Character positions count from
// 1 in the script text: in "(L:Vx, number) (L:Vz, number) atg2 1.5 *" the references take
// characters 1 to 14 and 16 to 29, so atg2 starts at 31 and 1.5 at 36. For an unclosed if{ in "1
// if{ 2", the default dialect points at its brace, character 5, while the fsx dialect points at
// the token, character 3.
TEST(GaugeCheck, NamesWhatEachDialectDoesNotRead) {
    const struct {
        const wchar_t* label;
        const wchar_t* outline;
        std::vector<std::wstring> byDefault;
        std::vector<std::wstring> byFsx;
    } cases[] = {
        {L"older, plain", kPlainOlder, {}, {}},
        {L"newer, plain", kPlainNewer, {}, {}},
        {L"older, the simulator's constructs",
         L"Gauge\n"
         L"  Element\n"
         L"    Visibility = 1\n"
         L"    Select\n"
         L"      Value = (L:Mode, number)\n"
         L"      Case[Value=1]\n"
         L"        Image[Name=One.bmp]\n"
         L"    Element\n"
         L"      Text\n"
         L"        String = %((L:Mode, number))%!d!\n"
         L"    Rotate\n"
         L"      Value = (L:Vx, number) (L:Vz, number) atg2 1.5 *\n"
         L"      Delay[DegreesPerSecond=90]\n"
         L"  Update = (L:Mode, number) ++ (&gt;L:Mode, number)\n"
         L"  Comment = what the gauge shows\n",
         {L"g.xml:3: <Visibility> is not read by the default dialect; it is skipped",
          L"g.xml:4: <Select> is not read by the default dialect; it is skipped",
          L"g.xml:8: <Element> is not read by the default dialect; it is skipped",
          L"g.xml:12: rotation script: unknown token 'atg2' at character 31; in the default dialect it is ignored",
          L"g.xml:12: rotation script: unknown token '1.5' at character 36; in the default dialect it is ignored",
          L"g.xml:13: <Delay> is not read by the default dialect; it is skipped",
          L"g.xml:14: <Update> is not read by the default dialect; the load fails and the built-in gauge is drawn "
          L"(after any elements read)",
          L"g.xml:15: <Comment> is not read by the default dialect; the load fails and the built-in gauge is drawn "
          L"(after any elements read)"},
         {L"g.xml:13: <Delay> is not read by the fsx dialect; it is skipped",
          L"g.xml:14: <Update> is not read by the fsx dialect; it is skipped"}},
        {L"newer, the simulator's constructs",
         L"SimBase.Document\n"
         L"  SimGauge.Gauge\n"
         L"    Size = 160,160\n"
         L"    Element\n"
         L"      Visible = 1\n"
         L"      Image[Name=Needle.bmp]\n"
         L"        Alpha = Yes\n"
         L"      Rotation\n"
         L"        PointsTo = NORTH\n"
         L"        Expression\n"
         L"          Script = (L:Fuel, number) 0 if{ 1 }\n"
         L"        NonlinearityTable\n"
         L"          NonlinearityEntry\n"
         L"            ExpressionResult = 0\n"
         L"            Degrees = -120\n"
         L"      Element\n"
         L"        Select\n"
         L"          Expression\n"
         L"            Script = (L:Mode, number) 0 g1\n"
         L"          Case\n"
         L"            ExpressionResult = 1\n"
         L"            Image[Name=One.bmp]\n"
         L"      GaugeText\n"
         L"        GaugeString = %((L:Mode, number))%!d!\n"
         L"        FontColor = white\n"
         L"    Macro[Name=m]\n"
         L"      MacroValue = 1\n",
         {L"g.xml:3: <Size> is not read by the default dialect; it is skipped",
          L"g.xml:5: <Visible> is not read by the default dialect; it is skipped",
          L"g.xml:7: <Alpha> is not read by the default dialect; it is skipped",
          L"g.xml:9: <PointsTo> is not read by the default dialect; it is skipped",
          L"g.xml:12: <NonlinearityTable> is not read by the default dialect; it is skipped",
          L"g.xml:16: <Element> is not read by the default dialect; it is skipped",
          L"g.xml:23: <GaugeText> is not read by the default dialect; it is skipped",
          L"g.xml:26: <Macro> is not read by the default dialect; it is skipped"},
         {L"g.xml:19: select script: jump 'g1' at character 20 has no label ':1' to go to; in the fsx dialect it "
          L"does nothing",
          L"g.xml:26: <Macro> is not read by the fsx dialect; it is skipped"}},
        {L"scripts each dialect reads its own way",
         L"SimBase.Document\n"
         L"  SimGauge.Gauge\n"
         L"    Element\n"
         L"      Visibility = 1 if{ 2\n"
         L"    MouseArea\n"
         L"      MouseArea\n"
         L"        MouseArea\n"
         L"          MouseClick\n"
         L"            Script = 1 (&gt;K:SOME_EVENT) }\n"
         L"        CursorType = UpArrow\n",
         {L"g.xml:4: visibility script: '{' at character 5 is never closed; in the default dialect it is ignored",
          L"g.xml:9: click script: '}' at character 22 closes nothing; in the default dialect it is ignored",
          L"g.xml:9: click script: unknown token '}' at character 22; in the default dialect it is ignored",
          L"g.xml:10: <CursorType> is not read by the default dialect; it is skipped"},
         {L"g.xml:4: visibility script: 'if{' at character 3 is never closed; in the fsx dialect a false condition "
          L"skips the rest of the text",
          L"g.xml:9: click script: '}' at character 22 closes nothing; in the fsx dialect it is ignored",
          L"g.xml:10: <CursorType> is not read by the fsx dialect; it is skipped"}},
        {L"not a gauge",
         L"Panel\n"
         L"  Element\n",
         {L"g.xml:1: <Panel> is no gauge's root (<Gauge> or <SimBase.Document>); the built-in gauge is drawn in its "
          L"place"},
         {L"g.xml:1: <Panel> is no gauge's root (<Gauge> or <SimBase.Document>); the built-in gauge is drawn in its "
          L"place"}},
    };
    // The same tree is checked in both dialects, and the case label is printed on failure.
    for (const auto& c : cases) {
        const std::unique_ptr<CXmlNode> root = Outline(c.outline);
        ASSERT_TRUE(root);
        // Strict is the dialect the findings call default.
        EXPECT_EQ(Check(*root, GaugeDialect::Strict), c.byDefault) << testing::PrintToString(std::wstring(c.label));
        EXPECT_EQ(Check(*root, GaugeDialect::Fsx), c.byFsx) << testing::PrintToString(std::wstring(c.label));
    }
}

// Thousands of nested elements, which only the simulator's dialect reads, are walked to the end.
TEST(GaugeCheck, DeepNestingIsWalkedWithoutRecursion) {
    // Two hundred thousand nested levels. The builder is never closed, and TakeRoot is relied on
    // to return the root with these elements still open.
    constexpr int kDepth = 200000;
    CXmlTreeBuilder builder;
    builder.StartElement(L"Gauge", {}, 1);
    for (int i = 0; i < kDepth; ++i) builder.StartElement(L"Element", {}, i + 2);
    builder.StartElement(L"Bogus", {}, kDepth + 2);
    const std::unique_ptr<CXmlNode> root = builder.TakeRoot();
    const std::vector<GaugeCheckFinding> findings = CheckGaugeDocument(*root, GaugeDialect::Fsx);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].line, kDepth + 2);
    EXPECT_EQ(findings[0].subject, L"<Bogus>");
}

// The count leads the summary, and Strict is named default.
TEST(GaugeCheck, SummaryLineNamesTheCountAndTheDialect) {
    EXPECT_EQ(FormatGaugeCheckSummary(0, GaugeDialect::Fsx), L"check: 0 not understood (dialect fsx)");
    EXPECT_EQ(FormatGaugeCheckSummary(3, GaugeDialect::Strict), L"check: 3 not understood (dialect default)");
}

// Wanted only when the fsx dialect reads something the default one skips or ignores. An Update
// skipped by both gains nothing, and neither does a root that is no gauge. Size, or a decimal in a
// script, which the default dialect cannot read, makes the fsx dialect wanted.
TEST(GaugeCheck, TheSimulatorsDialectIsWantedOnlyForWhatOnlyItReads) {
    const struct {
        const wchar_t* outline;
        bool wanted;
    } cases[] = {
        {kPlainOlder, false},
        {kPlainNewer, false},
        // skipped by both dialects: nothing to gain
        {L"SimBase.Document\n  SimGauge.Gauge\n    Update = 1\n", false},
        {L"Panel\n", false},
        {L"SimBase.Document\n  SimGauge.Gauge\n    Size = 160,160\n", true},
        // the difference may be in a script alone: the default dialect has no decimals
        {L"Gauge\n  Element\n    Visible = 0.5\n", true},
    };
    for (const auto& c : cases) {
        // The outline itself is printed on failure to name the case.
        EXPECT_EQ(GaugeWantsFsxDialect(*Outline(c.outline)), c.wanted) << testing::PrintToString(std::wstring(c.outline));
    }
}
