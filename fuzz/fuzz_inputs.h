// What the expression fuzz targets share: their input as wide text, and simulator values for
// the variables a text registered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gauge/gauge_variables.h"

// Each byte is one character, and 0xFF followed by two bytes is the character they make, so the
// fuzzer reaches characters beyond Latin-1 too.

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

// Values from the simulator for every registered variable, odd ones among them, made current.
inline void ReceiveOddSimulatorValues(GaugeVariables& variables) {
    std::vector<float> block(static_cast<size_t>(variables.Count()));
    const float odd[] = {1.5f, -360.5f, 1e10f, -0.0f, 3.0e38f, 1.0f / 0.0f, 0.0f / 0.0f, 7.0f};
    for (size_t i = 0; i < block.size(); ++i) block[i] = odd[i % (sizeof odd / sizeof odd[0])];
    variables.ReceiveValues(block.data(), block.size() * sizeof(float));
    variables.CopyReceivedToWorking();
}
