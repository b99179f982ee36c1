/*
 * Resolves soft-button presses against a page's cursor table: CursorCellFor picks one cell, and
 * PressButtons applies Select, Up and Down in turn.
 */
#include "pages/text/talvo_cursor.h"

CursorCell CursorCellFor(CursorTable table, int32_t selection, uint32_t button) {
    constexpr CursorCell nothing = {CursorCell::kNothing, 0};
    if (selection < 0 || static_cast<size_t>(selection) >= table.size()) return nothing;
    const CursorRow& row = table[static_cast<size_t>(selection)];
    switch (button) {
        case kTalvoSelect:
            return row.select;
        case kTalvoUp:
            return row.up;
        case kTalvoDown:
            return row.down;
        default:
            return nothing;
    }
}

CursorResult PressButtons(CursorTable table, int32_t selection, uint32_t buttons) {
    CursorResult result{selection, {}};
    for (const uint32_t button : {kTalvoSelect, kTalvoUp, kTalvoDown}) {
        if (!(buttons & button)) continue;
        // Reads the running state. On the COM table, Select with Up in state 1 moves to 6, then Up
        // there sends kComWholeUp. Mode and kNothing cells change nothing.
        const CursorCell cell = CursorCellFor(table, result.selection, button);
        if (cell.kind == CursorCell::kGoTo) result.selection = cell.value;
        if (cell.kind == CursorCell::kSend) result.events.push_back(cell.value);
    }
    return result;
}
