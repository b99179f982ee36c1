// Writing a frame to a PNG file with the system's imaging component.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Rows of 24-bit blue-green-red pixels, top-down, stride bytes apart. S_OK when the whole file
// was written; on failure, whatever the path held stays as it was.
HRESULT WritePngFile(const std::wstring& path, int width, int height, const uint8_t* pixels, int stride);
