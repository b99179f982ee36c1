/*
 * Turns an aircraft profile's bound lamp conditions into lit or dark overrides; entries left empty
 * keep their function's built-in rule.
 */
#include "panels/backlit_profile.h"

#include "profiles/profile_actions.h"

LampConditions DecideBacklitConditions(const BacklitPanelProfile& profile, const LampConfig& config,
                                       const std::function<double(const ProfileScript&)>& evaluate) {
    LampConditions conditions;
    for (size_t function = 0; function < kLampFunctionCount; ++function) {
        const ProfileScript& condition = profile.conditions[function];
        const int32_t position = config[function].position;
        // A function placed on no position is skipped, so its script is never run.
        if (!condition.bound || position < 0 || position >= kBacklitPositions) continue;
        conditions[function] = LightsLamp(evaluate(condition));
    }
    return conditions;
}
