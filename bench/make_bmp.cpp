// Writes a BMP (40-byte header) of the given size for the benchmark. 24 bits: smooth
// gradients with a little grain, so that PCX run-length coding sees runs about as often
// as in a photograph. 8 bits (stored or RLE8): a 256-colour palette and an index
// picture of flat patches and short runs, as a drawing or a scan with few colours.
// The file is written by the tests' BMP writer (tests/support/bmp_writer.cpp, compiled in).
//
//   make_bmp WIDTH HEIGHT OUTPUT.bmp [24|8|rle8]
#include "bmp_writer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The colour index of a pixel of the 8-bit pictures, and the colour of an index (all 256
// colours differ).
uint8_t IndexAt(uint32_t x, uint32_t y) {
    if (((x / 64) + (y / 48)) % 3 == 0) return 7; // flat patches
    return static_cast<uint8_t>((x / 6 + y / 5 + (x * y) % 3) & 0xFF);
}

int WritePalette(int width, int height, bool rle, const char* path) {
    RgbImage picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t i = IndexAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            uint8_t* p = picture.At(x, y);
            p[0] = static_cast<uint8_t>(i * 3 + 40);
            p[1] = static_cast<uint8_t>(255 - i);
            p[2] = static_cast<uint8_t>(i * 7);
        }
    BmpLayout layout;
    layout.bpp = 8;
    layout.compression = rle ? 1 : 0;
    return WriteBmpFile(path, picture, layout) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT OUTPUT.bmp [24|8|rle8]\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    if (width <= 0 || height <= 0) return 2;
    const std::string form = argc == 5 ? argv[4] : "24";
    if (form == "8" || form == "rle8") return WritePalette(width, height, form == "rle8", argv[3]);
    if (form != "24") return 2;
    RgbImage picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    uint32_t seed = 12345;
    // Rows in the order the file holds them: the bottom row first.
    for (int row = 0; row < height; ++row) {
        const uint32_t y = static_cast<uint32_t>(row);
        for (int column = 0; column < width; ++column) {
            const uint32_t x = static_cast<uint32_t>(column);
            seed = seed * 1664525u + 1013904223u;
            const uint32_t grain = (seed >> 24) & 7;          // a little noise on every pixel
            const bool flat = ((x / 64) + (y / 48)) % 3 == 0; // some flat patches
            uint8_t* p = picture.At(column, height - 1 - row);
            p[2] = static_cast<uint8_t>(flat ? 200 : (y * 255 / height) ^ grain); // blue
            p[1] = static_cast<uint8_t>(flat ? 120 : (x * 255 / width) ^ grain);  // green
            p[0] = static_cast<uint8_t>(flat ? 40 : ((x + y) / 16) ^ grain);      // red
        }
    }
    return WriteBmpFile(argv[3], picture) ? 0 : 1;
}
