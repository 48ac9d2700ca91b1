// Writes a plain 24-bit BMP (40-byte header) of the given size for the benchmark:
// smooth gradients with a little grain, so that PCX run-length coding sees runs
// about as often as in a photograph. The file is written by the tests' BMP writer
// (tests/support/bmp_writer.cpp, compiled in).
//
//   make_bmp WIDTH HEIGHT OUTPUT.bmp
#include "bmp_writer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    if (width <= 0 || height <= 0) return 2;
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
