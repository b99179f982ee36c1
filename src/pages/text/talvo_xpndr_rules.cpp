/*
 * Renders the transponder code's four nibbles as digits over a row of cursor marks. It supplies
 * the eight-state cursor, whose edit states send a digit's increment or decrement.
 */
#include "pages/text/talvo_xpndr_rules.h"

#include "panels/record_fields.h"

namespace {

// Up moves to the next digit and Down to the previous, wrapping: 0 Up gives 1, and 0 Down gives 3.
constexpr CursorRow kXpndrCursor[] = {
    /* 0 */ {GoTo(4), GoTo(1), GoTo(3)},
    /* 1 */ {GoTo(5), GoTo(2), GoTo(0)},
    /* 2 */ {GoTo(6), GoTo(3), GoTo(1)},
    /* 3 */ {GoTo(7), GoTo(0), GoTo(2)},
    /* 4 */ {GoTo(0), Send(kXpndr1000Up), Send(kXpndr1000Down)},
    /* 5 */ {GoTo(1), Send(kXpndr100Up), Send(kXpndr100Down)},
    /* 6 */ {GoTo(2), Send(kXpndr10Up), Send(kXpndr10Down)},
    /* 7 */ {GoTo(3), Send(kXpndr1Up), Send(kXpndr1Down)},
};

}  // namespace

const char* const kXpndrEventNames[kXpndrEventCount] = {"XPNDR_1000_INC", "XPNDR_100_INC", "XPNDR_10_INC",
                                                        "XPNDR_1_INC",    "XPNDR_1000_DEC", "XPNDR_100_DEC",
                                                        "XPNDR_10_DEC",   "XPNDR_1_DEC"};

int32_t ReadXpndrCode(const uint8_t* bytes) { return ReadInt(bytes, 0); }

TalvoLines XpndrLines(int32_t code, int32_t selection) {
    TalvoLines lines;
    lines[0] = L"   Transponder   ";
    // Both lines start with five spaces, so each mark sits under its digit while the nibbles stay
    // below 10.
    lines[1] = L"     " + DigitText((code >> 12) & 0xF) + DigitText((code >> 8) & 0xF) + DigitText((code >> 4) & 0xF) +
               DigitText(code & 0xF) + L"       ";
    lines[2] = L"     ";
    for (int32_t digit = 0; digit < 4; ++digit) lines[2] += Mark(selection, digit, L'^', digit + 4, L'-');
    lines[2] += L"       ";
    return lines;
}

CursorTable XpndrCursor() { return kXpndrCursor; }
