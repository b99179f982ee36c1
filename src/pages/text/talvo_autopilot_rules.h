// The autopilot text page as pure rules: its data record, its events, its lines and its
// cursor with the page's own lateral-mode memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pages/text/talvo_text.h"

// Eight INT32 values in definition order.
inline constexpr size_t kAutopilotDataBytes = 32;
struct AutopilotData {
    int32_t master, headingLock, nav1Lock, approachHold, backcourseHold, altitudeLock;
    int32_t altitudeTarget;      // feet
    int32_t verticalSpeedTarget;  // feet per minute
};
AutopilotData ReadAutopilotData(const uint8_t* bytes);

enum AutopilotEvent : uint8_t {
    kApMasterToggle, kApHdgOn, kApNavOn, kApAprOn, kApBcOn, kApHdgOff, kApNavOff, kApAprOff, kApBcOff, kApAltHold,
    kApAltUp, kApAltDown, kApVsUp, kApVsDown,
    kAutopilotEventCount
};
extern const char* const kAutopilotEventNames[kAutopilotEventCount];

// The lateral mode the page last commanded.
enum LateralMode : int32_t { kLateralNone, kLateralHdg, kLateralNav, kLateralApr, kLateralBc };

// States: 0 altitude hold, 1 altitude target, 3 vertical speed, 4 master, 5 lateral mode; 6, 7
// and 8 edit the fields of 1, 3 and 5. There is no state 2.
TalvoLines AutopilotLines(const AutopilotData& data, int32_t selection);

struct AutopilotResult {
    bool handled;  // the bits were exactly Select, Up or Down
    int32_t selection;
    int32_t lateralMode;
    std::vector<uint8_t> events;  // in the order to send them
    bool operator==(const AutopilotResult&) const = default;
};
// Acts only on bits that are exactly one of Select, Up or Down; anything else changes nothing.
AutopilotResult PressAutopilotButtons(int32_t selection, int32_t lateralMode, uint32_t buttons);
