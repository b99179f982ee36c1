/*
 * Works out a gauge face's size and, for a face in the simulator's dialect that is larger than the
 * frame, a smaller rectangle that keeps its shape. ShrinkFace then fills that rectangle by
 * averaging blocks of the face's pixels.
 */
#include "gauge/gauge_face.h"

#include <algorithm>
#include <cmath>

std::pair<int64_t, int64_t> GaugeFaceSize(const GaugeDocument& document) {
    // An explicit large size wins if either side is non-zero, even when the other is zero.
    if (document.largeWidth != 0 || document.largeHeight != 0) return {document.largeWidth, document.largeHeight};
    if (document.background.loaded) return {document.background.Width(), document.background.Height()};
    return {document.canvasWidth, document.canvasHeight};
}

std::optional<PixelRect> ShrunkFaceRect(const GaugeDocument& document) {
    if (document.dialect != GaugeDialect::Fsx) return std::nullopt;
    const auto [width, height] = GaugeFaceSize(document);
    // Faces that already fit, or have no area, keep their size.
    if (width <= 0 || height <= 0 || (width <= kGaugeFrameWidth && height <= kGaugeFrameHeight)) return std::nullopt;
    // The smaller ratio fits both sides: a face twice the frame's width and as tall as the frame
    // gets 0.5.
    const double scale = std::min(double(kGaugeFrameWidth) / double(width), double(kGaugeFrameHeight) / double(height));
    // Rounding may reach zero for a very thin face, so each side is kept between one pixel and the
    // frame's size.
    const int shrunkWidth = std::clamp(int(std::lround(double(width) * scale)), 1, kGaugeFrameWidth);
    const int shrunkHeight = std::clamp(int(std::lround(double(height) * scale)), 1, kGaugeFrameHeight);
    // Placed against the right edge and centred vertically, as GaugeFrameOrigin places an unshrunk
    // face.
    const int left = kGaugeFrameWidth - shrunkWidth;
    const int top = (kGaugeFrameHeight - shrunkHeight) / 2;
    return PixelRect{left, top, left + shrunkWidth, top + shrunkHeight};
}

void ShrinkFace(PixelImage& frame, const PixelRect& rect, const PixelImage& face, int64_t faceWidth, int64_t faceHeight) {
    const int64_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || faceWidth <= 0 || faceHeight <= 0) return;
    for (int64_t j = 0; j < height; ++j) {
        const int64_t y = rect.top + j;
        if (y < 0 || y >= frame.height) continue;
        // Target row j averages face rows from j*faceHeight/height up to, but not including,
        // (j+1)*faceHeight/height, at least one: 400 rows into 100 gives row 3 the face rows 12 to
        // 15.
        const int64_t fromY = j * faceHeight / height;
        const int64_t toY = std::max(fromY + 1, (j + 1) * faceHeight / height);
        for (int64_t i = 0; i < width; ++i) {
            const int64_t x = rect.left + i;
            // Target pixels outside the frame are skipped.
            if (x < 0 || x >= frame.width) continue;
            const int64_t fromX = i * faceWidth / width;
            const int64_t toX = std::max(fromX + 1, (i + 1) * faceWidth / width);
            uint64_t red = 0, green = 0, blue = 0;
            // The loops stop at the face image's own edges.
            for (int64_t v = fromY; v < std::min<int64_t>(toY, face.height); ++v) {
                const uint32_t* row = face.pixels.data() + size_t(v) * size_t(face.width);
                for (int64_t u = fromX; u < std::min<int64_t>(toX, face.width); ++u) {
                    red += (row[u] >> 16) & 0xFF;
                    green += (row[u] >> 8) & 0xFF;
                    blue += row[u] & 0xFF;
                }
            }
            // Adding half the count rounds each average to the nearest value; the top byte of the
            // result is zero.
            const uint64_t count = uint64_t(toX - fromX) * uint64_t(toY - fromY);
            frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)] =
                uint32_t(((red + count / 2) / count) << 16 | ((green + count / 2) / count) << 8 | ((blue + count / 2) / count));
        }
    }
}
