// The cursor machines of the text pages: a table per page, one row per cursor state, a cell
// per soft button. Events are the page's symbolic event numbers; the page maps them to the
// simulator's client events.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The soft-button bits the pages act on (the display library's Select, Up and Down).
inline constexpr uint32_t kTalvoSelect = 0x1;
inline constexpr uint32_t kTalvoUp = 0x2;
inline constexpr uint32_t kTalvoDown = 0x4;

struct CursorCell {
    enum Kind : uint8_t {
        kGoTo,             // value: the new state
        kSend,             // value: the event to send; the state stays
        kNextMode,         // the page's own step through a list of modes; the state stays
        kPreviousMode,
        kNothing,          // a state the page never takes
    };
    Kind kind;
    uint8_t value;
};
constexpr CursorCell GoTo(uint8_t state) { return {CursorCell::kGoTo, state}; }
constexpr CursorCell Send(uint8_t event) { return {CursorCell::kSend, event}; }

struct CursorRow {
    CursorCell select, up, down;
};
using CursorTable = std::span<const CursorRow>;  // indexed by state

// The cell that one button (Select, Up or Down) reaches in the state; kNothing for a state
// outside the table or another button.
CursorCell CursorCellFor(CursorTable table, int32_t selection, uint32_t button);

struct CursorResult {
    int32_t selection;
    std::vector<uint8_t> events;  // in the order to send them
    bool operator==(const CursorResult&) const = default;
};

// The buttons in the order Select, Up, Down, each seeing the state the one before left; other
// bits are ignored. For tables of kGoTo and kSend cells.
CursorResult PressButtons(CursorTable table, int32_t selection, uint32_t buttons);
