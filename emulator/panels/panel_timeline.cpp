#include "emulator/panels/panel_timeline.h"

#include <map>
#include <string>

namespace emulator {

namespace {

PanelBits Apply(const PanelBits& state, const PanelInputChange& change) {
    PanelBits next = state;
    for (size_t i = 1; i < next.size(); ++i) next[i] = static_cast<uint8_t>((next[i] & ~change.clear[i]) | change.set[i]);
    return next;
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
        if (found == states.end()) found = states.emplace(action.panel, InitialPanelBits(action.kind)).first;
        PanelBits& state = found->second;
        const PanelBits before = state;
        state = Apply(state, action.input);
        if (state != before || action.input.pulses == 0) steps.push_back({action.atMs, index, state, state});
        for (uint32_t detent = 0; detent < action.input.pulses; ++detent) {
            const uint32_t at = action.atMs + detent * kDetentMs;
            steps.push_back({at, index, Pressed(state, action.input.pulse), state});
            steps.push_back({at + kDetentMs / 2, index, state, state});
        }
    }
    return steps;
}

}  // namespace emulator
