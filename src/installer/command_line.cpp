/*
 * Splits a command line by the system's rules and passes the pieces to the option matcher as owned
 * strings.
 */
#include "installer/command_line.h"

#include <windows.h>
#include <shellapi.h>

CommandLineOptions ParseCommandLine(const wchar_t* commandLine) {
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(commandLine, &count);
    if (!split) return CommandLineOptions{};
    // Copied before LocalFree, which releases the array and the strings it points to.
    std::vector<std::wstring> arguments(split, split + count);
    LocalFree(split);
    return MatchCommandLineOptions(std::move(arguments));
}

CommandLineOptions ParseCommandLine() { return ParseCommandLine(GetCommandLineW()); }
