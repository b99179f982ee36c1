/*
 * Encodes a top-down 24-bit BGR buffer as a one-frame PNG through the Windows Imaging Component.
 * Encode returns the first failing HRESULT. WritePngFile encodes into a sibling ".partial" file
 * and moves it over the target only after both commits succeed.
 */
#include "gauge_tool/png_file.h"

#include <wincodec.h>
#include <wrl/client.h>

namespace {

using Microsoft::WRL::ComPtr;

HRESULT Encode(const std::wstring& path, int width, int height, const uint8_t* pixels, int stride) {
    ComPtr<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory.GetAddressOf()));
    if (FAILED(hr)) return hr;
    ComPtr<IWICStream> stream;
    if (FAILED(hr = factory->CreateStream(&stream))) return hr;
    if (FAILED(hr = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE))) return hr;
    ComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder))) return hr;
    if (FAILED(hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache))) return hr;
    ComPtr<IWICBitmapFrameEncode> frame;
    if (FAILED(hr = encoder->CreateNewFrame(&frame, nullptr))) return hr;
    if (FAILED(hr = frame->Initialize(nullptr))) return hr;
    if (FAILED(hr = frame->SetSize(UINT(width), UINT(height)))) return hr;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (FAILED(hr = frame->SetPixelFormat(&format))) return hr;
    // SetPixelFormat may answer with a different format; the buffer is laid out only as 24bpp BGR,
    // so any other answer is refused rather than written with wrong colours.
    if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    // The buffer size is stride times the row count; the const_cast only fits the interface's
    // signature.
    if (FAILED(hr = frame->WritePixels(UINT(height), UINT(stride), UINT(stride) * UINT(height),
                                       const_cast<BYTE*>(pixels)))) {
        return hr;
    }
    if (FAILED(hr = frame->Commit())) return hr;
    // The frame must be committed before the encoder; only then is the stream a complete PNG.
    return encoder->Commit();
}

}  // namespace

HRESULT WritePngFile(const std::wstring& path, int width, int height, const uint8_t* pixels, int stride) {
    // Written beside the target first, so a failure never leaves a broken or emptied file there.
    const std::wstring partial = path + L".partial";
    HRESULT hr = Encode(partial, width, height, pixels, stride);
    // The move runs only after Encode has returned, so its stream is already released; a failed
    // move yields its Win32 error as the result.
    if (SUCCEEDED(hr) && !MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        hr = HRESULT_FROM_WIN32(GetLastError());
    }
    // Any failure, whether in encoding or in the move, removes the partial file and leaves the
    // target untouched.
    if (FAILED(hr)) DeleteFileW(partial.c_str());
    return hr;
}
