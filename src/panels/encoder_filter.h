// The knob filter of the panels' rotary encoders: a step against the knob's previous direction
// within 100 ms is taken for contact bounce and dropped, and while a knob turns one way with
// steps less than 150 ms apart every second step is dropped. Ticks are the caller's millisecond
// clock; differences are taken unsigned, so the clock may wrap.
#pragma once

#include <cstdint>

struct EncoderFilter {
    uint32_t repeatTick = 0xFFFFFFFF;
    uint16_t repeatCode = 0xFFFF;
    uint32_t reversalTick = 0xFFFFFFFF;
    uint16_t reversalCode = 0xFFFF;
    uint16_t increaseCode = 0;
    uint16_t decreaseCode = 0;
};

inline constexpr uint32_t kEncoderReversalMs = 100;
inline constexpr uint32_t kEncoderRepeatMs = 150;

// True when the step with this code is to be acted on; updates the filter.
bool FilterStep(EncoderFilter& filter, uint16_t code, uint32_t now);
