/*
 * Runs the reversal check, then the repeat check, on each step; 0xFFFFFFFF in a tick marks that
 * check as having no step to compare with.
 */
#include "panels/encoder_filter.h"

bool FilterStep(EncoderFilter& filter, uint16_t code, uint32_t now) {
    // A zero code is acted on and leaves the filter untouched.
    if (code == 0) return true;

    if (filter.reversalTick == 0xFFFFFFFF) {
        filter.reversalTick = now;
        filter.reversalCode = code;
    }
    if (code != filter.reversalCode && now - filter.reversalTick < kEncoderReversalMs) {
        // Clearing the tick lets the next step pass this check.
        filter.reversalTick = 0xFFFFFFFF;
        filter.reversalCode = code;
        return false;
    }
    filter.reversalTick = now;
    filter.reversalCode = code;

    if (filter.repeatCode == 0xFFFF) filter.repeatCode = code;
    if (filter.repeatTick == 0xFFFFFFFF) {
        filter.repeatTick = now;
        filter.repeatCode = code;
        return true;
    }
    if (code == filter.repeatCode && now - filter.repeatTick < kEncoderRepeatMs) {
        // Clearing the tick lets the next step through: same-code steps at 0, 50 and 100 ms give
        // true, false, true.
        filter.repeatTick = 0xFFFFFFFF;
        return false;
    }
    filter.repeatTick = now;
    filter.repeatCode = code;
    return true;
}
