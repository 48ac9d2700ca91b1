/*
 * Builds BMP files in memory for tests. Encode first rejects any combination of header size, bit
 * depth and compression it cannot write and returns an empty string for it. It then picks a
 * palette or channel masks, encodes the pixel rows as raw, RLE8, RLE4 or packed words, and writes
 * the information header, masks, palette and gap. Last it prefixes the 14-byte file header, whose
 * sizes depend on everything before it. HandmadeBmp and PatchedBmp give raw bytes that tests can
 * bend into malformed files, and the two picture makers supply pixels to encode.
 */
#include "bmp_writer.h"

#include <bit>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Little-endian, low byte first: 0x1234 becomes 0x34 0x12; bits above 16 are dropped.
void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// 0x11223344 comes out as 44 33 22 11.
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Overwrites four bytes in place, so the string must already reach at + 4; used for fields known
// only after the rest is laid out.
void Set32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An 8-bit channel value placed in the bits of a mask.
uint32_t PackChannel(uint8_t value, uint32_t mask) {
    // A zero mask means the channel is absent from the pixel word.
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    // The value is narrowed or widened to the mask's width, then shifted into place: mask 0x7C00
    // has shift 10 and 5 bits, so 200 becomes 200 >> 3 = 25, giving 0x6400.
    uint32_t v = bits <= 8 ? value >> (8 - bits) : (uint32_t{value} << (bits - 8));
    return (v << shift) & mask;
}

// colours gives the file order of the entries; index maps a colour back to its slot.
struct Palette {
    std::vector<std::array<uint8_t, 3>> colours; // red, green, blue
    std::map<std::array<uint8_t, 3>, int> index;
};

// Slots follow the order in which colours are first met, scanning rows from the top; more distinct
// colours than entries makes it fail.
bool BuildPalette(const RgbImage& picture, int entries, Palette& palette) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.At(x, y);
            std::array<uint8_t, 3> c{p[0], p[1], p[2]};
            if (palette.index.count(c)) continue;
            if (static_cast<int>(palette.colours.size()) == entries) return false;
            palette.index[c] = static_cast<int>(palette.colours.size());
            palette.colours.push_back(c);
        }
    // Unused slots get filler colours computed from the slot number, so the whole palette of
    // entries is written.
    for (int i = static_cast<int>(palette.colours.size()); i < entries; ++i)
        palette.colours.push_back({static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 91 + 7),
                                   static_cast<uint8_t>(i * 53 + 11)});
    return true;
}

// RLE8 for one line of palette indices.
void EncodeRle8Line(const std::vector<int>& line, bool delta, std::string& out) {
    size_t n = line.size();
    size_t i = 0;
    // Length of the run of equal indices starting at at, capped at 255 because a count is one
    // byte.
    auto runAt = [&](size_t at) {
        size_t r = 1;
        while (at + r < n && r < 255 && line[at + r] == line[at])
            ++r;
        return r;
    };
    while (i < n) {
        size_t r = runAt(i);
        // With delta on, a run of three or more index-0 pixels is not painted but skipped by the
        // escape 0, 2 with dx = r and dy = 0.
        if (delta && line[i] == 0 && r >= 3) {
            out += '\0';
            out += '\2';
            out += static_cast<char>(r);
            out += '\0';
            i += r;
        } else if (r >= 2) {
            out += static_cast<char>(r);
            out += static_cast<char>(line[i]);
            i += r;
        } else {
            // Collects pixels up to the next run of two or more, at most 255.
            size_t j = i;
            while (j < n && j - i < 255 && runAt(j) < 2)
                ++j;
            size_t len = j - i;
            // Absolute mode needs three or more pixels, since counts 0, 1 and 2 after a zero are
            // escapes; an odd count is padded to a 16-bit boundary, so five pixels take 0, 5, five
            // indices and one zero.
            if (len >= 3) {
                out += '\0';
                out += static_cast<char>(len);
                for (size_t k = i; k < j; ++k)
                    out += static_cast<char>(line[k]);
                if (len & 1) out += '\0';
            } else {
                for (size_t k = i; k < j; ++k) {
                    out += '\1';
                    out += static_cast<char>(line[k]);
                }
            }
            i = j;
        }
    }
}

// RLE4 for one line: encoded runs repeat a pair of indices, absolute runs pack nibbles.
void EncodeRle4Line(const std::vector<int>& line, std::string& out) {
    size_t n = line.size();
    // Counts pixels that repeat the alternating pair at at, at + 1: indices 3 5 3 5 3 give 5, sent
    // as count 5 and byte 0x35; every r is at least 2 when a next pixel exists.
    auto runAt = [&](size_t at) {
        size_t r = 1;
        while (at + r < n && r < 255 && line[at + r] == line[at + (r & 1)])
            ++r;
        return r;
    };
    size_t i = 0;
    while (i < n) {
        size_t r = runAt(i);
        // A run of exactly two counts only when both pixels are equal; a mixed pair goes to
        // absolute mode.
        if (r >= 3 || (r == 2 && line[i] == line[i + 1])) {
            int second = r > 1 ? line[i + 1] : 0;
            out += static_cast<char>(r);
            out += static_cast<char>((line[i] << 4) | second);
            i += r;
        } else {
            size_t j = i;
            while (j < n && j - i < 255 && runAt(j) < 3)
                ++j;
            size_t len = j - i;
            // Nibbles are packed two to a byte, high first, a missing last low nibble is 0, and
            // the byte count is padded to even: five pixels take 0, 5, three bytes and a zero.
            if (len >= 3) {
                out += '\0';
                out += static_cast<char>(len);
                size_t bytes = (len + 1) / 2;
                for (size_t b = 0; b < bytes; ++b) {
                    int hi = line[i + 2 * b];
                    int lo = i + 2 * b + 1 < j ? line[i + 2 * b + 1] : 0;
                    out += static_cast<char>((hi << 4) | lo);
                }
                if (bytes & 1) out += '\0';
            } else {
                for (size_t k = i; k < j; ++k) {
                    out += '\1';
                    out += static_cast<char>(line[k] << 4);
                }
            }
            i = j;
        }
    }
}

// The Windows header sizes that get masks, a colour space tag and zero filling below.
bool IsWindowsHeader(int size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// The file for a picture, or (words given) for 16- or 32-bit pixel words.
std::string Encode(const RgbImage& picture, const BmpLayout& layout,
                   const std::vector<uint32_t>* words) {
    const int w = picture.width, h = picture.height, bpp = layout.bpp;
    const int hs = layout.headerSize;
    const bool os2v1 = hs == 12;
    const bool paletted = bpp <= 8;
    if (w <= 0 || h <= 0) return {};
    // Accepted sizes are 12, the Windows sizes, and 16 to 64; 100, for one, yields an empty
    // string.
    if (!os2v1 && !IsWindowsHeader(hs) && (hs < 16 || hs > 64)) return {};
    // The 12-byte header has no top-down rows, no 16- or 32-bit depths and no compression.
    if (os2v1 && (layout.topDown || bpp == 16 || bpp == 32 || layout.compression != 0)) return {};
    const bool rle = layout.compression == 1 || layout.compression == 2;
    // RLE8 needs 8 bits, RLE4 needs 4, and both only bottom-up.
    if (rle && (layout.topDown || bpp != (layout.compression == 1 ? 8 : 4))) return {};
    // Compression 3 and 6 take masks for direct-colour pixels, the latter with an alpha mask.
    const bool fields = layout.compression == 3 || layout.compression == 6;
    if (fields && bpp != 16 && bpp != 32) return {};

    // Colours: palette, or masks of direct-colour pixels.
    Palette palette;
    int entries = 0;
    if (paletted) {
        // With no count given the palette has 1 << bpp entries, 16 for 4 bits.
        entries = layout.paletteEntries ? layout.paletteEntries : 1 << bpp;
        // Without a colour count in the header the whole palette is written.
        if (os2v1 || hs < 36) entries = 1 << bpp;
        // A picture with more colours than entries cannot be encoded.
        if (!BuildPalette(picture, entries, palette)) return {};
    }
    std::array<uint32_t, 4> masks = layout.masks;
    // Defaults apply only when all three colour masks are zero; an alpha mask alone does not
    // count.
    const bool defaultMasks = masks[0] == 0 && masks[1] == 0 && masks[2] == 0;
    if (bpp == 16 && defaultMasks) masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (bpp == 32 && defaultMasks) masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

    // Pixel data, bottom line first unless top-down.
    const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    // Rows are padded to whole 4-byte words: 3 pixels at 24 bits are 72 bits, giving (72 + 31) /
    // 32 * 4 = 12 bytes.
    std::string data;
    for (int row = 0; row < h; ++row) {
        int y = layout.topDown ? row : h - 1 - row;
        if (paletted) {
            std::vector<int> line(w);
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = picture.At(x, y);
                // at() finds every colour, since BuildPalette saw the whole picture.
                line[x] = palette.index.at({p[0], p[1], p[2]});
            }
            if (layout.compression == 1) {
                EncodeRle8Line(line, layout.rleDelta, data);
            } else if (layout.compression == 2) {
                EncodeRle4Line(line, data);
            } else {
                // Indices are packed from the high bit: at 4 bits, pixel 1 has shift 8 - 4 - 4 =
                // 0, the low nibble; at 1 bit, pixel 0 has shift 7.
                std::string bytes(stride, '\0');
                for (int x = 0; x < w; ++x) {
                    size_t bit = static_cast<size_t>(x) * bpp;
                    int shift = 8 - bpp - static_cast<int>(bit % 8);
                    bytes[bit / 8] = static_cast<char>(bytes[bit / 8] | (line[x] << shift));
                }
                data += bytes;
            }
            if (rle && (row + 1 < h || layout.rleEndOfLineBeforeEnd)) data += std::string(2, '\0');
            continue;
        }
        std::string bytes;
        for (int x = 0; x < w; ++x) {
            if (words) {
                // Words are read in top-to-bottom picture order whatever the file's row order, and
                // go out unchanged apart from Put16 dropping bits above 16.
                const uint32_t v = (*words)[static_cast<size_t>(y) * w + x];
                if (bpp == 16)
                    Put16(bytes, v);
                else
                    Put32(bytes, v);
                continue;
            }
            const uint8_t* p = picture.At(x, y);
            // 24-bit pixels are stored blue, green, red.
            if (bpp == 24) {
                bytes += static_cast<char>(p[2]);
                bytes += static_cast<char>(p[1]);
                bytes += static_cast<char>(p[0]);
                continue;
            }
            uint32_t v = PackChannel(p[0], masks[0]) | PackChannel(p[1], masks[1]) |
                         PackChannel(p[2], masks[2]) | PackChannel(layout.alpha, masks[3]);
            if (bpp == 16)
                Put16(bytes, v);
            else
                Put32(bytes, v);
        }
        // Pads the row to the stride.
        bytes.resize(stride, '\0');
        data += bytes;
    }
    if (rle) {
        data += '\0';
        data += '\1';
    }

    // Information header.
    std::string info;
    if (os2v1) {
        Put32(info, 12);
        // The 12-byte header keeps width and height in 16-bit fields.
        Put16(info, w);
        Put16(info, h);
        Put16(info, 1);
        Put16(info, bpp);
    } else {
        Put32(info, hs);
        Put32(info, w);
        // A negative height marks top-down rows.
        Put32(info, static_cast<uint32_t>(layout.topDown ? -h : h));
        Put16(info, 1);
        Put16(info, bpp);
        Put32(info, layout.compression);
        // Image size is the encoded data length; both resolutions are 2835 pixels per metre.
        Put32(info, static_cast<uint32_t>(data.size()));
        Put32(info, 2835);
        Put32(info, 2835);
        // colourCountZero leaves the colour count 0 even with a palette, so a reader has to assume
        // the full 1 << bpp.
        Put32(info, paletted && !layout.colourCountZero ? entries : 0);
        Put32(info, 0);
        if (IsWindowsHeader(hs)) {
            // Masks go into the header only for 16 and 32 bits. The info is now 60 bytes, so
            // resize cuts a 52-byte header after the blue mask and a 56-byte one after alpha, both
            // losing the colour space tag, and zero-fills 108 and 124.
            bool inHeader = bpp == 16 || bpp == 32;
            for (int i = 0; i < 4; ++i)
                Put32(info, inHeader ? masks[i] : 0);
            Put32(info, 0x73524742); // sRGB
            info.resize(hs, '\0');
            // Offset 108 is the rendering intent of the 124-byte header.
            if (hs == 124) Set32(info, 108, 4); // rendering intent: pictures
        } else {
            // Other sizes keep the first hs bytes of the common fields, zero-extended to 64 first:
            // 16 keeps size, width, height, planes and depth.
            info.resize(64, '\0');
            info.resize(hs);
        }
    }
    // A 40-byte header has no mask fields, so the masks follow it, four for compression 6; larger
    // headers already hold them.
    if (hs == 40 && fields) {
        for (int i = 0; i < (layout.compression == 6 ? 4 : 3); ++i)
            Put32(info, masks[i]);
    }
    // Entries are blue, green, red, with a zero fourth byte except after the 12-byte header;
    // direct colour has none.
    for (const auto& c : palette.colours) {
        info += static_cast<char>(c[2]);
        info += static_cast<char>(c[1]);
        info += static_cast<char>(c[0]);
        if (!os2v1) info += '\0';
    }
    // The gap sits before the pixel data; the data offset below includes it.
    info += std::string(layout.extraGap, '\x5A');

    std::string file = "BM";
    // File size, reserved zero, and pixel data offset, all counting the 14 bytes of this header.
    Put32(file, static_cast<uint32_t>(14 + info.size() + data.size()));
    Put32(file, 0);
    Put32(file, static_cast<uint32_t>(14 + info.size()));
    return file + info + data;
}

} // namespace

std::string EncodeBmp(const RgbImage& picture, const BmpLayout& layout) {
    return Encode(picture, layout, nullptr);
}

std::string EncodeBmpWords(int width, int height, const std::vector<uint32_t>& words,
                           const BmpLayout& layout) {
    // Exactly width times height words are needed.
    if ((layout.bpp != 16 && layout.bpp != 32) || width <= 0 || height <= 0 ||
        words.size() != static_cast<size_t>(width) * height)
        return {};
    // Only the dimensions are set; the pixels stay empty, which holds because 16- and 32-bit
    // encoding with words never reads them.
    RgbImage shape;
    shape.width = width;
    shape.height = height;
    return Encode(shape, layout, &words);
}

// False for an unencodable layout, a file that cannot be opened, a short write or a failed close.
bool WriteBmpFile(const std::string& path, const RgbImage& picture, const BmpLayout& layout) {
    const std::string bytes = EncodeBmp(picture, layout);
    if (bytes.empty()) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// A fixed 40-byte header after the 14-byte file header, entries palette slots with only the blue
// byte set, and data appended unchecked: two entries give a 62-byte pixel offset and blues 10 and
// 50. The file size is set last, once data is in.
std::string HandmadeBmp(int width, int height, int bpp, int compression, int entries,
                        const std::string& data) {
    std::string b(54 + 4 * entries, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Set32(b, 10, static_cast<uint32_t>(b.size()));
    Set32(b, 14, 40);
    Set32(b, 18, static_cast<uint32_t>(width));
    Set32(b, 22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<char>(bpp);
    Set32(b, 30, static_cast<uint32_t>(compression));
    Set32(b, 46, static_cast<uint32_t>(entries));
    for (int i = 0; i < entries; ++i)
        b[54 + 4 * i] = static_cast<char>(i * 40 + 10);
    b += data;
    Set32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

// Writes value little-endian at at, two bytes when size is 2 and four otherwise, into a copy of
// bytes.
std::string PatchedBmp(std::string bytes, size_t at, uint32_t value, int size) {
    if (size == 2) {
        bytes[at] = static_cast<char>(value & 0xFF);
        bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    } else {
        Set32(bytes, at, value);
    }
    return bytes;
}

RgbImage MakeTestPicture(int width, int height, int colours) {
    RgbImage img;
    img.width = width;
    img.height = height;
    img.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = img.At(x, y);
            // Index i changes every 5 pixels across and every 2 lines down, and steps by one where
            // 7x + 3y is a multiple of 11: pixel (0, 0) gets i = 1 % colours. With colours of 0 or
            // less, smooth gradients are drawn instead.
            if (colours > 0) {
                // Runs of a few pixels, a change every other line, and scattered single pixels.
                int i = (x / 5 + (y / 2) * 3 + ((x * 7 + y * 3) % 11 == 0 ? 1 : 0)) % colours;
                p[0] = static_cast<uint8_t>(40 + i * 193);
                p[1] = static_cast<uint8_t>(255 - i * 71);
                p[2] = static_cast<uint8_t>(i * 29 + (i & 1) * 128);
            } else {
                p[0] = static_cast<uint8_t>(width > 1 ? x * 255 / (width - 1) : 128);
                p[1] = static_cast<uint8_t>(height > 1 ? y * 255 / (height - 1) : 64);
                p[2] = static_cast<uint8_t>((x * 37 + y * 91) & 0xFF);
            }
        }
    return img;
}

RgbImage TestPattern(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.At(x, y);
            p[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            p[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            p[2] = static_cast<uint8_t>((x + y) * 7 % 256);
        }
    }
    // Marks the corners red top left, green top right, blue bottom left and white bottom right, so
    // flips and swapped channels show. In a picture one pixel wide or high, later corners
    // overwrite earlier ones: 1 by 1 ends white.
    image.At(0, 0)[0] = 255, image.At(0, 0)[1] = 0, image.At(0, 0)[2] = 0;
    image.At(width - 1, 0)[0] = 0, image.At(width - 1, 0)[1] = 255, image.At(width - 1, 0)[2] = 0;
    image.At(0, height - 1)[0] = 0, image.At(0, height - 1)[1] = 0,
                         image.At(0, height - 1)[2] = 255;
    uint8_t* last = image.At(width - 1, height - 1);
    last[0] = 255, last[1] = 255, last[2] = 255;
    return image;
}
