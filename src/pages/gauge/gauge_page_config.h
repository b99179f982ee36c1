// The gauge page's rules that need no platform: the numbers of its configuration, the soft-button
// bindings of its "Button" elements, the LEDs they light, and what a press of the gauge panel's
// soft buttons asks the page to do.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gauge/gauge_model.h"

class CXmlNode;

inline constexpr int32_t kDefaultFramePeriodMs = 200;
inline constexpr int32_t kDefaultLabelWeight = 400;         // a normal font weight
inline constexpr int32_t kDefaultLabelColor = 0x00FFFFFF;   // white, as 0x00BBGGRR
inline constexpr int32_t kNumberedSoftButtons = 6;
// The most processor time a frame may take. Drawing holds the gauge for the soft buttons' scripts, and a
// stop waits for the element being drawn: a gauge whose frame takes longer is shown no more, and
// the built-in gauge takes its place (docs/gauges.md).
inline constexpr uint64_t kFrameTimeBudgetMs = 500;

// "0x1F" style (the second character decides, so "1x2" is hexadecimal too) or decimal; leading
// tabs, line feeds and spaces are skipped, reading stops at the first other character, no digits
// read 0, and there is no sign. Digits beyond 32 bits wrap.
int32_t ParseConfigNumber(std::wstring_view text);

// The frame period a "Timeout" attribute gives; none, 0 or a negative number gives the default.
int32_t FramePeriodFrom(const std::wstring* timeout);

// A "Button" element's binding without its client event, which the page maps; none when "Id",
// "Name" or "Event" is missing.
std::optional<SoftButtonBinding> ReadButtonBinding(const CXmlNode& element);
// Whether a child element is a "Button" (ASCII letter case ignored).
bool IsButtonElement(const CXmlNode& element);

// The binding of the numbered soft button, the first one with that id; null when there is none.
const SoftButtonBinding* FindBinding(const std::vector<SoftButtonBinding>& bindings, int32_t id);

// LED i (index i-1) is on exactly when some binding has id i.
std::array<bool, kNumberedSoftButtons> LedStates(const std::vector<SoftButtonBinding>& bindings);

// One soft button of a press, in the order the page acts on them: its trace line, then either
// an arrow action of the gauge or the event of a numbered button's binding, or nothing.
struct SoftButtonStep {
    uint32_t bit = 0;
    const wchar_t* trace = nullptr;
    const GaugeAction* action = nullptr;        // an arrow button with a pair behind it
    const SoftButtonBinding* binding = nullptr;  // a numbered button with a binding
};

// Up and Down run the first arrow pair's actions, Left and Right the second's; buttons 1 to 6
// send their bindings' events. Select and unknown bits give no step. The pointers point into
// the arguments.
std::vector<SoftButtonStep> DecideSoftButtons(uint32_t buttons, const std::vector<ArrowActionPair>& arrowPairs,
                                              const std::vector<SoftButtonBinding>& bindings);

// The dialect a "Dialect" attribute names: none gives the default; a name that is no dialect
// gives the default too, and says so (the page traces it).
GaugeDialect DialectFrom(const std::wstring* attribute, bool* unknown);

// A script's event data as the simulator takes it: the value toward zero, kept in the range of a
// signed 32-bit number, in its two's-complement bits (so -1 is 0xFFFFFFFF); NaN gives 0.
uint32_t ClientEventData(float value);

// What an action does: an action with a client event sends it and never runs its script.
enum class GaugeActionKind { SendEvent, RunScript, Nothing };
GaugeActionKind DecideAction(const GaugeAction& action);
