/*
 * Tests ReadLampProgramming and ParseLampPosition. ReadLampProgramming finds, under the Tesra
 * element of an XML tree, the TesraProgramming element whose Id equals a panel serial, and turns
 * its Lense children into a LampConfig. ParseLampPosition reads a lens position from text.
 * Document builds the tree with CXmlTreeBuilder from plain panel and lens descriptions, so each
 * case gives only element names and texts.
 */
#include "panels/backlit_programming.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "support/xml_tree_builder.h"

namespace {

// Children of one Lense in document order, so repeated and unknown children can be tested.
struct LensText {
    std::vector<std::pair<std::wstring, std::wstring>> children;  // name, text
};
struct PanelText {
    std::wstring serial;
    std::vector<LensText> lenses;
};

// Writes a leaf element holding only text, with no attributes.
void Element(CXmlTreeBuilder& b, const std::wstring& name, const std::wstring& text) {
    b.StartElement(name, {});
    b.Characters(text);
    b.EndElement();
}

// <Profiles><Other/><Tesra><TesraProgramming Id=...><Lense>...</Lense>...</TesraProgramming>...</Tesra></Profiles>
std::unique_ptr<CXmlNode> Document(const std::vector<PanelText>& panels) {
    CXmlTreeBuilder b;
    b.StartElement(L"Profiles", {});
    Element(b, L"Lense", L"stray");  // outside any Tesra element: not read
    b.StartElement(L"Tesra", {});
    for (const PanelText& panel : panels) {
        // The serial goes in the Id attribute, the only attribute written.
        b.StartElement(L"TesraProgramming", {{L"Id", panel.serial}});
        for (const LensText& lens : panel.lenses) {
            b.StartElement(L"Lense", {});
            for (const auto& [name, text] : lens.children) Element(b, name, text);
            b.EndElement();
        }
        b.EndElement();
    }
    b.EndElement();
    b.EndElement();
    return b.TakeRoot();
}

// The usual lens: the function name as Id, a colour name, and the position as text.
LensText Lense(const std::wstring& id, const std::wstring& colour, const std::wstring& assignment) {
    return {{{L"Id", id}, {L"Colour", colour}, {L"Assignment", assignment}}};
}

}  // namespace

TEST(BacklitProgramming, EachPanelReadsItsOwnSerial) {
    const auto doc = Document({{L"A-1", {Lense(L"EngineFire", L"Red", L"3")}},
                               {L"B-2", {Lense(L"EngineFire", L"Amber", L"9"), Lense(L"GearDown", L"Green", L"0")}}});
    // Each serial reads only its own panel's lenses: GearDown, programmed only on B-2, stays
    // unprogrammed for A-1.
    const LampConfig a = ReadLampProgramming(doc.get(), L"A-1");
    const LampConfig b = ReadLampProgramming(doc.get(), L"B-2");
    EXPECT_EQ(a[kLampEngineFire], (Lens{kColourRed, 3}));
    EXPECT_EQ(a[kLampGearDown], Lens{});
    EXPECT_EQ(b[kLampEngineFire], (Lens{kColourAmber, 9}));
    EXPECT_EQ(b[kLampGearDown], (Lens{kColourGreen, 0}));
    // A serial that no panel has gives an empty configuration, and so does a null tree.
    EXPECT_EQ(ReadLampProgramming(doc.get(), L"C-3"), LampConfig{});
    EXPECT_EQ(ReadLampProgramming(doc.get(), L"a-1"), LampConfig{});  // serials compare exactly
    EXPECT_EQ(ReadLampProgramming(nullptr, L"A-1"), LampConfig{});
}

TEST(BacklitProgramming, SerialsWithQuotesAreOnlyText) {
    // Quote characters in a serial compare as ordinary characters, so a lone quote matches neither
    // panel.
    const auto doc = Document({{L"O'Neil\"7", {Lense(L"FuelLow", L"Amber", L"5")}},
                               {L"x' or '1'='1", {Lense(L"FuelLow", L"Red", L"6")}}});
    EXPECT_EQ(ReadLampProgramming(doc.get(), L"O'Neil\"7")[kLampFuelLow], (Lens{kColourAmber, 5}));
    EXPECT_EQ(ReadLampProgramming(doc.get(), L"x' or '1'='1")[kLampFuelLow], (Lens{kColourRed, 6}));
    EXPECT_EQ(ReadLampProgramming(doc.get(), L"'"), LampConfig{});
    EXPECT_EQ(ReadLampProgramming(doc.get(), L"\""), LampConfig{});
}

TEST(BacklitProgramming, Lenses) {
    struct Case {
        const char* name;
        LensText lens;
        LampFunction function;
        Lens expected;
    };
    // Colour names match exactly, and an unknown or missing colour gives kColourNone while keeping
    // the position. A position that is missing, outside 0 to 23, or clamped from a huge number
    // gives kUnassigned. With repeated children the last one wins, so the final Id selects GPS.
    const Case cases[] = {
        {"green", Lense(L"GPS", L"Green", L"23"), kLampGps, {kColourGreen, 23}},
        {"colour names are exact", Lense(L"GPS", L"green", L"4"), kLampGps, {kColourNone, 4}},
        {"unknown colour", Lense(L"GPS", L"Blue", L"4"), kLampGps, {kColourNone, 4}},
        {"position past the panel", Lense(L"GPS", L"Red", L"24"), kLampGps, {kColourRed, kUnassigned}},
        {"negative position", Lense(L"GPS", L"Red", L"-2"), kLampGps, {kColourRed, kUnassigned}},
        {"huge position", Lense(L"GPS", L"Red", L"99999999999999999999"), kLampGps, {kColourRed, kUnassigned}},
        {"huge negative position", Lense(L"GPS", L"Red", L"-99999999999"), kLampGps, {kColourRed, kUnassigned}},
        {"no assignment", {{{L"Id", L"GPS"}, {L"Colour", L"Red"}}}, kLampGps, {kColourRed, kUnassigned}},
        {"no colour", {{{L"Id", L"GPS"}, {L"Assignment", L"2"}}}, kLampGps, {kColourNone, 2}},
        {"later child overrides, others ignored",
         {{{L"Id", L"NAV"}, {L"Colour", L"Red"}, {L"Note", L"x"}, {L"Colour", L"Amber"}, {L"Assignment", L"1"},
           {L"Assignment", L"8"}, {L"Id", L"GPS"}}},
         kLampGps,
         {kColourAmber, 8}},
        {"child names are exact", {{{L"Id", L"GPS"}, {L"colour", L"Red"}, {L"Assignment", L"2"}}}, kLampGps,
         {kColourNone, 2}},
    };
    for (const Case& c : cases) {
        const auto doc = Document({{L"S", {c.lens}}});
        const LampConfig config = ReadLampProgramming(doc.get(), L"S");
        EXPECT_EQ(config[c.function], c.expected) << c.name;
        // Every other function must stay unprogrammed, so one Lense never writes a second entry.
        for (int f = 0; f < kLampFunctionCount; ++f) {
            if (f != c.function) {
                EXPECT_EQ(config[f], Lens{}) << c.name << ": " << f;
            }
        }
    }
}

TEST(BacklitProgramming, UnknownFunctionsAreIgnored) {
    // Function names are exact, so the lower-case name and the unknown one are both dropped.
    const auto doc = Document({{L"S", {Lense(L"enginefire", L"Red", L"1"), Lense(L"Nothing", L"Red", L"2")}}});
    EXPECT_EQ(ReadLampProgramming(doc.get(), L"S"), LampConfig{});
}

TEST(BacklitProgramming, PositionText) {
    struct Case {
        const wchar_t* text;
        int32_t position;
    };
    // Leading blanks and one sign are skipped, and digits are read up to the first other
    // character. Text with no leading digit gives 0, and "0x10" reads only its 0. 2147483648
    // clamps to the largest int32_t.
    const Case cases[] = {{L"7", 7},   {L"  12", 12}, {L"\t+3", 3}, {L"-1", -1}, {L"5 lamps", 5},
                          {L"x5", 0},  {L"", 0},      {L"-", 0},    {L"0x10", 0}, {L"2147483648", 2147483647}};
    for (const Case& c : cases) {
        // The wide text is narrowed character by character only to print it in a failure message.
        EXPECT_EQ(ParseLampPosition(c.text), c.position) << "'" << std::string(c.text, c.text + std::wcslen(c.text)) << "'";
    }
}
