/*
 * Matches already split arguments against a fixed table of flag options and against -c/--config,
 * the one option that takes a value. MatchCommandLineOptions skips the executable, sets each
 * matched flag through the table's member pointer, and reads a config value with ReadConfigIndex.
 * Any argument that fits nothing is recorded as the unknown index, and a later one overwrites an
 * earlier one.
 */
#include "installer/command_options.h"

#include "support/ascii_case.h"

namespace {

using Flag = bool CommandLineOptions::*;

struct OptionEntry {
    const wchar_t* text;
    Flag flag;
};

// Matched in this order; each argument sets the flag of the first entry it equals.
const OptionEntry kOptionTable[] = {
    {L"-i", &CommandLineOptions::install},    {L"--install", &CommandLineOptions::install},
    {L"-u", &CommandLineOptions::uninstall},  {L"--uninstall", &CommandLineOptions::uninstall},
    {L"-r", &CommandLineOptions::run},        {L"--run", &CommandLineOptions::run},
    {L"-q", &CommandLineOptions::quit},       {L"--quit", &CommandLineOptions::quit},
    {L"-p", &CommandLineOptions::plugin},     {L"--plugin", &CommandLineOptions::plugin},
    {L"-s", &CommandLineOptions::silent},     {L"--silent", &CommandLineOptions::silent},
    {L"-f", &CommandLineOptions::force},      {L"--force", &CommandLineOptions::force},
    {L"-h", &CommandLineOptions::help},       {L"--help", &CommandLineOptions::help},
};

bool IsConfigOption(std::wstring_view argument) {
    return EqualsIgnoreAsciiCase(argument, std::wstring_view(L"-c")) ||
           EqualsIgnoreAsciiCase(argument, std::wstring_view(L"--config"));
}

// Decimal digits only, no sign, at most kMaxConfigIndex.
bool ReadConfigIndex(std::wstring_view text, uint32_t& index) {
    // Four or more characters can never be at most 255, and the cap also keeps value far from
    // overflowing in the loop; leading zeros still pass, so "007" reads as 7.
    if (text.empty() || text.size() > 3) return false;
    uint32_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + static_cast<uint32_t>(c - L'0');
    }
    if (value > kMaxConfigIndex) return false;
    // Written only on success, so a rejected value leaves configIndex as it was.
    index = value;
    return true;
}

}  // namespace

CommandLineOptions MatchCommandLineOptions(std::vector<std::wstring> arguments) {
    CommandLineOptions options;
    options.argumentCount = static_cast<int32_t>(arguments.size());
    options.arguments = std::move(arguments);
    for (int32_t index = 1; index < options.argumentCount; ++index) {
        const std::wstring_view argument = options.arguments[static_cast<size_t>(index)];
        if (IsConfigOption(argument)) {
            // -c as the last argument has no value to read, so the option itself is reported.
            if (index + 1 >= options.argumentCount) {
                options.unknownIndex = index;
            } else if (!ReadConfigIndex(options.arguments[static_cast<size_t>(++index)], options.configIndex)) {
                // The ++index above has already moved onto the value, so a bad value such as "abc"
                // or "300" is reported, and it is not matched again as an option.
                options.unknownIndex = index;
            }
            continue;
        }
        bool matched = false;
        for (const OptionEntry& entry : kOptionTable) {
            if (EqualsIgnoreAsciiCase(argument, std::wstring_view(entry.text))) {
                // Repeating an option only sets the same flag again.
                options.*entry.flag = true;
                matched = true;
                break;
            }
        }
        if (!matched) options.unknownIndex = index;
    }
    return options;
}
