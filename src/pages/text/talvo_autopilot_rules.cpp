/*
 * These are the autopilot page's pure rules. ReadAutopilotData decodes the record and
 * AutopilotLines builds the three lines. PressAutopilotButtons maps one button press to a new
 * selection, a new lateral mode and the events to send. Besides going to a state or sending an
 * event, a cursor cell can also step the lateral mode. Stepping the mode sends on or off events
 * for all four lateral modes, so the simulator ends with just the chosen one engaged.
 */
#include "pages/text/talvo_autopilot_rules.h"

#include "pages/text/talvo_cursor.h"
#include "panels/record_fields.h"

namespace {

constexpr CursorCell kNextMode = {CursorCell::kNextMode, 0};
constexpr CursorCell kPreviousMode = {CursorCell::kPreviousMode, 0};
// State 2 is never reached from the table. It uses this do-nothing cell for every button, so a
// selection of 2 would stay there.
constexpr CursorCell kNoState = {CursorCell::kNothing, 0};

// Down walks the fields 0, 1, 3, 4, 5 and back to 0; Up the other way.
constexpr CursorRow kAutopilotCursor[] = {
    /* 0 */ {Send(kApAltHold), GoTo(5), GoTo(1)},
    /* 1 */ {GoTo(6), GoTo(0), GoTo(3)},
    /* 2 */ {kNoState, kNoState, kNoState},
    /* 3 */ {GoTo(7), GoTo(1), GoTo(4)},
    /* 4 */ {Send(kApMasterToggle), GoTo(3), GoTo(5)},
    /* 5 */ {GoTo(8), GoTo(4), GoTo(0)},
    /* 6 */ {GoTo(1), Send(kApAltUp), Send(kApAltDown)},
    /* 7 */ {GoTo(3), Send(kApVsUp), Send(kApVsDown)},
    /* 8 */ {GoTo(5), kNextMode, kPreviousMode},
};

// Per lateral mode after HDG, NAV, APR, BC: its on and off events, sent in this order.
struct LateralEvents {
    LateralMode mode;
    uint8_t on, off;
};
// Every mode step sends one event per entry, in this order.
constexpr LateralEvents kLateralEvents[] = {
    {kLateralHdg, kApHdgOn, kApHdgOff},
    {kLateralNav, kApNavOn, kApNavOff},
    {kLateralApr, kApAprOn, kApAprOff},
    {kLateralBc, kApBcOn, kApBcOff},
};

// The shown lateral mode: the first engaged in the order HDG, NAV, APR, BC.
const wchar_t* LateralModeText(const AutopilotData& data) {
    // When several holds are engaged, the first in this order wins. For example, heading lock and
    // NAV1 lock both set show "HDG".
    if (data.headingLock) return L"HDG";
    if (data.nav1Lock) return L"NAV";
    if (data.approachHold) return L"APR";
    if (data.backcourseHold) return L"BC ";
    return L"---";
}

}  // namespace

// These names are mapped in order into the page's m_events. Each name's position must match the
// event value that the cursor cells and kLateralEvents use.
const char* const kAutopilotEventNames[kAutopilotEventCount] = {
    "AP_MASTER",       "AP_HDG_HOLD_ON",   "AP_NAV1_HOLD_ON", "AP_APR_HOLD_ON", "AP_BC_HOLD_ON",
    "AP_HDG_HOLD_OFF", "AP_NAV1_HOLD_OFF", "AP_APR_HOLD_OFF", "AP_BC_HOLD_OFF", "AP_ALT_HOLD",
    "AP_ALT_VAR_INC",  "AP_ALT_VAR_DEC",   "AP_VS_VAR_INC",   "AP_VS_VAR_DEC"};

// Eight 4-byte integers at offsets 0 to 28, in the datum order of the page's definition.
AutopilotData ReadAutopilotData(const uint8_t* bytes) {
    return {ReadInt(bytes, 0),  ReadInt(bytes, 4),  ReadInt(bytes, 8),  ReadInt(bytes, 12),
            ReadInt(bytes, 16), ReadInt(bytes, 20), ReadInt(bytes, 24), ReadInt(bytes, 28)};
}

TalvoLines AutopilotLines(const AutopilotData& data, int32_t selection) {
    TalvoLines lines;
    // "%06d" zero-pads the altitude, so 5000 shows as "005000".
    lines[0] = Mark(selection, 0, kSelectOpen) + std::wstring(data.altitudeLock ? L"ALT" : L"---") +
               Mark(selection, 0, kSelectClose) + L"   " + PrintfText("%06d", data.altitudeTarget) +
               Mark(selection, 1, kMoveAfter, 6, kEditAfter);
    // The VS label is not selectable, so it has no mark. With "%05d", -500 prints as "-0500"
    // because the sign counts toward the width.
    lines[1] = kNoMark + std::wstring(L"VS") + kNoMark + L"     " + PrintfText("%05d", data.verticalSpeedTarget) +
               Mark(selection, 3, kMoveAfter, 7, kEditAfter);
    lines[2] = Mark(selection, 4, kSelectOpen) + std::wstring(data.master ? L"AP" : L"--") +
               Mark(selection, 4, kSelectClose) + L"    " + Mark(selection, 5, kMoveAfter, 8, kEditAfter) +
               LateralModeText(data) + Mark(selection, 5, kMoveBefore, 8, kEditBefore);
    return lines;
}

AutopilotResult PressAutopilotButtons(int32_t selection, int32_t lateralMode, uint32_t buttons) {
    AutopilotResult result{false, selection, lateralMode, {}};
    // Only a single button counts. A combination such as Select|Up returns unhandled with the
    // selection and mode unchanged, and the page then does nothing.
    if (buttons != kTalvoSelect && buttons != kTalvoUp && buttons != kTalvoDown) return result;
    result.handled = true;
    const CursorCell cell = CursorCellFor(kAutopilotCursor, selection, buttons);
    switch (cell.kind) {
        case CursorCell::kGoTo:
            result.selection = cell.value;
            break;
        case CursorCell::kSend:
            result.events.push_back(cell.value);
            break;
        case CursorCell::kNextMode:
        case CursorCell::kPreviousMode:
            if (cell.kind == CursorCell::kNextMode) {
                // Next steps one past the current mode and wraps from kLateralBc to kLateralNone.
                // Previous wraps from kLateralNone to kLateralBc.
                result.lateralMode = lateralMode == kLateralBc ? kLateralNone : lateralMode + 1;
            } else {
                result.lateralMode = lateralMode == kLateralNone ? kLateralBc : lateralMode - 1;
            }
            for (const LateralEvents& lateral : kLateralEvents) {
                // The chosen mode gets its on event and the others their off events. For NAV this
                // gives HDG off, NAV on, APR off and BC off. For none it gives all four offs.
                result.events.push_back(result.lateralMode == lateral.mode ? lateral.on : lateral.off);
            }
            break;
        // Handled stays true, so the page still re-renders and sends even though nothing changed.
        case CursorCell::kNothing:
            break;
    }
    return result;
}
