/*
 * Loads a bitmap file with the platform loader, copies its pixels into a 32-bit top-down
 * PixelImage with GetDIBits, and passes them with the axis and alpha flag to the image's Keep.
 */
#include "gauge/gauge_image.h"

#include <windows.h>

#include <utility>

#include "gauge/gdi_pixel_format.h"

bool LoadGaugeImage(CGaugeImage& image, const std::wstring& path, float axisX, float axisY, bool alpha) {
    // An image already holding pixels keeps them.
    if (image.loaded) return false;
    HBITMAP loaded = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!loaded) return false;

    BITMAP description = {};
    bool copied = false;
    PixelImage pixels;
    if (GetObjectW(loaded, sizeof description, &description) && description.bmWidth > 0 && description.bmHeight > 0) {
        // 32 bits per pixel, top-down rows, 3200 pixels per metre: the section the gauge draws from.
        BITMAPINFO header = TopDownPixelFormat(description.bmWidth, description.bmHeight);
        header.bmiHeader.biXPelsPerMeter = 3200;
        header.bmiHeader.biYPelsPerMeter = 3200;
        pixels.width = description.bmWidth;
        pixels.height = description.bmHeight;
        pixels.pixels.resize(size_t(pixels.width) * size_t(pixels.height));
        HDC screen = GetDC(nullptr);
        // GetDIBits returns the number of rows copied; a partial copy counts as failure.
        copied = GetDIBits(screen, loaded, 0, UINT(pixels.height), pixels.pixels.data(), &header, DIB_RGB_COLORS) ==
                 pixels.height;
        ReleaseDC(nullptr, screen);
    }
    // The loaded bitmap handle is freed on every path past the load, whether the copy worked or
    // not.
    DeleteObject(loaded);
    if (!copied) return false;

    image.Keep(std::move(pixels), axisX, axisY, alpha);
    return true;
}
