// The VOR/HDG text page as pure rules: its data record, its events, its lines and its cursor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pages/text/talvo_cursor.h"
#include "pages/text/talvo_text.h"

// NAV1 course (OBS) and heading bug, both FLOAT64 radians.
inline constexpr size_t kVorHdgDataBytes = 16;
struct VorHdgData {
    double course;
    double headingBug;
};
VorHdgData ReadVorHdgData(const uint8_t* bytes);

enum VorHdgEvent : uint8_t { kVorCourseUp, kVorCourseDown, kHeadingBugUp, kHeadingBugDown, kVorHdgEventCount };
extern const char* const kVorHdgEventNames[kVorHdgEventCount];

// States: 0 course, 1 editing course, 2 heading bug, 3 editing heading bug. A value whose
// degrees are not finite shows "---" in place of its number.
TalvoLines VorHdgLines(const VorHdgData& data, int32_t selection);
CursorTable VorHdgCursor();
