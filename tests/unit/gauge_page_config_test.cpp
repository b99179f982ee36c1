// The gauge page's configuration numbers, its soft-button bindings and LEDs, and what a press
// of the gauge panel's soft buttons decides.
#include "pages/gauge/gauge_page_config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/xml_node.h"

namespace {

struct NumberCase {
    const wchar_t* text;
    int32_t expected;
};

// Builds a detached element named "Button" and sets each attribute in the order given; names are
// passed exactly as written, so a test can vary their case.
std::unique_ptr<CXmlNode> Button(std::vector<std::pair<std::wstring, std::wstring>> attributes) {
    auto node = std::make_unique<CXmlNode>();
    node->SetName(L"Button");
    for (auto& [name, value] : attributes) node->SetAttribute(name, value);
    return node;
}

// The bindings a page keeps from its "Button" elements in document order: the first of an id wins.
std::vector<SoftButtonBinding> Bind(const std::vector<std::unique_ptr<CXmlNode>>& elements) {
    // Bindings are kept in element order, so each binding's place in the result follows its
    // element's place in the input.
    std::vector<SoftButtonBinding> bindings;
    for (const auto& element : elements) {
        std::optional<SoftButtonBinding> binding = ReadButtonBinding(*element);
        // ReadButtonBinding gives nothing for an element missing its Id, Name or Event. The
        // FindBinding check makes a later element with an id already kept drop out, so GEAR under
        // id 2 never replaces FLAPS.
        if (binding && !FindBinding(bindings, binding->id)) bindings.push_back(*binding);
    }
    return bindings;
}

// The bit of each step, in step order, so that a whole decision compares as one vector.
std::vector<uint32_t> Bits(const std::vector<SoftButtonStep>& steps) {
    std::vector<uint32_t> bits;
    for (const SoftButtonStep& step : steps) bits.push_back(step.bit);
    return bits;
}

}  // namespace

TEST(GaugePageConfig, ParseConfigNumber) {
    // The unexpected results trace as follows. " 0x10" gives 0 because the space makes x the third
    // character, so the text reads as decimal "0" and stops at x. "0x1g" stops at g, giving 1.
    // "4294967297" is 2^32 + 1, which keeps 1 in 32 bits. "0xFFFFFFFF" fills all 32 bits and reads
    // as signed -1.
    const NumberCase cases[] = {
        {L"0x64", 100},   {L"0X64", 100},    {L"250", 250},      {L"1x2", 2},      // the second character decides
        {L"0xFfa", 0xFFA}, {L"0x \t\n1F", 0x1F}, {L" \t\n42", 42},  {L"\r42", 0},   // only tab, line feed, space skip
        {L"12ab", 12},    {L"0x1g", 1},      {L"", 0},           {L"   ", 0},      {L"abc", 0},
        {L"-5", 0},       {L"+5", 0},        {L"0x", 0},         {L" 0x10", 0},     // short, or x not second
        {L"0x00FFFFFF", 0x00FFFFFF},         {L"0xFFFFFFFF", -1}, {L"4294967297", 1}, // 32 bits, wrapping
    };
    // Each wchar_t is narrowed to one char, which is faithful only because every case text is
    // ASCII.
    for (const NumberCase& c : cases) EXPECT_EQ(ParseConfigNumber(c.text), c.expected) << "text \"" << std::string(c.text, c.text + wcslen(c.text)) << "\"";
}

TEST(GaugePageConfig, FramePeriodComesFromTimeoutOrDefaults) {
    // The timeout text is read by the same rules as ParseConfigNumber, so "1x2" gives 2. Both 0
    // and the wrapped -1 fall back to 200, as does an absent attribute passed as null.
    const std::wstring hex = L"0x64", decimal = L"250", second = L"1x2", none = L"", zero = L"0",
                       wrapped = L"0xFFFFFFFF";
    EXPECT_EQ(FramePeriodFrom(&hex), 100);
    EXPECT_EQ(FramePeriodFrom(&decimal), 250);
    EXPECT_EQ(FramePeriodFrom(&second), 2);
    EXPECT_EQ(FramePeriodFrom(&none), 200);     // no period would be a busy loop
    EXPECT_EQ(FramePeriodFrom(&zero), 200);
    EXPECT_EQ(FramePeriodFrom(&wrapped), 200);  // -1 would never draw
    EXPECT_EQ(FramePeriodFrom(nullptr), 200);
}

TEST(GaugePageConfig, ButtonElementsGiveBindingsTheFirstOfAnIdWinning) {
    std::vector<std::unique_ptr<CXmlNode>> elements;
    // Elements one and two share id 2. The fourth spells its attribute names in other cases and
    // writes numbers in hex. Each of the last three lacks one of Id, Name or Event, and none of
    // them is kept.
    elements.push_back(Button({{L"Id", L"2"}, {L"Name", L"FLAPS"}, {L"Event", L"FLAPS_UP"}}));
    elements.push_back(Button({{L"Id", L"2"}, {L"Name", L"GEAR"}, {L"Event", L"GEAR_TOGGLE"}, {L"Bold", L"700"}}));
    elements.push_back(Button({{L"Id", L"7"}, {L"Name", L"SEVEN"}, {L"Event", L"PAUSE_TOGGLE"}}));
    elements.push_back(Button({{L"id", L"0x3"}, {L"NAME", L"LIGHTS"}, {L"event", L"STROBES_TOGGLE"},
                               {L"Bold", L"0x2BC"}, {L"RGB", L"0x0000FF"}}));
    elements.push_back(Button({{L"Name", L"NO ID"}, {L"Event", L"X"}}));
    elements.push_back(Button({{L"Id", L"4"}, {L"Event", L"X"}}));
    elements.push_back(Button({{L"Id", L"5"}, {L"Name", L"NO EVENT"}}));

    const std::vector<SoftButtonBinding> bindings = Bind(elements);
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings[0].id, 2);
    EXPECT_EQ(bindings[0].label, L"FLAPS");
    EXPECT_EQ(bindings[0].eventName, L"FLAPS_UP");
    // FLAPS gave no Bold or RGB, so it takes the defaults: weight 400 and colour 0xFFFFFF.
    EXPECT_EQ(bindings[0].weight, 400);
    EXPECT_EQ(bindings[0].color, 0xFFFFFF);
    EXPECT_EQ(bindings[1].id, 7);
    EXPECT_EQ(bindings[2].id, 3);
    // Bold and RGB are read as config numbers, so "0x2BC" is 700 and "0x0000FF" is 0xFF.
    EXPECT_EQ(bindings[2].weight, 700);
    EXPECT_EQ(bindings[2].color, 0xFF);
    EXPECT_EQ(FindBinding(bindings, 2), &bindings[0]);
    // Id 4 lacked a Name and was never kept, so looking it up finds nothing.
    EXPECT_EQ(FindBinding(bindings, 4), nullptr);

    // Id 7 is kept but lights nothing: only the six buttons beside the screen have LEDs.
    EXPECT_EQ(LedStates(bindings), (std::array<bool, 6>{false, true, true, false, false, false}));
    // Entry i stands for soft button i + 1, so ids 2 and 3 light entries 1 and 2. With no
    // bindings, all six are off.
    EXPECT_EQ(LedStates({}), (std::array<bool, 6>{}));
}

TEST(GaugePageConfig, OnlyButtonElementsAreBindings) {
    // The name match ignores case but takes the whole name, so "button" counts and "Buttons" does
    // not.
    CXmlNode node;
    node.SetName(L"button");
    EXPECT_TRUE(IsButtonElement(node));
    node.SetName(L"Buttons");
    EXPECT_FALSE(IsButtonElement(node));
}

TEST(GaugePageConfig, ArrowButtonsRunThePairsThatExist) {
    // secondDown has an event (11) but no script. The first pair serves Up and Down and the second
    // serves Left and Right, as the Case table below lays out.
    const GaugeAction firstUp{L"1 (>L:a)", 0}, firstDown{L"2 (>L:a)", 0};
    const GaugeAction secondUp{L"3 (>L:a)", 0}, secondDown{L"", 11};
    const std::vector<ArrowActionPair> none;
    const std::vector<ArrowActionPair> one = {{firstUp, firstDown}};
    const std::vector<ArrowActionPair> two = {{firstUp, firstDown}, {secondUp, secondDown}};
    // Bits 0x2, 0x4, 0x8 and 0x10 are the four arrow buttons, in the order Up, Down, Left, Right.
    const uint32_t arrows = 0x2 | 0x4 | 0x8 | 0x10;

    struct Case {
        const std::vector<ArrowActionPair>* pairs;
        std::vector<const GaugeAction*> actions;  // Up, Down, Left, Right
    };
    const Case cases[] = {
        {&none, {nullptr, nullptr, nullptr, nullptr}},
        {&one, {&one[0].up, &one[0].down, nullptr, nullptr}},
        {&two, {&two[0].up, &two[0].down, &two[1].up, &two[1].down}},
    };
    for (const Case& c : cases) {
        // A step comes back for each pressed arrow even when no pair covers it; such a step
        // carries a null action.
        const std::vector<SoftButtonStep> steps = DecideSoftButtons(arrows, *c.pairs, {});
        ASSERT_EQ(Bits(steps), (std::vector<uint32_t>{0x2, 0x4, 0x8, 0x10})) << c.pairs->size() << " pairs";
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].action, c.actions[i]) << c.pairs->size() << " pairs, button " << i;
            EXPECT_EQ(steps[i].binding, nullptr);
        }
    }
}

TEST(GaugePageConfig, NumberedButtonsSendTheirBindingsAndEveryPressedButtonIsTraced) {
    // Default-built bindings with only their ids set. Id 6 has no binding for button 2 between it
    // and id 1.
    std::vector<SoftButtonBinding> bindings(2);
    bindings[0].id = 1;
    bindings[1].id = 6;
    // The soft buttons start at bit 0x20 and each takes the next bit: 0x20 is button 1, 0x40
    // button 2, and 0x20 << 5 = 0x400 button 6. That makes 0x800 a seventh, which is not a button
    // of the page.
    const std::vector<SoftButtonStep> steps = DecideSoftButtons(0x1 | 0x20 | 0x40 | 0x400 | 0x800, {}, bindings);
    // Select (0x1) and bits past button 6 are not buttons of the page.
    ASSERT_EQ(Bits(steps), (std::vector<uint32_t>{0x20, 0x40, 0x400}));
    EXPECT_EQ(steps[0].binding, &bindings[0]);
    EXPECT_EQ(steps[1].binding, nullptr);  // traced, but nothing to send
    EXPECT_EQ(steps[2].binding, &bindings[1]);
    EXPECT_STREQ(steps[0].trace, L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_1)\n");
    EXPECT_STREQ(steps[1].trace, L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_2)\n");
    EXPECT_STREQ(steps[2].trace, L"CPage_OPTAL_Gauge::OnButtonPress(SoftButton_6)\n");
    // With no bits pressed there are no steps, and so no traces either.
    EXPECT_TRUE(DecideSoftButtons(0, {}, bindings).empty());
}

TEST(GaugePageConfig, AnActionWithAClientEventNeverRunsItsScript) {
    // A nonzero client event wins whether or not a script is present. A script runs only when the
    // event is 0, and with neither there is nothing to do.
    EXPECT_EQ(DecideAction({L"1 (>G:Var1)", 42}), GaugeActionKind::SendEvent);
    EXPECT_EQ(DecideAction({L"", 42}), GaugeActionKind::SendEvent);
    EXPECT_EQ(DecideAction({L"1 (>G:Var1)", 0}), GaugeActionKind::RunScript);
    EXPECT_EQ(DecideAction({L"", 0}), GaugeActionKind::Nothing);
}

TEST(GaugePageConfig, DialectAttributeNamesTheDialectAndAnUnknownNameIsTold) {
    // The attribute is matched without regard to case, so "fSX" names Fsx. An absent attribute
    // quietly means Strict, while an empty or unknown one means Strict and is reported.
    const std::wstring fsx = L"fSX", strict = L"Default", unknown = L"Fsx2", empty;
    const struct {
        const std::wstring* attribute;
        GaugeDialect dialect;
        bool unknown;
    } cases[] = {{nullptr, GaugeDialect::Strict, false},
                 {&fsx, GaugeDialect::Fsx, false},
                 {&strict, GaugeDialect::Strict, false},
                 {&unknown, GaugeDialect::Strict, true},
                 {&empty, GaugeDialect::Strict, true}};
    for (const auto& c : cases) {
        // `told` starts opposite to the expected outcome, so the test passes only if DialectFrom
        // writes the flag in both directions.
        bool told = !c.unknown;
        EXPECT_EQ(DialectFrom(c.attribute, &told), c.dialect) << (c.attribute ? *c.attribute : L"(none)");
        EXPECT_EQ(told, c.unknown) << (c.attribute ? *c.attribute : L"(none)");
    }
}

TEST(GaugePageConfig, ScriptEventDataIsTheValueTowardZeroInSignedBits) {
    const struct {
        float value;
        uint32_t data;
    } cases[] = {{0, 0},           {1.9f, 1},          {-1, 0xFFFFFFFFu},       {-2.7f, 0xFFFFFFFEu},
                 {16384, 16384},   {3e9f, 0x7FFFFFFFu}, {-3e9f, 0x80000000u}, {std::nanf(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(ClientEventData(c.value), c.data) << c.value;
}
