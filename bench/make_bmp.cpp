// Writes a BMP (40-byte header) of the given size for the benchmark. 24 bits: smooth
// gradients with a little grain, so that PCX run-length coding sees runs about as often
// as in a photograph. 8 bits (stored or RLE8): a 256-colour palette and an index
// picture of flat patches and short runs, as a drawing or a scan with few colours.
//
//   make_bmp WIDTH HEIGHT OUTPUT.bmp [24|8|rle8]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The colour index of a pixel of the 8-bit pictures.
uint8_t IndexAt(uint32_t x, uint32_t y) {
    if (((x / 64) + (y / 48)) % 3 == 0) return 7; // flat patches
    return static_cast<uint8_t>((x / 6 + y / 5 + (x * y) % 3) & 0xFF);
}

int WritePalette(uint32_t width, uint32_t height, bool rle, const char* path) {
    const uint32_t rowBytes = (width + 3) & ~3u;
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t row = height - 1 - y; // bottom line first
        if (!rle) {
            for (uint32_t x = 0; x < rowBytes; ++x)
                pixels.push_back(x < width ? IndexAt(x, row) : 0);
            continue;
        }
        for (uint32_t x = 0; x < width;) {
            const uint8_t v = IndexAt(x, row);
            uint32_t n = 1;
            while (x + n < width && n < 255 && IndexAt(x + n, row) == v)
                ++n;
            pixels.push_back(static_cast<uint8_t>(n));
            pixels.push_back(v);
            x += n;
        }
        pixels.push_back(0); // end of line
        pixels.push_back(y + 1 == height ? 1 : 0);
    }
    if (rle) pixels.back() = 1; // end of bitmap
    const uint32_t offset = 54 + 256 * 4;
    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    Put32(header, offset + static_cast<uint32_t>(pixels.size()));
    Put32(header, 0);
    Put32(header, offset);
    Put32(header, 40);
    Put32(header, width);
    Put32(header, height);
    Put16(header, 1);
    Put16(header, 8);
    Put32(header, rle ? 1 : 0);
    Put32(header, static_cast<uint32_t>(pixels.size()));
    Put32(header, 2835);
    Put32(header, 2835);
    Put32(header, 256);
    Put32(header, 0);
    for (uint32_t i = 0; i < 256; ++i) { // blue, green, red, 0
        header.push_back(static_cast<uint8_t>(i * 7));
        header.push_back(static_cast<uint8_t>(255 - i));
        header.push_back(static_cast<uint8_t>(i * 3 + 40));
        header.push_back(0);
    }
    FILE* f = std::fopen(path, "wb");
    if (!f) return 1;
    std::fwrite(header.data(), 1, header.size(), f);
    std::fwrite(pixels.data(), 1, pixels.size(), f);
    return std::fclose(f) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT OUTPUT.bmp [24|8|rle8]\n", argv[0]);
        return 2;
    }
    const uint32_t width = static_cast<uint32_t>(std::atoi(argv[1]));
    const uint32_t height = static_cast<uint32_t>(std::atoi(argv[2]));
    if (width == 0 || height == 0) return 2;
    const std::string form = argc == 5 ? argv[4] : "24";
    if (form == "8" || form == "rle8") return WritePalette(width, height, form == "rle8", argv[3]);
    if (form != "24") return 2;
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    Put32(header, 54 + rowBytes * height);
    Put32(header, 0);
    Put32(header, 54);
    Put32(header, 40);
    Put32(header, width);
    Put32(header, height);
    Put16(header, 1);
    Put16(header, 24);
    Put32(header, 0);
    Put32(header, rowBytes * height);
    Put32(header, 2835);
    Put32(header, 2835);
    Put32(header, 0);
    Put32(header, 0);
    FILE* f = std::fopen(argv[3], "wb");
    if (!f) return 1;
    std::fwrite(header.data(), 1, header.size(), f);
    std::vector<uint8_t> row(rowBytes, 0);
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t grain = (seed >> 24) & 7;          // a little noise on every pixel
            const bool flat = ((x / 64) + (y / 48)) % 3 == 0; // some flat patches
            row[x * 3 + 0] = static_cast<uint8_t>(flat ? 200 : (y * 255 / height) ^ grain);
            row[x * 3 + 1] = static_cast<uint8_t>(flat ? 120 : (x * 255 / width) ^ grain);
            row[x * 3 + 2] = static_cast<uint8_t>(flat ? 40 : ((x + y) / 16) ^ grain);
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
