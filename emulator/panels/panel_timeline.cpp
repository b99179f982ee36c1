/*
 * Expands panel actions into timed PanelSteps, one action at a time. Each panel's bits that stay
 * put are kept in a map by panel name, and an input line's change is applied to them. The result
 * is a report of those bits, followed by a press report and a release report for each detent.
 */
#include "emulator/panels/panel_timeline.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace emulator {

namespace {

PanelBits Apply(const PanelBits& state, const PanelInputChange& change) {
    PanelBits next = state;
    // Byte 0 is skipped. Clear is applied before set, so a bit present in both ends set.
    for (size_t i = 1; i < next.size(); ++i) next[i] = static_cast<uint8_t>((next[i] & ~change.clear[i]) | change.set[i]);
    return next;
}

// A time after another on the scenario's 32-bit clock; a knob turn that would run past its end
// plays its last detents at the end rather than from 0 again, before the line's own time.
uint32_t After(uint32_t atMs, uint64_t laterMs) {
    // Saturates instead of wrapping: After(4294967000, 500) gives 4294967295.
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{atMs} + laterMs, UINT32_MAX));
}

PanelBits Pressed(const PanelBits& state, const PanelBits& pulse) {
    PanelBits pressed = state;
    for (size_t i = 1; i < pressed.size(); ++i) pressed[i] |= pulse[i];
    return pressed;
}

}  // namespace

std::vector<PanelStep> PanelTimeline(const std::vector<PanelAction>& actions) {
    std::vector<PanelStep> steps;
    std::map<std::string, PanelBits> states;
    for (size_t index = 0; index < actions.size(); ++index) {
        const PanelAction& action = actions[index];
        if (action.verb != PanelVerb::Input) {
            steps.push_back({action.atMs, index, {}, {}});
            continue;
        }
        auto found = states.find(action.panel);
        // A panel's bits start from InitialPanelBits at its first input line; plug and unplug
        // steps never reset them.
        if (found == states.end()) found = states.emplace(action.panel, InitialPanelBits(action.kind)).first;
        PanelBits& state = found->second;
        const PanelBits before = state;
        state = Apply(state, action.input);
        // A change to the bits that stay put sends a report, and so does a line with no pulses
        // that changes nothing, such as switching off a switch that is already off.
        if (state != before || action.input.pulses == 0) steps.push_back({action.atMs, index, state, state});
        const uint32_t apart = action.input.fast ? kFastDetentMs : kDetentMs;
        // Example: "knob +3" at 1000 ms presses at 1000, 1250 and 1500 and releases at 1125, 1375
        // and 1625. Fast detents are 40 ms apart and each is released 20 ms after its press.
        for (uint32_t detent = 0; detent < action.input.pulses; ++detent) {
            const uint64_t after = uint64_t{detent} * apart;
            steps.push_back({After(action.atMs, after), index, Pressed(state, action.input.pulse), state});
            steps.push_back({After(action.atMs, after + apart / 2), index, state, state});
        }
    }
    return steps;
}

}  // namespace emulator
