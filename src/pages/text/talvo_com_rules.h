// The COM/NAV text page as pure rules: its data record, its events, its lines and its cursor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pages/text/talvo_cursor.h"
#include "pages/text/talvo_text.h"

// Four BCD16 frequencies of one radio pair, in the order of the data definition.
inline constexpr size_t kComDataBytes = 16;
struct ComData {
    int32_t comActive, comStandby, navActive, navStandby;
};
ComData ReadComData(const uint8_t* bytes);

// The page's events in mapping order.
enum ComEvent : uint8_t {
    kComWholeUp, kComWholeDown, kComFractionUp, kComFractionDown, kComSwap,
    kNavWholeUp, kNavWholeDown, kNavFractionUp, kNavFractionDown, kNavSwap,
    kComEventCount
};
// The simulator's names of the events, [0] for radio 1 and [1] for radio 2.
extern const char* const kComEventNames[2][kComEventCount];

// States: 0 COM pair, 1 COM standby whole, 2 COM standby fraction, 3 NAV pair, 4 NAV standby
// whole, 5 NAV standby fraction; 6-9 edit the fields of 1, 2, 4 and 5.
TalvoLines ComLines(const ComData& data, int32_t selection, bool radio1);
CursorTable ComCursor();
