// The one picture layout the gauge engine exchanges with GDI: 32 bits per pixel, top-down rows,
// so a row of the section is a row of our own pixels.
#pragma once

#include <windows.h>

inline BITMAPINFO TopDownPixelFormat(LONG width, LONG height) {
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    return format;
}
