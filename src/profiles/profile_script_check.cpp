/*
 * Checks a profile script in two passes. The gauge tool's expression check reports constructs the
 * dialect does not run as written. Then the evaluator's tokenizer walks the text and flags each
 * variable read or write whose unit is not on the simulator's list. Problems from the first pass
 * have unit false and those from the second have unit true; the profile reader uses this flag to
 * decide whether the script still parses.
 */
#include "profiles/profile_script_check.h"

#include "gauge/fsx_expression_tokens.h"
#include "gauge_tool/fsx_expression_check.h"
#include "profiles/simulator_units.h"

namespace {

// The letters whose references name a unit the simulator converts to: aircraft, environment and
// program variables, the simulator's local variables, and input events.
bool TakesUnits(wchar_t letter) {
    switch (letter) {
        case L'A': case L'a': case L'E': case L'e': case L'P': case L'p':
        case L'L': case L'l': case L'B': case L'b':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::vector<ProfileScriptProblem> CheckProfileScript(std::wstring_view script) {
    std::vector<ProfileScriptProblem> problems;
    for (const FsxExpressionProblem& found : CheckFsxExpression(script)) {
        // The tool's problem and its effect are joined into one line.
        problems.push_back({found.problem + L"; " + found.effect, false});
    }
    FsxTokenizer tokens(script);
    std::wstring_view text;
    while (tokens.Next(text)) {
        const FsxToken token = ClassifyFsxToken(text);
        if (token.kind != FsxTokenKind::VariableRead && token.kind != FsxTokenKind::VariableWrite) continue;
        // References with no unit, or with a letter TakesUnits rejects, are not checked.
        if (token.units.empty() || !TakesUnits(token.letter) || IsSimulatorUnit(token.units)) continue;
        // The offset relies on each token view pointing into script; it is reported counting from
        // 1.
        const size_t offset = size_t(text.data() - script.data());
        problems.push_back({L"'" + std::wstring(text) + L"' at character " + std::to_wstring(offset + 1) +
                                L" names the unit '" + std::wstring(token.units) +
                                L"', which the simulator does not know; it refuses the variable",
                            true});
    }
    return problems;
}
