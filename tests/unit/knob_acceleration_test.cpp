/*
 * Checks that acceleration text such as "150ms:1,60ms:5,30ms:10" parses into steps ordered from
 * the longest interval to the shortest, that malformed text is refused with a one-line reason, and
 * that KnobAccelerator::Detent picks a step count from the time since the previous detent. A
 * reversal, the first detent and a detent after Reset all take one step.
 */
#include "profiles/knob_acceleration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses text that must be valid; on failure the reason is narrowed to bytes for the message,
// which reads correctly only for ASCII reasons.
KnobAcceleration Parsed(const wchar_t* text) {
    std::wstring problem;
    const auto acceleration = ParseKnobAcceleration(text, problem);
    EXPECT_TRUE(acceleration.has_value()) << std::string(problem.begin(), problem.end());
    // value_or lets a failed case report its reason and carry on with an empty acceleration
    // instead of throwing.
    return acceleration.value_or(KnobAcceleration{});
}

}  // namespace

// The parsed steps come out sorted by falling interval whatever the input order. "ms" matches in
// any case, and blanks may stand around numbers, units, colons and commas.
TEST(KnobAcceleration, TextIsReadInAnyOrderWithBlanks) {
    const struct {
        const wchar_t* text;
        std::vector<AccelerationStep> steps;
    } cases[] = {
        {L"150ms:1,60ms:5,30ms:10", {{150, 1}, {60, 5}, {30, 10}}},
        {L" 30ms : 10 , 150MS:1,60 ms:5 ", {{150, 1}, {60, 5}, {30, 10}}},
        {L"80ms:4", {{80, 4}}},
        {L"10000ms:1000", {{10000, 1000}}},
    };
    // The case is identified by its text length, since the wide text is not printed.
    for (const auto& c : cases) EXPECT_EQ(Parsed(c.text).steps, c.steps) << std::wstring(c.text).size();
}

TEST(KnobAcceleration, BadTextIsRefusedWithAReason) {
    // Among the refusals: an interval of 0 or above 10000, a step of 0 or above 1000, a repeated
    // interval, a stray or wrong separator, a decimal, and a unit split by a blank.
    for (const wchar_t* text : {L"", L"  ", L"150:1", L"150ms", L"ms:1", L"150ms:", L"150ms:0", L"0ms:5", L"-5ms:2",
                                L"150ms:1,", L",150ms:1", L"150ms:1;60ms:5", L"1.5ms:2", L"150ms:1,150ms:3",
                                L"10001ms:1", L"150ms:1001", L"99999999999ms:1", L"150 m s:1", L"150ms:1x"}) {
        std::wstring problem;
        EXPECT_FALSE(ParseKnobAcceleration(text, problem).has_value()) << std::string(text, text + std::wcslen(text));
        EXPECT_FALSE(problem.empty());
        // The reason must fit on one line.
        EXPECT_EQ(problem.find(L'\n'), std::wstring::npos);
    }
}

// Detents at given intervals after the one before, each giving its step.
TEST(KnobAcceleration, DetentsTakeTheStepOfTheShortestIntervalTheyAreBelow) {
    const struct {
        const char* name;
        std::vector<std::pair<uint32_t, bool>> detents;  // interval since the previous detent, increase
        std::vector<uint32_t> steps;
    } cases[] = {
        {"the first detent takes 1 however soon", {{0, true}}, {1}},
        {"slow detents take 1", {{0, true}, {400, true}, {151, true}}, {1, 1, 1}},
        {"exact bounds are not closer than them", {{0, true}, {150, true}, {60, true}, {30, true}}, {1, 1, 1, 5}},
        {"just below each bound", {{0, true}, {149, true}, {59, true}, {29, true}, {0, true}}, {1, 1, 5, 10, 10}},
        {"decreasing works the same", {{0, false}, {20, false}, {50, false}}, {1, 10, 5}},
        {"a reversal takes 1, then accelerates its own way", {{0, true}, {20, true}, {20, false}, {20, false}},
         {1, 10, 1, 10}},
    };
    for (const auto& c : cases) {
        KnobAccelerator knob(Parsed(L"150ms:1,60ms:5,30ms:10"));
        uint32_t tick = 1000;
        std::vector<uint32_t> steps;
        // The tick starts at 1000 and each interval is added before the call, so an interval of 0
        // for the first detent lands on tick 1000.
        for (const auto& [interval, increase] : c.detents) steps.push_back(knob.Detent(tick += interval, increase));
        EXPECT_EQ(steps, c.steps) << c.name;
    }
}

TEST(KnobAcceleration, TheTickCountMayWrapAndResetForgetsThePreviousDetent) {
    KnobAccelerator knob(Parsed(L"150ms:2,40ms:7"));
    // The first detent after construction takes 1 whatever its tick.
    EXPECT_EQ(knob.Detent(0xFFFFFFF0u, true), 1u);
    // The interval is computed by unsigned subtraction, so 0x10 - 0xFFFFFFF0 gives 0x20, which is
    // 32 ms. That is below 40, so the step is 7.
    EXPECT_EQ(knob.Detent(0x00000010u, true), 7u);  // 32 ms later, across the wrap
    // 0x60 - 0x10 is 80 ms. That is below 150 but not below 40, so the step is 2.
    EXPECT_EQ(knob.Detent(0x00000060u, true), 2u);
    knob.Reset();
    EXPECT_EQ(knob.Detent(0x00000061u, true), 1u);
}
