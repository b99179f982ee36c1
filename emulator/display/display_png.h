// A gauge panel's image as a PNG file a person can look at.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The image as the panel receives it (320x240, blue-green-red, bottom row first) written as a
// PNG file. E_INVALIDARG for an image of another size.
HRESULT WriteGaugeImagePng(const std::wstring& path, const std::vector<uint8_t>& image);
