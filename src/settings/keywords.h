// Keyword vocabularies: the upper-case words by which the command line and the
// debug listing name the values of enumerated options, and the value enums the code
// compares with. Each list below is written once, as rows of (enum name, word,
// number), and gives both its keyword table and its enum, so the two stay in step.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// One row of a keyword table: the upper-case word as the command line and the listing write it,
// and the number stored for it. Several words of one list may share a number, as in the
// compression list.
struct Keyword {
    const char* word;
    int value;
};

// A list's table with its name. The name is the list's identifier as text (the list frameType is
// named "frameType"), and words views a static array made with it, so the span stays valid for the
// whole run.
struct KeywordList {
    const char* name;
    std::span<const Keyword> words;
};

// X(name, word, number)
#define BRELVIX_KW_LOAD_AS(X) X(Auto, "AUTO", 0) X(Bgra, "BGRA", 1) X(Rgba, "RGBA", 2)
// Digits pass upper-casing unchanged, so "16" gives 2 while "48hs" becomes "48HS" and gives 4. A
// word in no row, such as "32", gives 0, the AUTO row, since no match gives 0.
#define BRELVIX_KW_RAW_BITS(X)                                                                     \
    X(Auto, "AUTO", 0)                                                                             \
    X(Rgb8, "8", 1) X(Rgb16, "16", 2) X(Rgb24, "24", 3) X(Rgb48HS, "48HS", 4) X(Rgb48, "48", 5)
// The numbers follow row order from 0 to 4, and the enum made from these rows carries the same
// numbers in the same order.
#define BRELVIX_KW_FRAMES(X)                                                                       \
    X(All, "ALL", 0)                                                                               \
    X(First, "FIRST", 1) X(Middle, "MIDDLE", 2) X(Last, "LAST", 3) X(Random, "RANDOM", 4)
// None names a value in several enums. Each is an enum class, so Tone::None and FrameType::None
// stay apart, and code must write the enum's name, as the comparison below shows.
#define BRELVIX_KW_TONE(X)                                                                         \
    X(None, "NONE", 0) X(Linear, "LINEAR", 1) X(Al, "AL", 2) X(Drr, "DRR", 3) X(Gd, "GD", 4)
// One list serves every compression option on the command line.
// clang-format off
#define BRELVIX_KW_COMPRESSION(X)                                                                  \
    X(None, "NONE", 0)                                                                             \
    X(Rle, "RLE", 1)                                                                               \
    X(Zip, "ZIP", 1)                                                                               \
    X(Piz, "PIZ", 2)                                                                               \
    X(Pxr24, "PXR24", 3)                                                                           \
    X(B44, "B44", 4)                                                                               \
    X(Zlib1, "ZLIB1", 1)                                                                           \
    X(Zlib6, "ZLIB6", 2)                                                                           \
    X(Zlib9, "ZLIB9", 3)                                                                           \
    X(CcittFax3, "CCITTFAX3", 1)                                                                   \
    X(CcittFax4, "CCITTFAX4", 2)                                                                   \
    X(PackBits, "PACKBITS", 3)                                                                     \
    X(Deflate, "DEFLATE", 4)                                                                       \
    X(AdobeDeflate, "ADOBEDEFLATE", 5)                                                             \
    X(Lzw, "LZW", 6)                                                                               \
    X(Jpeg, "JPEG", 7)                                                                             \
    X(LogLuv, "LOGLUV", 8)
// clang-format on
// Each format's own compression values, as the listing names them.
#define BRELVIX_KW_RLE_COMPRESSION(X) X(None, "NONE", 0) X(Rle, "RLE", 1)
// Each format list numbers its own values from 0, and the shared compression list repeats those
// numbers: ZIP is 1 in both, so a word read through either list gives the same number. KeywordName
// on the shared list gives the first word of a number, so 1 comes back as "rle".
#define BRELVIX_KW_EXR_COMPRESSION(X)                                                              \
    X(None, "NONE", 0) X(Zip, "ZIP", 1) X(Piz, "PIZ", 2) X(Pxr24, "PXR24", 3) X(B44, "B44", 4)
// ZLIB1, ZLIB6 and ZLIB9 are stored as 1, 2 and 3: the digit in a word is part of its text, not
// the number it gives.
#define BRELVIX_KW_PNG_COMPRESSION(X)                                                              \
    X(None, "NONE", 0) X(Zlib1, "ZLIB1", 1) X(Zlib6, "ZLIB6", 2) X(Zlib9, "ZLIB9", 3)
// clang-format off
#define BRELVIX_KW_TIFF_COMPRESSION(X)                                                             \
    X(None, "NONE", 0)                                                                             \
    X(CcittFax3, "CCITTFAX3", 1)                                                                   \
    X(CcittFax4, "CCITTFAX4", 2)                                                                   \
    X(PackBits, "PACKBITS", 3)                                                                     \
    X(Deflate, "DEFLATE", 4)                                                                       \
    X(AdobeDeflate, "ADOBEDEFLATE", 5)                                                             \
    X(Lzw, "LZW", 6)                                                                               \
    X(Jpeg, "JPEG", 7)                                                                             \
    X(LogLuv, "LOGLUV", 8)
// clang-format on
#define BRELVIX_KW_COLOR_TABLE(X) X(Auto, "AUTO", 0) X(Exact, "EXACT", 1)
// RGB, numbered 0, is also what any unmatched word gives through KeywordValue.
#define BRELVIX_KW_COLOR_MODEL(X) X(Rgb, "RGB", 0) X(Cmyk, "CMYK", 1) X(Lab, "LAB", 2)
#define BRELVIX_KW_CHROMA(X)                                                                       \
    X(None, "NONE", 0) X(Low, "LOW", 1) X(Medium, "MEDIUM", 2) X(High, "HIGH", 3)
#define BRELVIX_KW_JPEG_SAVE(X)                                                                    \
    X(Standard, "STANDARD", 0)                                                                     \
    X(Simple, "SIMPLE", 1) X(Optimized, "OPTIMIZED", 2) X(Progressive, "PROGRESSIVE", 3)
#define BRELVIX_KW_ROTATION_TYPE(X) X(Simple, "SIMPLE", 0) X(Advanced, "ADVANCED", 1)
#define BRELVIX_KW_UNIT(X) X(Pixels, "PIXELS", 0) X(Percent, "PERCENT", 1)
// Each word is a single token without spaces: ALLIMAGES and LARGEIMAGES are written as one word
// each.
#define BRELVIX_KW_RESIZE_TYPE(X) X(AllImages, "ALLIMAGES", 0) X(LargeImages, "LARGEIMAGES", 1)
// The rescale algorithms; the engine takes its filters from the same rows (the fourth
// column, a FreeImage filter, is read only there).
#define BRELVIX_RESIZE_ALGORITHMS(X)                                                               \
    X(Box, "BOX", 0, FILTER_BOX)                                                                   \
    X(Bilinear, "BILINEAR", 1, FILTER_BILINEAR)                                                    \
    X(Bspline, "BSPLINE", 2, FILTER_BSPLINE)                                                       \
    X(Bicubic, "BICUBIC", 3, FILTER_BICUBIC)                                                       \
    X(CatmullRom, "CATMULLROM", 4, FILTER_CATMULLROM)                                              \
    X(Lanczos, "LANCZOS", 5, FILTER_LANCZOS3)
// KeywordName(fontStyle, 3) gives "bolditalic", the lower-cased word of the first row numbered 3.
#define BRELVIX_KW_FONT_STYLE(X)                                                                   \
    X(Regular, "REGULAR", 0)                                                                       \
    X(Bold, "BOLD", 1) X(Italic, "ITALIC", 2) X(BoldItalic, "BOLDITALIC", 3)
// KeywordName gives the word lower-cased, so value 1 comes back as "underline" and value 0 as
// "none".
#define BRELVIX_KW_FONT_EFFECT(X)                                                                  \
    X(None, "NONE", 0) X(Underline, "UNDERLINE", 1) X(StrikeThrough, "STRIKETHROUGHT", 2)
#define BRELVIX_KW_ALIGNMENT(X) X(Left, "LEFT", 0) X(Center, "CENTER", 1) X(Right, "RIGHT", 2)
// One word may stand in several lists with different numbers: IMAGE is 0 here and 2 in the
// watermark list, so the list passed to KeywordValue decides the number.
#define BRELVIX_KW_BOUNDARY(X) X(Image, "IMAGE", 0) X(Frame, "FRAME", 1)
// clang-format off
#define BRELVIX_KW_POSITION(X)                                                                     \
    X(TopLeft, "TOPLEFT", 0)                                                                       \
    X(TopCenter, "TOPCENTER", 1)                                                                   \
    X(TopRight, "TOPRIGHT", 2)                                                                     \
    X(MiddleLeft, "MIDDLELEFT", 3)                                                                 \
    X(MiddleCenter, "MIDDLECENTER", 4)                                                             \
    X(MiddleRight, "MIDDLERIGHT", 5)                                                               \
    X(BottomLeft, "BOTTOMLEFT", 6)                                                                 \
    X(BottomCenter, "BOTTOMCENTER", 7)                                                             \
    X(BottomRight, "BOTTOMRIGHT", 8)
// clang-format on
#define BRELVIX_KW_SIZE(X) X(Fixed, "FIXED", 0)
// CURRENT is 0, so text that names no row gives the Current value.
#define BRELVIX_KW_TIMESTAMP(X)                                                                    \
    X(Current, "CURRENT", 0) X(Original, "ORIGINAL", 1) X(Custom, "CUSTOM", 2)
#define BRELVIX_KW_FRAME_TYPE(X) X(None, "NONE", 0) X(Solid, "SOLID", 1)
#define BRELVIX_KW_WATERMARK_TYPE(X) X(None, "NONE", 0) X(Text, "TEXT", 1) X(Image, "IMAGE", 2)

// The rows of a list give the enum, its keyword table and its name.
#define BRELVIX_KW_ENUM_ENTRY(name, word, number, ...) name = number,
// The trailing ... lets a row carry extra columns, as the resize rows carry a filter, and these
// three entry macros drop them.
#define BRELVIX_KW_WORD_ENTRY(name, word, number, ...) Keyword{word, number},
// Bare names here resolve only where the enum's names are in scope, which the using-enum inside
// the generated check provides.
#define BRELVIX_KW_NAME_ENTRY(name, word, number, ...) name,

namespace kw {

// True when the enum names the same numbers as the words of its list, in the same order.
template <typename E, size_t N>
constexpr bool InStep(std::span<const Keyword> words, const E (&values)[N]) {
    // A differing count fails at once, before any value is read, so words[i] stays within the
    // span.
    if (words.size() != N) return false;
    // Values are compared position by position: for loadAs, AUTO, BGRA and RGBA give 0, 1 and 2,
    // and Auto, Bgra and Rgba cast to 0, 1 and 2, so that list is in step.
    for (size_t i = 0; i < N; ++i)
        if (words[i].value != static_cast<int>(values[i])) return false;
    return true;
}

// Expands one list into five things: its scoped enum on int, a tag function that marks the enum
// for the comparison below, the table listWords, the KeywordList named by the list's identifier,
// and a compile-time check that the enum and table agree. A mismatch stops the build.
#define BRELVIX_KEYWORDS(list, Enum, ROWS)                                                         \
    enum class Enum : int { ROWS(BRELVIX_KW_ENUM_ENTRY) };                                         \
    constexpr bool IsKeywordEnum(Enum) {                                                           \
        return true;                                                                               \
    }                                                                                              \
    inline constexpr Keyword list##Words[] = {ROWS(BRELVIX_KW_WORD_ENTRY)};                        \
    inline constexpr KeywordList list{#list, list##Words};                                         \
    static_assert([] {                                                                             \
        using enum Enum;                                                                           \
        constexpr Enum values[] = {ROWS(BRELVIX_KW_NAME_ENTRY)};                                   \
        return InStep(list##Words, values);                                                        \
    }());

// Each line gives one list: loadAs gives the enum LoadAs, the table loadAsWords and the
// KeywordList loadAs named "loadAs". The tables are inline constexpr, so every file that includes
// this header shares one definition.
BRELVIX_KEYWORDS(loadAs, LoadAs, BRELVIX_KW_LOAD_AS)
BRELVIX_KEYWORDS(rawBits, RawBits, BRELVIX_KW_RAW_BITS)
BRELVIX_KEYWORDS(frames, Frames, BRELVIX_KW_FRAMES)
BRELVIX_KEYWORDS(tone, Tone, BRELVIX_KW_TONE)
BRELVIX_KEYWORDS(compression, Compression, BRELVIX_KW_COMPRESSION)
BRELVIX_KEYWORDS(rleCompression, RleCompression, BRELVIX_KW_RLE_COMPRESSION)
BRELVIX_KEYWORDS(exrCompression, ExrCompression, BRELVIX_KW_EXR_COMPRESSION)
BRELVIX_KEYWORDS(pngCompression, PngCompression, BRELVIX_KW_PNG_COMPRESSION)
BRELVIX_KEYWORDS(tiffCompression, TiffCompression, BRELVIX_KW_TIFF_COMPRESSION)
BRELVIX_KEYWORDS(colorTable, ColorTable, BRELVIX_KW_COLOR_TABLE)
BRELVIX_KEYWORDS(colorModel, ColorModel, BRELVIX_KW_COLOR_MODEL)
BRELVIX_KEYWORDS(chroma, Chroma, BRELVIX_KW_CHROMA)
BRELVIX_KEYWORDS(jpegSave, JpegSave, BRELVIX_KW_JPEG_SAVE)
BRELVIX_KEYWORDS(rotationType, RotationType, BRELVIX_KW_ROTATION_TYPE)
BRELVIX_KEYWORDS(unit, Unit, BRELVIX_KW_UNIT)
BRELVIX_KEYWORDS(resizeType, ResizeType, BRELVIX_KW_RESIZE_TYPE)
BRELVIX_KEYWORDS(resizeAlgorithm, ResizeAlgorithm, BRELVIX_RESIZE_ALGORITHMS)
BRELVIX_KEYWORDS(fontStyle, FontStyle, BRELVIX_KW_FONT_STYLE)
BRELVIX_KEYWORDS(fontEffect, FontEffect, BRELVIX_KW_FONT_EFFECT)
BRELVIX_KEYWORDS(alignment, Alignment, BRELVIX_KW_ALIGNMENT)
BRELVIX_KEYWORDS(boundary, Boundary, BRELVIX_KW_BOUNDARY)
BRELVIX_KEYWORDS(position, Position, BRELVIX_KW_POSITION)
BRELVIX_KEYWORDS(size, Size, BRELVIX_KW_SIZE)
BRELVIX_KEYWORDS(timestamp, Timestamp, BRELVIX_KW_TIMESTAMP)
BRELVIX_KEYWORDS(frameType, FrameType, BRELVIX_KW_FRAME_TYPE)
BRELVIX_KEYWORDS(watermarkType, WatermarkType, BRELVIX_KW_WATERMARK_TYPE)

#undef BRELVIX_KEYWORDS

// A stored setting compares with the names of its enum: gSettings.doFrame == FrameType::Solid.
template <typename E, std::integral T>
requires requires(E e) {
    // Only enums made by BRELVIX_KEYWORDS have an IsKeywordEnum overload, so other enums and plain
    // integers keep their usual comparisons.
    IsKeywordEnum(e);
}
// C++20 also rewrites FrameType::Solid == stored into this call, and derives != from it, so both
// argument orders and both tests work.
constexpr bool operator==(T stored, E value) {
    // Both sides widen to int64_t, so a stored byte or a negative int compares by value: a uint8_t
    // holding 1 equals FrameType::Solid, and -1 equals no FrameType value.
    return static_cast<int64_t>(stored) == static_cast<int64_t>(value);
}

} // namespace kw

#undef BRELVIX_KW_ENUM_ENTRY
#undef BRELVIX_KW_WORD_ENTRY
#undef BRELVIX_KW_NAME_ENTRY

// The number of a keyword: the text is upper-cased and compared with the words of
// the list in order; no match gives 0.
int KeywordValue(const KeywordList& list, std::string_view text);

// The lower-case keyword of a value (the first word with that number), or "" when
// the list has none.
std::string KeywordName(const KeywordList& list, int value);
