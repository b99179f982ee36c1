/*
 * These are the ADF page's pure rules: the record reader, the event names in event order, the line
 * builder and the cursor table. Nothing here touches the simulator or the display. Each call works
 * only on its arguments, so the page can call these functions under its lock with no side effects.
 */
#include "pages/text/talvo_adf_rules.h"

#include "panels/record_fields.h"

namespace {

// Columns are Select, Up, Down. Select in state 1 or 2 enters edit state 3 or 4, and Select in an
// edit state returns. In edit states Up and Down send tuning events instead of moving.
constexpr CursorRow kAdfCursor[] = {
    /* 0 */ {Send(kAdfIdentToggle), GoTo(2), GoTo(1)},
    /* 1 */ {GoTo(3), GoTo(0), GoTo(2)},
    /* 2 */ {GoTo(4), GoTo(1), GoTo(0)},
    /* 3 */ {GoTo(1), Send(kAdfWholeUp), Send(kAdfWholeDown)},
    /* 4 */ {GoTo(2), Send(kAdfTenthsUp), Send(kAdfTenthsDown)},
};

}  // namespace

const char* const kAdfEventNames[kAdfEventCount] = {"ADF1_WHOLE_INC", "ADF1_WHOLE_DEC", "ADF1_RADIO_TENTHS_INC",
                                                    "ADF1_RADIO_TENTHS_DEC", "RADIO_ADF_IDENT_TOGGLE"};

// Offsets 0, 4 and 8 follow the datum order of the page's definition.
AdfData ReadAdfData(const uint8_t* bytes) { return {ReadInt(bytes, 0), ReadInt(bytes, 4), ReadFloat(bytes, 8)}; }

TalvoLines AdfLines(const AdfData& data, int32_t selection) {
    // The digits come from the frequency's nibbles. For f = 0x03451000 the shifts give 0, 3, 4, 5,
    // then 1 after the dot, so the line reads "0345.1".
    const int32_t f = data.frequency;
    TalvoLines lines;
    lines[0] = L" ADF  " + (Mark(selection, 0, kSelectOpen) + std::wstring(data.sound ? L"ON" : L"OFF")) +
               Mark(selection, 0, kSelectClose) + L" ";
    // The thousands digit is the value shifted without a mask, as the sign of the value leaves it.
    lines[1] = Mark(selection, 1, kMoveBefore, 3, kEditBefore) + DigitText(f >> 28) + DigitText((f >> 24) & 0xF) +
               DigitText((f >> 20) & 0xF) + DigitText((f >> 16) & 0xF) + L"." + DigitText((f >> 12) & 0xF) +
               Mark(selection, 2, kMoveAfter, 4, kEditAfter);
    // A radial with no normalized value shows dashes in place of the number.
    const std::optional<double> radial = NormalizeDegrees(data.radial);
    // "%06.2lf" pads to six characters, so 5.5 prints as "005.50".
    lines[2] = L" " + (radial ? PrintfText("%06.2lf", *radial) : std::wstring(L"---.--")) + kDegreeSign;
    return lines;
}

CursorTable AdfCursor() { return kAdfCursor; }
