/*
 * Shows the NAV1 course and heading bug, read as radians, as whole degrees on one line. Its
 * four-state cursor moves between the two values and edits each.
 */
#include "pages/text/talvo_vorhdg_rules.h"

#include <cstring>

namespace {

// Up and Down both swap between course (0) and bug (2); Select enters or leaves the edit state.
constexpr CursorRow kVorHdgCursor[] = {
    /* 0 */ {GoTo(1), GoTo(2), GoTo(2)},
    /* 1 */ {GoTo(0), Send(kVorCourseUp), Send(kVorCourseDown)},
    /* 2 */ {GoTo(3), GoTo(0), GoTo(0)},
    /* 3 */ {GoTo(2), Send(kHeadingBugUp), Send(kHeadingBugDown)},
};

// Copies the bytes, so the offset needs no double alignment.
double ReadDouble(const uint8_t* bytes, size_t offset) {
    double value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

std::wstring Degrees(double radians) {
    const std::optional<int32_t> degrees = WholeDegreesFromRadians(radians);
    // Example: 5 degrees prints 005.
    return degrees ? PrintfText("%03d", *degrees) : L"---";
}

}  // namespace

const char* const kVorHdgEventNames[kVorHdgEventCount] = {"VOR1_OBI_INC", "VOR1_OBI_DEC", "HEADING_BUG_INC",
                                                          "HEADING_BUG_DEC"};

VorHdgData ReadVorHdgData(const uint8_t* bytes) { return {ReadDouble(bytes, 0), ReadDouble(bytes, 8)}; }

TalvoLines VorHdgLines(const VorHdgData& data, int32_t selection) {
    TalvoLines lines;
    lines[0] = L"  VOR     HDG   ";
    lines[1] = L" " + (Mark(selection, 0, kMoveBefore, 1, kEditBefore) + Degrees(data.course)) + kDegreeSign + L"    " +
               Degrees(data.headingBug) + kDegreeSign + Mark(selection, 2, kMoveAfter, 3, kEditAfter) + L" ";
    return lines;
}

CursorTable VorHdgCursor() { return kVorHdgCursor; }
