/*
 * Decodes the first frame of an image file through the Windows Imaging Component into a packed
 * 24-bit blue, green, red buffer. The factory opens a decoder, frame 0 goes through a format
 * converter, and the converter's size and pixels fill the caller's PngPixels. Any failing call
 * returns false; `pixels` is written only once the size is known.
 */
#include "tests/tool/png_pixels.h"

#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

namespace {

using Microsoft::WRL::ComPtr;

}  // namespace

bool ReadPngPixels(const std::wstring& path, PngPixels& pixels) {
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.GetAddressOf())))) {
        return false;
    }
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  &decoder))) {
        return false;
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    // Converting every source format to 24bppBGR gives each image three bytes per pixel, so frames
    // from any file compare byte for byte.
    if (FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height))) {
        return false;
    }
    pixels.width = int(width);
    pixels.height = int(height);
    // The stride is width * 3 with no row padding; a 5x2 image needs 30 bytes. The null rectangle
    // passed to CopyPixels copies the whole frame.
    pixels.bgr.assign(size_t(width) * size_t(height) * 3, 0);
    return SUCCEEDED(converter->CopyPixels(nullptr, width * 3, UINT(pixels.bgr.size()), pixels.bgr.data()));
}
