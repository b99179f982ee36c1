// The transponder text page as pure rules: its events, its lines and its cursor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pages/text/talvo_cursor.h"
#include "pages/text/talvo_text.h"

// The code (BCO16), four octal digits in four nibbles.
inline constexpr size_t kXpndrDataBytes = 4;
int32_t ReadXpndrCode(const uint8_t* bytes);

enum XpndrEvent : uint8_t {
    kXpndr1000Up, kXpndr100Up, kXpndr10Up, kXpndr1Up, kXpndr1000Down, kXpndr100Down, kXpndr10Down, kXpndr1Down,
    kXpndrEventCount
};
extern const char* const kXpndrEventNames[kXpndrEventCount];

// States 0-3: the cursor under digit k (0 thousands ... 3 units); 4-7 edit digit k - 4.
TalvoLines XpndrLines(int32_t code, int32_t selection);
CursorTable XpndrCursor();
