// The option table and its matching rules, over an already split command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CommandLineOptions {
    std::vector<std::wstring> arguments;  // element 0 is the executable file
    int32_t argumentCount = 0;
    bool install = false;
    bool run = false;
    bool uninstall = false;
    bool plugin = false;
    bool quit = false;
    bool help = false;
    int32_t unknownIndex = 0;  // last argument that matched no option; 0 = none
    bool force = false;
    bool silent = false;
    // -c N / --config N: the section of SimConnect.cfg that the run connects through (a simulator
    // on another PC); 0 when absent.
    uint32_t configIndex = 0;
};

// Highest configuration index -c accepts.
inline constexpr uint32_t kMaxConfigIndex = 255;

// Matches arguments 1 .. count-1 against the option table: whole strings, ASCII letters folded,
// the first equal entry sets its flag; an argument equal to none becomes the unknown index.
// -c and --config take the next argument as the configuration index: decimal digits, at most
// kMaxConfigIndex; a value that is not one (or a missing value) becomes the unknown index.
CommandLineOptions MatchCommandLineOptions(std::vector<std::wstring> arguments);
