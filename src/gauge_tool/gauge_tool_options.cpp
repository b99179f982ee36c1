/*
 * Turns the tool's command line into a GaugeToolCommand or an error message. The first argument
 * names the command, ignoring ASCII case, and fixes how many positional arguments follow. The
 * remaining arguments are option and value pairs, each checked against the commands allowed to
 * take it. --set values go through ParseSetting, which reuses the gauge's own variable-reference
 * parser, and --press values go through ParseButton.
 */
#include "gauge_tool/gauge_tool_options.h"

#include <cerrno>
#include <cmath>
#include <cwchar>

#include "gauge/expression_tokens.h"
#include "support/ascii_case.h"

namespace {

bool Is(const std::wstring& text, const wchar_t* word) {
    return EqualsIgnoreAsciiCase(std::wstring_view(text), std::wstring_view(word));
}

// NAME=VALUE, the name read as a gauge's variable reference, the value a finite number.
bool ParseSetting(const std::wstring& text, GaugeToolSetting& setting, std::wstring& error) {
    // The split is at the last '=', so any earlier '=' stays in the name. The name must be
    // non-empty and hold a ':' before that '='. Example: "L:x=2" splits at 3, giving the name
    // "L:x" and the value "2".
    const size_t equals = text.rfind(L'=');
    if (equals == std::wstring::npos || equals == 0 || text.find(L':') == std::wstring::npos ||
        text.find(L':') > equals) {
        error = L"--set wants NAME=VALUE with NAME as gauges write it, e.g. G:Var1=3: " + text;
        return false;
    }
    // Wrapped in parentheses as a gauge script writes a reference, so "G:Var1" becomes "(G:Var1)"
    // and the parser yields its letter, name and units.
    const std::wstring reference = L"(" + text.substr(0, equals) + L")";
    const GaugeVariableReference parsed = ParseVariableReference(reference);
    const std::wstring valueText = text.substr(equals + 1);
    wchar_t* end = nullptr;
    // errno is cleared first, so any ERANGE seen afterwards comes from this wcstod call alone.
    errno = 0;
    const double value = std::wcstod(valueText.c_str(), &end);
    // The number must fill the whole text and fit a float. 3.4e38 is just under the float maximum,
    // so the conversion below stays finite. Example: "1e39" parses as a double but fails this
    // bound.
    if (valueText.empty() || *end != L'\0' || errno == ERANGE || !std::isfinite(value) ||
        std::fabs(value) > 3.4e38) {
        error = L"--set wants a number after '=': " + text;
        return false;
    }
    // Checked after the number, so a setting with both a bad value and no name reports the value.
    if (parsed.name.empty()) {
        error = L"--set names no variable: " + text;
        return false;
    }
    setting.letter = parsed.letter;
    setting.name = std::wstring(parsed.name);
    setting.units = std::wstring(parsed.units);
    setting.value = float(value);
    return true;
}

bool ParseButton(const std::wstring& text, GaugeToolButton& button) {
    // The words are compared ignoring ASCII case, so "UP" and "Left" are accepted too.
    const struct {
        const wchar_t* word;
        GaugeToolButton button;
    } kButtons[] = {{L"up", GaugeToolButton::Up},
                    {L"down", GaugeToolButton::Down},
                    {L"left", GaugeToolButton::Left},
                    {L"right", GaugeToolButton::Right}};
    for (const auto& entry : kButtons) {
        if (Is(text, entry.word)) {
            button = entry.button;
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<GaugeToolCommand> ParseGaugeToolArguments(const std::vector<std::wstring>& arguments,
                                                        std::wstring& error) {
    GaugeToolCommand command;
    size_t next = 0;
    if (arguments.empty()) {
        error = L"no command";
        return std::nullopt;
    }
    // Help is recognised only as the first argument, and anything after it is ignored.
    if (Is(arguments[0], L"--help") || Is(arguments[0], L"-h")) {
        command.kind = GaugeToolCommand::Kind::Help;
        return command;
    }
    // Each command matches only when its positional arguments are present. check and profile also
    // refuse an empty path here, while render checks both of its paths below.
    if (Is(arguments[0], L"render") && arguments.size() >= 3) {
        command.kind = GaugeToolCommand::Kind::Render;
        command.gaugePath = arguments[1];
        command.outputPath = arguments[2];
        next = 3;
    } else if (Is(arguments[0], L"eval") && arguments.size() >= 2) {
        command.kind = GaugeToolCommand::Kind::Eval;
        command.expression = arguments[1];
        next = 2;
    } else if (Is(arguments[0], L"check") && arguments.size() >= 2 && !arguments[1].empty()) {
        command.kind = GaugeToolCommand::Kind::Check;
        command.gaugePath = arguments[1];
        next = 2;
    } else if (Is(arguments[0], L"profile") && arguments.size() >= 2 && !arguments[1].empty()) {
        command.kind = GaugeToolCommand::Kind::Profile;
        command.profilePath = arguments[1];
        next = 2;
    } else {
        // A known command word that reaches this point lacked its arguments, which gets its own
        // message.
        const bool known = Is(arguments[0], L"render") || Is(arguments[0], L"eval") || Is(arguments[0], L"check") ||
                           Is(arguments[0], L"profile");
        error = known ? L"missing arguments of " + arguments[0] : L"unknown command " + arguments[0];
        return std::nullopt;
    }
    if (command.kind == GaugeToolCommand::Kind::Render && (command.gaugePath.empty() || command.outputPath.empty())) {
        error = L"render wants a gauge file and an output file";
        return std::nullopt;
    }

    // Every option takes exactly one value in the next argument. Options may come in any order and
    // may repeat.
    for (; next < arguments.size(); ++next) {
        const std::wstring& option = arguments[next];
        // profile rejects any argument after its path, whatever that argument is.
        if (command.kind == GaugeToolCommand::Kind::Profile) {
            error = L"profile takes no option: " + option;
            return std::nullopt;
        }
        const bool press = Is(option, L"--press");
        const bool dialect = Is(option, L"--dialect");
        if (!press && !dialect && !Is(option, L"--set")) {
            error = L"unknown option " + option;
            return std::nullopt;
        }
        if (press && command.kind != GaugeToolCommand::Kind::Render) {
            error = L"--press belongs to render";
            return std::nullopt;
        }
        // Reaching here, an option that is neither --press nor --dialect is --set, and check
        // accepts only --dialect.
        if (!press && !dialect && command.kind == GaugeToolCommand::Kind::Check) {
            error = L"--set belongs to render and eval";
            return std::nullopt;
        }
        if (next + 1 >= arguments.size()) {
            error = option + L" wants a value";
            return std::nullopt;
        }
        // next is moved onto the value, so the loop's own increment then steps to the following
        // option.
        const std::wstring& value = arguments[++next];
        if (dialect) {
            const std::optional<GaugeDialect> named = ParseGaugeDialect(value);
            if (!named) {
                error = L"--dialect wants fsx or default: " + value;
                return std::nullopt;
            }
            // A later --dialect replaces an earlier one, while presses and settings keep their
            // command-line order.
            command.dialect = *named;
        } else if (press) {
            GaugeToolButton button;
            if (!ParseButton(value, button)) {
                error = L"--press wants up, down, left or right: " + value;
                return std::nullopt;
            }
            command.presses.push_back(button);
        } else {
            GaugeToolSetting setting;
            if (!ParseSetting(value, setting, error)) return std::nullopt;
            command.settings.push_back(setting);
        }
    }
    return command;
}
