// The parts of the BMP reader that both readers share: the whole-picture loader and
// the reader that hands rows to the PCX writer as it goes. Both check a file with the
// same function, so a file is refused for the same reason whichever reads it.
#pragma once

#include "platform/file.h"

#include "engine/reason.h"

#include <FreeImage.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bmpfile {

inline constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
// Who decodes the pixels: stored lines copied as they are, bit fields scaled to 8
// bits a channel, or run-length codes.
enum class Decoder { Lines, BitFields, Rle };
// What becomes of the fourth byte of 32-bit pixels.
enum class Alpha {
    Keep,          // not a 32-bit picture
    OpaqueIfClear, // alpha, unless every pixel has 0 there (a plain padding byte)
    Opaque,        // padding: no alpha mask
};

// What the headers of a BMP file say, once checked.
struct BmpFacts {
    uint64_t fileSize = 0;
    uint64_t dataOffset = 0;
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = kRgb;
    std::array<uint32_t, 4> masks{}; // red, green, blue, alpha
    uint64_t paletteOffset = 0;
    int paletteEntryBytes = 4;
    int paletteEntries = 0;
    uint64_t stride = 0; // bytes of one stored line of uncompressed pixels
    Decoder decoder = Decoder::Lines;
    Alpha alpha = Alpha::Keep;
};

inline uint32_t Get16(const uint8_t* p) {
    return p[0] | uint32_t{p[1]} << 8;
}
inline uint32_t Get32(const uint8_t* p) {
    return Get16(p) | Get16(p + 2) << 16;
}

// One bit-field channel of n bits, scaled to 8 bits as round(v × 255 / (2^n − 1)),
// for any n from 1 to 32 (in 64 bits, as v × 255 needs 40). Channels of up to 16
// bits look their values up in a table.
class Channel {
  public:
    explicit Channel(uint32_t mask) : mask_(mask) {
        if (mask == 0) return;
        shift_ = std::countr_zero(mask);
        top_ = (uint64_t{1} << std::popcount(mask)) - 1;
        if (top_ <= 0xFFFF) {
            table_.resize(top_ + 1);
            for (uint64_t v = 0; v <= top_; ++v)
                table_[v] = Scale(v);
        }
    }
    // An absent channel reads as full (an opaque alpha).
    uint8_t Value(uint32_t pixel) const {
        if (top_ == 0) return 0xFF;
        const uint32_t v = (pixel & mask_) >> shift_;
        return v < table_.size() ? table_[v] : Scale(v);
    }

  private:
    // Rounds half up; 2^n − 1 is odd, so no value lies exactly half way.
    uint8_t Scale(uint64_t v) const { return static_cast<uint8_t>((v * 255 + top_ / 2) / top_); }

    uint32_t mask_ = 0;
    int shift_ = 0;
    uint64_t top_ = 0; // 2^n − 1
    std::vector<uint8_t> table_;
};

// Reads exactly size bytes at offset: kTruncated at the end of the file, the
// system's reason on an error.
Reason ReadAt(const File& fd, void* buffer, size_t size, uint64_t offset);
// Opens the file and reads its headers; Reason::kNone when it is a BMP the reader
// takes, else the reason LoadBmp gives.
Reason Open(const std::string& path, File& file, BmpFacts& f);
// The palette as stored in the file, in 2^bpp entries (those the file leaves out
// are black).
Reason LoadPalette(const File& fd, const BmpFacts& f, std::vector<RGBQUAD>& palette);
// Decodes RLE8 or RLE4 pixels into f.height lines of pitch bytes at bits, bottom line
// first (as FreeImage keeps them), 8 or 4 bits of colour index a pixel. Pixels a run
// leaves out keep colour 0.
Reason DecodeRleLines(const File& fd, const BmpFacts& f, uint8_t* bits, size_t pitch);

} // namespace bmpfile
