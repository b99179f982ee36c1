/*
 * Runs the second expression dialect, EvaluateFsxExpression, through tables of {text, value} cases
 * and small scripts: any blank separates tokens, numbers take signs, points and exponents, writes
 * pop their value, blocks run in place on one stack, and K: writes reach an event sink. The
 * fixture registers A:X, then receives 42 for it and copies that to the working values, in that
 * order. Each Evaluate builds a fresh context on the registry and a RecordingEvents sink, so
 * locals and sent events carry over from one evaluation to the next within a test.
 */
#include "gauge/fsx_expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "gauge/gauge_variables.h"
#include "tests/unit/expression_cases.h"

namespace {

// A double, so expected angles are computed in double and narrowed to float once, as in float(7 -
// 2 * kPi).
constexpr double kPi = 3.14159265358979323846;
using Case = ExpressionCase;

// The defaulted == lets whole event lists be compared at once, and PrintTo shows a mismatch as the
// name followed by its data in parentheses.
struct SentEvent {
    std::wstring name;
    float data;
    bool operator==(const SentEvent&) const = default;
    friend void PrintTo(const SentEvent& event, std::ostream* out) {
        *out << std::string(event.name.begin(), event.name.end()) << "(" << event.data << ")";
    }
};

// Appends each SendEvent call in order, keeping the name and the float data, so tests can check
// the sequence and the count.
class RecordingEvents final : public GaugeEventSink {
public:
    void SendEvent(std::wstring_view name, float data) override { sent.push_back({std::wstring(name), data}); }
    std::vector<SentEvent> sent;
};

// A registry in which the simulator has sent A:X in knots as 42, and an event sink.
class FsxExpression : public ::testing::Test {
protected:
    // Registration comes first so the received 42 has a datum to land in, and the copy makes it
    // visible, since reads see the working values.
    FsxExpression() {
        variables.RegisterFsxExpressionVariables(L"(A:X, knots)");
        const float received = 42.0f;
        variables.ReceiveValues(&received, sizeof received);
        variables.CopyReceivedToWorking();
    }

    float Evaluate(const std::wstring& text) {
        GaugeExpressionContext context{&variables, false, &events};
        return EvaluateFsxExpression(context, text.c_str(), text.size());
    }

    // Gives NaN for a local that was never created, so a missing local can be told from one
    // holding 0.
    float Local(const wchar_t* name) {
        const auto found = variables.LocalVariables().find(name);
        return found == variables.LocalVariables().end() ? kNaN : found->second;
    }

    void ExpectValues(std::initializer_list<Case> cases) {
        ExpectExpressionValues(cases, [this](const std::wstring& text) { return Evaluate(text); });
    }

    GaugeVariables variables;
    RecordingEvents events;
};

std::wstring Repeat(const wchar_t* text, int times) {
    std::wstring repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

}  // namespace

// A leading minus still makes a number here, so -9999 is a value the max cases compare against; a
// number too large for a float, such as 1e400, becomes infinity.
TEST_F(FsxExpression, NumbersAndBlanks) {
    ExpectValues({
        {L"", 0.0f},
        {L"   \t\n", 0.0f},
        {L"7", 7.0f},
        {L"\t1\r\n  2\n\t+\n", 3.0f},
        {L"0.5 0.25 +", 0.75f},
        {L"-1 3 +", 2.0f},
        {L"5 -9999 max", 5.0f},
        {L"-20 -9999 max", -20.0f},
        {L".5 1e3 *", 500.0f},
        {L"0.1 0.2 + 0.3 ==", 0.0f},   // doubles: 0.1 + 0.2 is not 0.3 there
        {L"1e400", kInfinity},
        {std::wstring(L"7 8\0 9", 6), 8.0f},
    });
}

TEST_F(FsxExpression, NullTextAndLengthShorterThanText) {
    GaugeExpressionContext context{&variables, false, &events};
    EXPECT_EQ(EvaluateFsxExpression(context, nullptr, 5), 0.0f);
    EXPECT_EQ(EvaluateFsxExpression(context, L"12 34", 2), 12.0f);
}

// Each comparison is tried in its sign and word spelling on 1 2, 2 2 and 3 2, the first value
// being the left operand, so ">" gives 0, 0 and 1.
TEST_F(FsxExpression, ComparisonsInSignAndWordForms) {
    struct Comparison {
        const wchar_t* sign;
        const wchar_t* word;
        float below, equal, above;  // for 1 2, 2 2 and 3 2
    };
    const Comparison comparisons[] = {
        {L">", L"gt", 0, 0, 1},  {L"<", L"lt", 1, 0, 0},  {L">=", L"ge", 0, 1, 1},
        {L"<=", L"le", 1, 1, 0}, {L"==", L"eq", 0, 1, 0}, {L"!=", L"ne", 1, 0, 1},
    };
    for (const Comparison& c : comparisons) {
        for (const wchar_t* spelling : {c.sign, c.word}) {
            const std::wstring op = std::wstring(L" ") + spelling;
            ExpectValues({{L"1 2" + op, c.below}, {L"2 2" + op, c.equal}, {L"3 2" + op, c.above}});
        }
    }
    // Escaped signs and uppercase words work as well, NaN is unequal even to its own copy made by
    // d, and the read A:X compares as 42 against 22.5.
    ExpectValues({
        {L"3 2 &gt;", 1.0f},
        {L"2 2 &lt;=", 1.0f},
        {L"3 2 GT", 1.0f},
        {L"0 0 / d ==", 0.0f},
        {L"(A:X, knots) 22.5 >=", 1.0f},
    });
}

// Logic words treat any non-zero value as true, -1 and 0.5 included, and give 1 or 0; ? pops the
// condition and keeps the first-pushed of the two values below it when the condition is non-zero,
// so 10 20 1 ? gives 10.
TEST_F(FsxExpression, LogicAndChoice) {
    ExpectValues({
        {L"1 0 and", 0.0f}, {L"2 3 and", 1.0f}, {L"1 0 &&", 0.0f}, {L"-1 5 &&", 1.0f},
        {L"0 0 or", 0.0f},  {L"0 4 or", 1.0f},  {L"0 0 ||", 0.0f}, {L"0.5 0 ||", 1.0f},
        {L"0 !", 1.0f},     {L"5 !", 0.0f},     {L"0 not", 1.0f},  {L"-2 not", 0.0f},
        {L"10 20 1 ?", 10.0f}, {L"10 20 0 ?", 20.0f},
    });
    Evaluate(L"1 (>L:BusOn, bool) 0 (>L:LampTest, bool) 1 (>L:Failed, bool)");
    // True only while the bus or the lamp test is on and nothing has failed: with Failed at 1 it
    // reads 0, after clearing it reads 1.
    const std::wstring lamp = L"(L:BusOn, bool) (L:LampTest, bool) or (L:Failed, bool) ! and";
    EXPECT_EQ(Evaluate(lamp), 0.0f);
    Evaluate(L"0 (>L:Failed, bool)");
    EXPECT_EQ(Evaluate(lamp), 1.0f);
}

// Operands are truncated toward zero before the bit operation, so 12.9 & 10.2 is 12 & 10 = 8, and
// a right shift keeps the sign, giving -4 for -16 >> 2.
TEST_F(FsxExpression, BitsOnTruncatedIntegers) {
    ExpectValues({
        {L"12 10 &", 8.0f},
        {L"12 10 |", 14.0f},
        {L"12 10 ^", 6.0f},
        {L"0 ~", -1.0f},
        {L"12.9 10.2 &", 8.0f},
        {L"1 4 <<", 16.0f},
        {L"256 4 >>", 16.0f},
        {L"-16 2 >>", -4.0f},
        {L"1 64 <<", 0.0f},          // counts outside 0...63 give 0
        {L"1 -1 <<", 0.0f},
        {L"0 0 / 7 |", 7.0f},        // NaN has no integer: 0
        {L"1 0 / 7 |", 7.0f},
    });
}

// % keeps the left operand's sign and works on fractions, as in 7.5 % 2 = 1.5 and 42 % 10 = 2; int
// truncates, near rounds halves away from zero, log takes the base on top (8 2 log = 3), and rng
// gives 1 inside its inclusive bounds. A missing operand reads 0, so 3 - is 0 - 3.
TEST_F(FsxExpression, ArithmeticAndRemainder) {
    ExpectValues({
        {L"2 3 +", 5.0f}, {L"2 3 -", -1.0f}, {L"2 3 *", 6.0f}, {L"3 2 /", 1.5f},
        {L"1 0 /", kInfinity},
        {L"7 3 %", 1.0f}, {L"-7 3 %", -1.0f}, {L"7.5 2 %", 1.5f}, {L"(A:X, knots) 10 %", 2.0f},
        {L"7 0 %", kNaN},
        {L"7 2 div", 3.0f}, {L"-7 2 div", -3.0f},
        {L"4 ++", 5.0f}, {L"4 --", 3.0f}, {L"3 neg", -3.0f}, {L"3 /-/", -3.0f}, {L"-3 abs", 3.0f},
        {L"2.7 int", 2.0f}, {L"-2.7 int", -2.0f},
        {L"-2.5 flr", -3.0f}, {L"2.1 ceil", 3.0f}, {L"-2.9 ceil", -2.0f},
        {L"2.5 near", 3.0f}, {L"-2.5 near", -3.0f}, {L"2.4 near", 2.0f},
        {L"2 3 min", 2.0f}, {L"3 2 min", 2.0f}, {L"2 3 max", 3.0f},
        {L"16 sqrt", 4.0f}, {L"3 sqr", 9.0f}, {L"2 10 pow", 1024.0f},
        {L"1 exp", float(std::exp(1.0))}, {L"1 exp ln", 1.0f}, {L"1000 lg", 3.0f}, {L"8 2 log", 3.0f},
        {L"5 1 10 rng", 1.0f}, {L"10 1 10 rng", 1.0f}, {L"11 1 10 rng", 0.0f},
        {L"3 +", 3.0f},     // a missing operand reads 0
        {L"3 -", -3.0f},
        {L"(A:VERTICAL SPEED, feet per minute) 0.06 * -40 max 40 min", 0.0f},
    });
}

// dnor and d360 map degrees into [0, 360), so 360 gives 0 and -30 gives 330, and rnor and r360 do
// the same for radians over [0, 2π); 10000000000 leaves the exact remainder 10000000000 − 27777777
// × 360 = 280. atg2 takes y before x, so 1 0 atg2 is π/2.
TEST_F(FsxExpression, Angles) {
    ExpectValues({
        {L"pi", float(kPi)},
        {L"90 dgrd sin", 1.0f}, {L"0 cos", 1.0f}, {L"pi 4 / tg", 1.0f}, {L"pi 4 / ctg", 1.0f},
        {L"1 asin", float(kPi / 2)}, {L"1 acos", 0.0f}, {L"1 atg", float(kPi / 4)},
        {L"1 0 atg2", float(kPi / 2)}, {L"0 1 atg2", 0.0f}, {L"-1 0 atg2", float(-kPi / 2)},
        {L"180 dgrd", float(kPi)}, {L"pi rddg", 180.0f},
        {L"370 dnor", 10.0f}, {L"-30 dnor", 330.0f}, {L"360 dnor", 0.0f}, {L"720 d360", 0.0f},
        {L"-1e-20 dnor", 0.0f},     // a remainder that rounds up to the period
        {L"10000000000 dnor", 280.0f}, {L"-10000000000 dnor", 80.0f},
        {L"7 rnor", float(7 - 2 * kPi)}, {L"pi -1 * rnor", float(kPi)}, {L"-1 r360", float(2 * kPi - 1)},
        {L"1 0 / dnor", kNaN},
    });
}

// d duplicates, r swaps, p and b pop, c clears, and words on an empty stack act on zeros, so "d +"
// gives 0. In the second depth case the thirtieth + finds one value and adds the 0 read for the
// missing operand, leaving 30.
TEST_F(FsxExpression, StackWordsAndDepth) {
    ExpectValues({
        {L"1 2 c", 0.0f}, {L"1 2 c 3", 3.0f},
        {L"3 d *", 9.0f}, {L"d +", 0.0f},
        {L"1 2 r -", 1.0f},
        {L"1 2 p", 1.0f}, {L"1 2 b", 1.0f}, {L"p p", 0.0f},
        {L"1 2 MAX", 2.0f},
        // Thirty values fit; the thirty-first push drops the 100 at the bottom.
        {L"100 " + Repeat(L"1 ", 29) + Repeat(L"+ ", 29), 129.0f},
        {L"100 " + Repeat(L"1 ", 30) + Repeat(L"+ ", 30), 30.0f},
    });
}

// sN stores the top and keeps it, spN stores and pops, lN pushes the stored value, and a register
// never set reads 0. In the altitude case 12345 % 1000 / 100 floors to 3 and 12345 / 1000 floors
// to 12, giving 12 × 10 + 3 = 123.
TEST_F(FsxExpression, RegistersLiveForOneEvaluation) {
    // Kept in a local because registers do not survive from one evaluation to the next.
    Evaluate(L"12345 (>L:Alt, feet)");
    ExpectValues({
        {L"5 s0 p l0 l0 +", 10.0f},
        {L"5 s0", 5.0f},              // s keeps the value
        {L"5 sp1", 0.0f},             // sp takes it
        {L"5 sp1 l1", 5.0f},
        {L"7 s49 p l49", 7.0f},
        {L"l3", 0.0f},
        {L"7 s50", 7.0f},             // no register: an unknown token
        {L"(L:Alt, feet) s0 1000 % 100 / flr l0 1000 / flr 10 * +", 123.0f},
    });
    // The second call reads 0 although the first stored 9, since registers start empty on each
    // evaluation.
    EXPECT_EQ(Evaluate(L"9 sp2"), 0.0f);
    EXPECT_EQ(Evaluate(L"l2"), 0.0f);
}

// case pops a count and an index, removes that many values and pushes the one at the index counted
// from the last pushed, which is 0; an index outside them gives 0, and 1.9 truncates to 1.
TEST_F(FsxExpression, CasePicksByIndexFromTheLastPushed) {
    ExpectValues({
        {L"30 20 10 3 0 case", 10.0f},
        {L"30 20 10 3 2 case", 30.0f},
        {L"30 20 10 3 3 case", 0.0f},
        {L"30 20 10 3 -1 case", 0.0f},
        {L"99 30 20 10 3 1 case p", 99.0f},   // the three values are gone, the one below stays
        {L"10 5 0 case", 10.0f},              // more asked for than the stack holds
        {L"10 0 0 case p", 10.0f},
        {L"30 20 10 3 1.9 case", 20.0f},
    });
}

// The condition is popped and any non-zero value runs the body on the same stack; a false block is
// skipped to its closing brace, where an els{ right after it runs. quit ends the whole evaluation
// with the current top, even from inside a block.
TEST_F(FsxExpression, IfAndElsRunInPlaceOnTheSameStack) {
    // With Mode at 2 the if branch drops the duplicate and pushes 0; with Mode at 3, later, els{
    // multiplies the duplicated 3 by 10 to give 30.
    Evaluate(L"2 (>L:Mode, number)");
    ExpectValues({
        {L"(L:Mode, number) d 2 == if{ p 0 } els{ 10 * }", 0.0f},
        {L"5 1 if{ 1 + }", 6.0f},              // the body uses the value below the condition
        {L"5 0 if{ 1 + }", 5.0f},
        {L"1 if{ 1 } els{ 2 }", 1.0f},
        {L"0 if{ 1 } els{ 2 }", 2.0f},
        {L"0 0 / if{ 1 } els{ 2 }", 1.0f},     // NaN is not zero
        {L"1 if{ 0 if{ 5 } els{ 6 } } els{ 7 }", 6.0f},
        {L"0 if{ 1 if{ 5 } els{ 6 } } els{ 7 }", 7.0f},
        {L"0 if{ 1 } 9", 9.0f},
        {L"1 if{ 2 } 3 els{ 4 }", 3.0f},       // an else not right after its block never runs
        {L"0 if{ 2 } 3 els{ 4 }", 3.0f},
        {L"els{ 4 } 3", 3.0f},
        {L"1 quit 2", 1.0f},
        {L"1 if{ 5 quit } 7", 5.0f},
        {L"0 if{ quit } els{ 8 } 9", 9.0f},
    });
    Evaluate(L"3 (>L:Mode, number)");
    EXPECT_EQ(Evaluate(L"(L:Mode, number) d 2 == if{ p 0 } els{ 10 * }"), 30.0f);
}

// gN jumps to the first :N anywhere in the text, even inside a skipped block, and a label met in
// passing does nothing; landing inside a block leaves its closing brace as a no-op.
TEST_F(FsxExpression, JumpsAndTheirBound) {
    ExpectValues({
        {L"0 sp0 :1 l0 1 + s0 10 < if{ g1 } l0", 10.0f},   // a counting loop
        {L"1 g2 5 :2 2 +", 3.0f},                             // forwards, skipping the 5
        {L"1 g7 2 +", 3.0f},                                  // no such label: nothing happens
        {L"1 :4 :4 2 +", 3.0f},                               // labels alone do nothing
        {L"1 g1 :1 2 + :1 10 *", 30.0f},                      // the first of two labels
        {L":0 g0", 0.0f},                                     // for ever, and it still returns
        {L"5 :3 g3 7", 5.0f},
        {L"1 g1 0 if{ :1 2 } 3 +", 5.0f},                     // into a block: its "}" is just passed
        {L"0 if{ :1 } 1 g1", 1.0f},                           // a label in a skipped block still counts
    });
    // Three tokens a turn from the first jump on, the event first: tokens 1, 4, ... 10000 of the
    // budget send one, and the 10001st is not read.
    static_assert(kFsxStepsAfterFirstJump == 10000);
    // Each K write pops its value, so when the budget runs out the stack is empty and the result
    // is 0; the 4 is never reached.
    EXPECT_EQ(Evaluate(L"g2 :2 (>K:TICK) :1 g2 4"), 0.0f);
    // Events come from tokens 1, 4, … 10000, which is (10000 − 1) / 3 + 1 = 3334.
    EXPECT_EQ(events.sent.size(), 3334u);
}

// A write pops its value, so an expression ending in one returns what lay below, or 0 on an empty
// stack, where 0 is stored. Locals are keyed by name alone, so G:W reads back as Local("W"), and
// A:X written changes only the working value; no such write reaches the sink.
TEST_F(FsxExpression, WritesConsumeTheirValue) {
    EXPECT_EQ(Evaluate(L"5 (>L:V)"), 0.0f);
    EXPECT_EQ(Local(L"V"), 5.0f);
    EXPECT_EQ(Evaluate(L"1 6 (>G:W)"), 1.0f);
    EXPECT_EQ(Local(L"W"), 6.0f);
    EXPECT_EQ(Evaluate(L"(L:V) (G:W) +"), 11.0f);

    // Each click adds 0.1 and min caps the sum at 1, so fifteen clicks end at 1 rather than 1.5;
    // the float comparison allows for the inexact 0.1 steps.
    const std::wstring dimmer = L"(L:DimLevel, number) 0.1 + 1 min (>L:DimLevel, number)";
    for (int click = 0; click < 15; ++click) Evaluate(dimmer);
    EXPECT_FLOAT_EQ(Local(L"DimLevel"), 1.0f);

    EXPECT_EQ(Evaluate(L"7 (>A:X, knots) (A:X, knots)"), 7.0f);   // the working value, until the next copy
    EXPECT_EQ(Evaluate(L"(>L:Empty)"), 0.0f);
    EXPECT_EQ(Local(L"Empty"), 0.0f);
    EXPECT_TRUE(events.sent.empty());
}

// A K: write pops one value as the event's data, sends the name without letter or units, and
// stores no local; the value below stays on top, a lowercase k also sends, and an empty stack
// sends 0.
TEST_F(FsxExpression, ClientEventsReachTheSinkWithTheirData) {
    EXPECT_EQ(Evaluate(L"1 (>K:SOME_EVENT)"), 0.0f);
    EXPECT_EQ(Evaluate(L"3 2500 (>K:COWLFLAP1_SET, number)"), 3.0f);
    EXPECT_EQ(Evaluate(L"(>K:TOGGLE_MASTER_BATTERY)"), 0.0f);
    EXPECT_EQ(Evaluate(L"(L:Mode, number) 0 == if{ 0.5 (>k:Half) }"), 0.0f);
    EXPECT_EQ(Evaluate(L"(K:SOME_EVENT) 4 +"), 4.0f);   // K cannot be read
    EXPECT_EQ(events.sent, (std::vector<SentEvent>{
                               {L"SOME_EVENT", 1.0f},
                               {L"COWLFLAP1_SET", 2500.0f},
                               {L"TOGGLE_MASTER_BATTERY", 0.0f},
                               {L"Half", 0.5f},
                           }));
    EXPECT_EQ(variables.LocalVariables().count(L"SOME_EVENT"), 0u);
    EXPECT_EQ(variables.LocalVariables().count(L"Half"), 0u);

    GaugeExpressionContext noSink{&variables};
    const std::wstring text = L"1 2 (>K:SOME_EVENT)";
    EXPECT_EQ(EvaluateFsxExpression(noSink, text.c_str(), text.size()), 1.0f);
}

// Malformed tokens are skipped instead of stopping evaluation, while an unclosed quote or
// parenthesis swallows the rest of the text.
TEST_F(FsxExpression, MalformedTextDoesNoHarm) {
    ExpectValues({
        {L"1 if{ 2", 2.0f},             // no closing brace: a true body runs to the end
        {L"0 if{ 2", 0.0f},             // and a false one is skipped to the end
        {L"1 } 2 }", 2.0f},
        {L"} } }", 0.0f},
        {L"els{", 0.0f},
        {L"1 2 foo +", 3.0f},
        {L"(L:x 4 +", 0.0f},            // an open reference swallows the rest and is ignored
        {L"'abc 1 2", 0.0f},
        {L"'a b' 5 +", 5.0f},           // a string holds its place as 0
        {L"@Macro 1", 1.0f},
        {L"1 : g", 1.0f},
        {L"1 2 ( 3", 2.0f},
        {L"1 (L:) +", 1.0f},
    });
}

// Without a registry A:X reads 0, 5 + gives 5, which the L:V write pops; L:V reads 0, the event
// write pops its 1, and + adds that 0 to the 0 read for the missing operand.
TEST(FsxExpressionWithoutRegistry, ReadsZeroAndStoresNothing) {
    GaugeExpressionContext context;
    const std::wstring text = L"(A:X,knots) 5 + (>L:V) (L:V) 1 (>K:EVENT) +";
    EXPECT_EQ(EvaluateFsxExpression(context, text.c_str(), text.size()), 0.0f);
}

namespace {

struct Declared {
    std::wstring name;
    std::wstring units;
    bool operator==(const Declared&) const = default;
};

// Records the name and units of each AddToDataDefinition call and ignores both numeric arguments.
class RecordingBinding : public IGaugeSimulatorBinding {
public:
    void AddToDataDefinition(uint32_t, std::wstring_view name, std::wstring_view units, uint32_t) override {
        declared.push_back({std::wstring(name), std::wstring(units)});
    }
    std::vector<Declared> declared;
};

}  // namespace

// Registration scans the whole text, block bodies and the text after jumps included, and declares
// each distinct simulator read once in order of first appearance, so the lowercase RPM read is not
// declared again. Writes, K tokens and the unclosed "(L:open" declare nothing, and only the L read
// creates a local.
TEST(FsxExpressionVariables, EveryReadIsRegisteredWritesAndEventsAreNot) {
    RecordingBinding binding;
    GaugeVariables variables(&binding);
    variables.RegisterFsxExpressionVariables(
        L"(A:GENERAL ENG RPM:2, rpm) 1 if{\n\t(E:ZULU TIME, seconds)\n} els{\n\t(P:SIM RATE,number) }\n"
        L"(>A:Written, feet) (L:Local, number) (>L:Only written) (>K:EVENT) (K:READ) g1 :1 (a:general eng rpm:2,RPM) "
        L"(L:open");
    EXPECT_EQ(binding.declared, (std::vector<Declared>{
                                    {L"GENERAL ENG RPM:2", L"rpm"},
                                    {L"ZULU TIME", L"seconds"},
                                    {L"SIM RATE", L"number"},
                                }));
    ASSERT_EQ(variables.LocalVariables().size(), 1u);
    EXPECT_EQ(variables.LocalVariables().count(L"Local"), 1u);

    // The values arrive by datum index and the evaluator reads them under the same keys.
    const float received[] = {2400.0f, 3600.0f, 1.0f};
    variables.ReceiveValues(received, sizeof received);
    variables.CopyReceivedToWorking();
    GaugeExpressionContext context{&variables};
    // A read spelt with other spacing finds the same datum, so the sum is 2400 + 3600 = 6000.
    const std::wstring text = L"(A:GENERAL ENG RPM:2, rpm) (E:ZULU TIME,seconds) +";
    EXPECT_EQ(EvaluateFsxExpression(context, text.c_str(), text.size()), 6000.0f);
}
