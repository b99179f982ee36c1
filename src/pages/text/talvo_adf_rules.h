// The ADF text page as pure rules: its data record, its events, its lines and its cursor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pages/text/talvo_cursor.h"
#include "pages/text/talvo_text.h"

// Ident sound (Bool), active frequency (ADF BCD32), radial (degrees), in definition order.
inline constexpr size_t kAdfDataBytes = 12;
struct AdfData {
    int32_t sound;
    int32_t frequency;
    float radial;
};
AdfData ReadAdfData(const uint8_t* bytes);

enum AdfEvent : uint8_t { kAdfWholeUp, kAdfWholeDown, kAdfTenthsUp, kAdfTenthsDown, kAdfIdentToggle, kAdfEventCount };
extern const char* const kAdfEventNames[kAdfEventCount];

// States: 0 ident sound, 1 whole kHz, 2 tenths; 3 and 4 edit the fields of 1 and 2.
// A radial that is not finite shows " ---.--" in place of its number.
TalvoLines AdfLines(const AdfData& data, int32_t selection);
CursorTable AdfCursor();
