/*
 * Turns a radio pair's four BCD frequencies into the COM/NAV page's lines and supplies its
 * ten-state cursor. The page reads the record with ReadComData, renders with ComLines for the
 * current selection, and passes ComCursor to PressButtons. Send cells carry symbolic events, which
 * kComEventNames maps to the simulator's names for radio 1 or 2.
 */
#include "pages/text/talvo_com_rules.h"

#include "panels/record_fields.h"

namespace {

// "1%d%d.%d%d": the leading 1 of every COM and NAV frequency is not in the BCD value.
std::wstring Frequency(int32_t bcd) {
    // Example: 0x2345 gives "123.45"; a nibble above 9 would add a character.
    return L"1" + DigitText((bcd >> 12) & 0xF) + DigitText((bcd >> 8) & 0xF) + L"." + DigitText((bcd >> 4) & 0xF) +
           DigitText(bcd & 0xF);
}

// Up steps to the previous of states 0-5 and Down to the next, wrapping (0 Up gives 5, 5 Down
// gives 0). Select on 1, 2, 4 and 5 enters an edit state, and Select there leaves it.
constexpr CursorRow kComCursor[] = {
    /* 0 */ {Send(kComSwap), GoTo(5), GoTo(1)},
    /* 1 */ {GoTo(6), GoTo(0), GoTo(2)},
    /* 2 */ {GoTo(7), GoTo(1), GoTo(3)},
    /* 3 */ {Send(kNavSwap), GoTo(2), GoTo(4)},
    /* 4 */ {GoTo(8), GoTo(3), GoTo(5)},
    /* 5 */ {GoTo(9), GoTo(4), GoTo(0)},
    /* 6 */ {GoTo(1), Send(kComWholeUp), Send(kComWholeDown)},
    /* 7 */ {GoTo(2), Send(kComFractionUp), Send(kComFractionDown)},
    /* 8 */ {GoTo(4), Send(kNavWholeUp), Send(kNavWholeDown)},
    /* 9 */ {GoTo(5), Send(kNavFractionUp), Send(kNavFractionDown)},
};

}  // namespace

const char* const kComEventNames[2][kComEventCount] = {
    {"COM_RADIO_WHOLE_INC", "COM_RADIO_WHOLE_DEC", "COM_RADIO_FRACT_INC_CARRY", "COM_RADIO_FRACT_DEC_CARRY",
     "COM_STBY_RADIO_SWAP", "NAV1_RADIO_WHOLE_INC", "NAV1_RADIO_WHOLE_DEC", "NAV1_RADIO_FRACT_INC_CARRY",
     "NAV1_RADIO_FRACT_DEC_CARRY", "NAV1_RADIO_SWAP"},
    {"COM2_RADIO_WHOLE_INC", "COM2_RADIO_WHOLE_DEC", "COM2_RADIO_FRACT_INC_CARRY", "COM2_RADIO_FRACT_DEC_CARRY",
     "COM2_RADIO_SWAP", "NAV2_RADIO_WHOLE_INC", "NAV2_RADIO_WHOLE_DEC", "NAV2_RADIO_FRACT_INC_CARRY",
     "NAV2_RADIO_FRACT_DEC_CARRY", "NAV2_RADIO_SWAP"},
};

ComData ReadComData(const uint8_t* bytes) {
    return {ReadInt(bytes, 0), ReadInt(bytes, 4), ReadInt(bytes, 8), ReadInt(bytes, 12)};
}

TalvoLines ComLines(const ComData& data, int32_t selection, bool radio1) {
    TalvoLines lines;
    lines[0] = radio1 ? L"  COM1    NAV1  " : L"  COM2    NAV2  ";
    lines[1] = Mark(selection, 0, kSelectOpen) + Frequency(data.comActive) + Mark(selection, 0, kSelectClose) +
               Mark(selection, 3, kSelectOpen) + Frequency(data.navActive) + Mark(selection, 3, kSelectClose);
    // Whole and fraction share one standby frequency: > or » before it for states 1 and 6, < or «
    // after it for 2 and 7.
    lines[2] = Mark(selection, 1, kMoveBefore, 6, kEditBefore) + Frequency(data.comStandby) +
               Mark(selection, 2, kMoveAfter, 7, kEditAfter) + Mark(selection, 4, kMoveBefore, 8, kEditBefore) +
               Frequency(data.navStandby) + Mark(selection, 5, kMoveAfter, 9, kEditAfter);
    return lines;
}

CursorTable ComCursor() { return kComCursor; }
