// Fuzz input as wide text: each byte is one character, and 0xFF followed by two bytes is the
// character they make, so the fuzzer reaches characters beyond Latin-1 too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::wstring DecodeFuzzText(const uint8_t* data, size_t size) {
    std::wstring text;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            text += static_cast<wchar_t>(data[i + 1] | (data[i + 2] << 8));
            i += 2;
        } else {
            text += static_cast<wchar_t>(data[i]);
        }
    }
    return text;
}
