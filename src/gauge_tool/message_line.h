// The tool's messages are read line by line by people and scripts, and they quote text from gauge
// files and command lines, where a token may carry a line break or another control character.
#pragma once

#include <string>
#include <string_view>

// The text with every control character written out ("\n", "\r", "\t", "\xNN"; the line and
// paragraph separators as "\u2028", "\u2029"), so that it stays on one line. Other characters,
// backslashes included, are kept as they are: paths stay as written.
std::wstring EscapeControlCharacters(std::wstring_view text);
