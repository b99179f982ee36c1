// The DME text page as pure rules: its data record, its lines and its one button.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pages/text/talvo_text.h"

// Distance (nautical miles) of receivers 1 and 2, then their speeds (knots).
inline constexpr size_t kDmeDataBytes = 16;
struct DmeData {
    float distance[2];
    float speed[2];
};
DmeData ReadDmeData(const uint8_t* bytes);

// The selection (0 or 1) picks receiver 1 or 2. A negative value has no reading and shows
// dashes; so does one that is not finite, whose printf text differs between C libraries.
TalvoLines DmeLines(const DmeData& data, int32_t selection);

// Only Select counts: the other receiver. Empty when the bits hold no Select (nothing happens).
std::optional<int32_t> PressDmeButtons(int32_t selection, uint32_t buttons);
