// Gauge images through the platform's image loader.
#include "gauge/gauge_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A 24-bit bottom-up BMP of the given top-down rows of 0x00RRGGBB pixels.
void WriteBmp(const fs::path& path, int width, const std::vector<uint32_t>& topDown) {
    // The row count is the pixel count over the width: 4 pixels at width 2 give 2 rows.
    const int height = int(topDown.size()) / width;
    // Each row of 3-byte pixels is padded up to a multiple of 4 bytes, as BMP needs: width 2 gives
    // 6 bytes, rounded up to 8.
    const int stride = (width * 3 + 3) & ~3;
    // The file holds 54 header bytes (the 14-byte file header and the 40-byte info header), then
    // the rows: 54 + 8 × 2 = 70 bytes here. Fields that are not set stay zero, which means no
    // compression.
    std::vector<uint8_t> file(54 + size_t(stride) * size_t(height), 0);
    // Writes v little-endian, low byte first.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < height; ++y) {
        // A positive height means rows are stored bottom-up, so the top row, y = 0, goes last in
        // the file.
        const size_t row = 54 + size_t(height - 1 - y) * size_t(stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = topDown[size_t(y * width + x)];
            // Pixels are stored blue, green, red, because the low byte of 0x00RRGGBB is blue.
            file[row + size_t(x) * 3 + 0] = uint8_t(p);
            file[row + size_t(x) * 3 + 1] = uint8_t(p >> 8);
            file[row + size_t(x) * 3 + 2] = uint8_t(p >> 16);
        }
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

}  // namespace

TEST(GaugeImage, LoadsTopDownPixelsOnceAndKeepsAxisAndAlpha) {
    const fs::path folder = fs::temp_directory_path() / "nuvik-gauge-image";
    fs::create_directories(folder);
    const fs::path file = folder / "two-by-two.bmp";
    WriteBmp(file, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x010101});

    CGaugeImage image;
    ASSERT_TRUE(LoadGaugeImage(image, file.wstring(), 1.5f, 2.5f, true));
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Height(), 2);
    ASSERT_EQ(image.pixels.pixels.size(), 4u);
    // Only the low 24 bits are compared, so the loader's top byte does not matter. Red at index 0
    // shows the bottom-up file came back top-down.
    EXPECT_EQ(image.pixels.pixels[0] & 0xFFFFFF, 0xFF0000u);  // top-left stays top-left
    EXPECT_EQ(image.pixels.pixels[3] & 0xFFFFFF, 0x010101u);
    EXPECT_FLOAT_EQ(image.axisY, 2.5f);
    EXPECT_TRUE(image.alpha);

    // A second load into an image already loaded returns false and keeps the axis values from the
    // first load.
    EXPECT_FALSE(LoadGaugeImage(image, file.wstring(), 9, 9, false));  // already loaded: unchanged
    EXPECT_FLOAT_EQ(image.axisX, 1.5f);

    CGaugeImage missing;
    EXPECT_FALSE(LoadGaugeImage(missing, (folder / "missing.bmp").wstring(), 1, 1, false));
    EXPECT_FALSE(missing.loaded);
    EXPECT_EQ(missing.Width(), 0);
    fs::remove_all(folder);
}
