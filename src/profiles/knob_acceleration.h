// Knob acceleration: a knob turned fast takes bigger steps per detent, so that a heading or an
// altitude far away is reached in one turn without losing detents. A profile writes it per knob:
//   Acceleration="150ms:1,60ms:5,30ms:10"
// A detent that comes less than 150 ms after the knob's previous detent takes 1 step, less than
// 60 ms 5 steps, less than 30 ms 10 steps; slower ones 1. Time is the tick count, given by the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One "Nms:S" entry: a detent closer than closerThanMs to the previous one takes step steps.
struct AccelerationStep {
    uint32_t closerThanMs = 0;
    uint32_t step = 1;
    bool operator==(const AccelerationStep&) const = default;
};

// The entries of one knob, the longest interval first (whatever order the text gave them in).
struct KnobAcceleration {
    std::vector<AccelerationStep> steps;
    bool operator==(const KnobAcceleration&) const = default;
};

// Bounds of the text: an interval of 1 ms to 10 s and a step of 1 to 1000 per detent.
inline constexpr uint32_t kAccelerationLongestMs = 10000;
inline constexpr uint32_t kAccelerationLargestStep = 1000;

// The text as written in a profile: entries "Nms:S" separated by commas, blanks allowed around
// each part. Nothing, and the reason in problem (one line), when the text is not of that form, an
// interval or a step is out of bounds, or two entries give the same interval.
std::optional<KnobAcceleration> ParseKnobAcceleration(std::wstring_view text, std::wstring& problem);

// The steps each detent of one knob takes. The interval to the previous detent is taken unsigned,
// so the tick count may wrap. A detent takes the step of the shortest interval it is below
// (strictly: a detent exactly 60 ms after the previous one is not "closer than 60 ms"), and 1
// when it is below none. The first detent, and one that turns the other way than the previous one,
// take 1: a reversal is a correction, not a fast turn.
class KnobAccelerator {
public:
    explicit KnobAccelerator(KnobAcceleration acceleration) : m_acceleration(std::move(acceleration)) {}

    uint32_t Detent(uint32_t tick, bool increase);
    // Forgets the previous detent: the next one takes 1 (a new aircraft, a new mode).
    void Reset() { m_seen = false; }

private:
    KnobAcceleration m_acceleration;
    bool m_seen = false;
    uint32_t m_lastTick = 0;
    bool m_lastIncrease = false;
};
