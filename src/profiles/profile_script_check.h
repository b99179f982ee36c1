// What a profile's script or expression holds that the simulator's dialect does not run as
// written, in the gauge tool's words, and the variables it writes with a unit the simulator does
// not know. The evaluator's own tokenizer reads it, so the check and the engine agree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ProfileScriptProblem {
    std::wstring what;  // one line: the token, its place, and what the engine does with it
    bool unit = false;  // an unknown unit, not a construct the dialect does not read
    bool operator==(const ProfileScriptProblem&) const = default;
};

// The dialect's findings first, then the unknown units, each in the order of the text; nothing
// when the script is clean.
std::vector<ProfileScriptProblem> CheckProfileScript(std::wstring_view script);
