// The process's command line, split by the system's rules and matched against the option table.
#pragma once

#include "installer/command_options.h"

// Splits GetCommandLineW with CommandLineToArgvW; when splitting fails the result has no
// arguments and every flag is clear.
CommandLineOptions ParseCommandLine();
// The same for a command line given as text.
CommandLineOptions ParseCommandLine(const wchar_t* commandLine);
