// Reading a PNG file's pixels with the system's imaging component, for comparing frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgr;  // top-down rows of blue, green, red; no padding
};

// False when the file cannot be read as an image.
bool ReadPngPixels(const std::wstring& path, PngPixels& pixels);
