/*
 * Turns a gauge image, stored bottom row first, into a top-down copy and passes that copy to the
 * PNG writer with COM initialised on the calling thread for the duration of the write.
 */
#include "emulator/display/display_png.h"

#include <objbase.h>

#include <algorithm>

#include "emulator/display/emulated_displays.h"
#include "gauge_tool/png_file.h"

HRESULT WriteGaugeImagePng(const std::wstring& path, const std::vector<uint8_t>& image) {
    if (image.size() != kGaugeImageBytes) return E_INVALIDARG;
    constexpr size_t kRowBytes = kGaugeImageWidth * 3;
    // The encoder takes rows top-down.
    std::vector<uint8_t> topDown(image.size());
    for (size_t row = 0; row < kGaugeImageHeight; ++row) {
        // Output row 0 takes the last stored row: with a height of 240, output row 0 copies stored
        // row 239 and output row 239 copies stored row 0.
        const size_t from = (kGaugeImageHeight - 1 - row) * kRowBytes;
        std::copy(image.begin() + static_cast<std::ptrdiff_t>(from),
                  image.begin() + static_cast<std::ptrdiff_t>(from + kRowBytes),
                  topDown.begin() + static_cast<std::ptrdiff_t>(row * kRowBytes));
    }
    // The imaging component needs COM on this thread; a thread already in COM keeps its mode.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const HRESULT result = WritePngFile(path, static_cast<int>(kGaugeImageWidth), static_cast<int>(kGaugeImageHeight),
                                        topDown.data(), static_cast<int>(kRowBytes));
    // Only a successful CoInitializeEx (S_OK or S_FALSE) is balanced here; a thread already in
    // another apartment mode gets a failure code and its COM state is left as it was.
    if (SUCCEEDED(com)) CoUninitialize();
    return result;
}
