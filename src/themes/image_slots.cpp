/*
 * Keeps three name-keyed tables of decoded pictures (buttons, menu icons, toolbar icons) plus one
 * banner image, and holds the PNG and 24-bit BMP decoders that fill them. Tables() builds the
 * tables on first use with one empty picture for every slot name, so SetSlotImage can only replace
 * pictures in slots that already exist. LoadBuiltinImages decodes each compiled-in picture and
 * sends it to the banner or to the matching slots, and theme loading can later overwrite those
 * slots one by one. Readers get const references into the tables.
 */
#include "themes/image_slots.h"

#include "themes/builtin_art.h"
#include "themes/slot_names.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <png.h>

namespace {

struct SlotTable {
    // std::less<> lets find() take a std::string_view directly, so lookups from SlotImage and
    // SetSlotImage need no temporary std::string.
    std::map<std::string, RgbaImage, std::less<>> images;
};

std::array<SlotTable, 3>& Tables() {
    // Built once, on first use; operator[] on each slot name adds an entry holding an empty
    // RgbaImage, so every known slot exists before anything is loaded. The array is indexed by the
    // SlotSet value, 0 to 2.
    static std::array<SlotTable, 3> tables = [] {
        std::array<SlotTable, 3> t;
        for (SlotSet set : kAllSlotSets)
            for (const char* name : SlotNames(set))
                t[static_cast<size_t>(set)].images[name];
        return t;
    }();
    return tables;
}

RgbaImage& Banner() {
    static RgbaImage banner;
    return banner;
}

uint32_t ReadLe32(const unsigned char* p) {
    // The top byte is widened to uint32_t before the shift; without that cast, a byte of 0x80 or
    // more would be shifted into the sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

std::span<const char* const> SlotNames(SlotSet set) {
    if (set == SlotSet::Buttons) return kButtonSlots;
    // MenuIcons and ToolbarIcons both get kIconSlots, so the two icon tables have the same slot
    // names.
    return kIconSlots;
}

const char* SlotSetSection(SlotSet set) {
    return set == SlotSet::Buttons ? "Buttons" : "Icons";
}

const RgbaImage& SlotImage(SlotSet set, std::string_view name) {
    static const RgbaImage empty;
    auto& images = Tables()[static_cast<size_t>(set)].images;
    auto it = images.find(name);
    // A slot that exists but was never filled also yields an empty picture, so callers test
    // Empty() in both cases.
    return it == images.end() ? empty : it->second;
}

bool SetSlotImage(SlotSet set, std::string_view name, RgbaImage image) {
    // Because empty pictures are refused, a slot that has been filled never becomes empty again
    // through this function.
    if (image.Empty()) return false;
    auto& images = Tables()[static_cast<size_t>(set)].images;
    auto it = images.find(name);
    if (it == images.end()) return false;
    it->second = std::move(image);
    return true;
}

void LoadBuiltinImages(int toolbarPixelSize) {
    for (const BuiltinPicture& picture : BuiltinPictures()) {
        std::string_view bytes(reinterpret_cast<const char*>(picture.data), picture.length);
        RgbaImage image;
        // The type string chooses the decoder: "bmp" goes to DecodeBmp24 and anything else to
        // DecodePng. A picture that fails to decode is skipped, and its slot keeps its current
        // picture.
        if (std::strcmp(picture.type, "bmp") == 0 ? !DecodeBmp24(bytes, image)
                                                  : !DecodePng(bytes, image))
            continue;
        std::string_view set = picture.set;
        if (set == "Banner") {
            Banner() = std::move(image);
        } else if (set == "Buttons") {
            SetSlotImage(SlotSet::Buttons, picture.name, std::move(image));
        } else if (set == "Icons") {
            // A 16-pixel icon is copied into the menu set before it is moved into the toolbar set.
            // When toolbarPixelSize is also 16, the same picture fills both slots, and moving it
            // first would leave the menu slot with nothing.
            if (picture.size == 16) SetSlotImage(SlotSet::MenuIcons, picture.name, image);
            if (picture.size == toolbarPixelSize)
                SetSlotImage(SlotSet::ToolbarIcons, picture.name, std::move(image));
        }
    }
}

const RgbaImage& AboutBanner() {
    return Banner();
}

bool DecodePng(std::string_view bytes, RgbaImage& out, int maxSide) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Reads the signature and the header only: the size is known before any pixel.
    if (bytes.size() < 8 || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // A maxSide below 0 becomes 0, which refuses every picture; a maxSide above kMaxPictureSide is
    // lowered to it.
    const auto limit = static_cast<png_uint_32>(std::clamp(maxSide, 0, kMaxPictureSide));
    if (image.width == 0 || image.height == 0 || image.width > limit || image.height > limit) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    RgbaImage decoded;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    // PNG_IMAGE_SIZE uses the RGBA format set just above, so the buffer holds width * height * 4
    // bytes, which is what RgbaImage expects.
    decoded.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out = std::move(decoded);
    return true;
}

bool DecodeBmp24(std::string_view bytes, RgbaImage& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 54 || p[0] != 'B' || p[1] != 'M') return false;
    const uint32_t offset = ReadLe32(p + 10);
    const uint32_t header = ReadLe32(p + 14);
    if (header < 40) return false;
    const int32_t width = static_cast<int32_t>(ReadLe32(p + 18));
    int32_t height = static_cast<int32_t>(ReadLe32(p + 22));
    const int bpp = p[28] | (p[29] << 8);
    const uint32_t compression = ReadLe32(p + 30);
    // Only uncompressed 24-bit pictures are accepted. A negative height marks rows stored
    // top-down, and a positive height marks rows stored bottom-up.
    if (bpp != 24 || compression != 0 || width <= 0 || height == 0) return false;
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width > kMaxPictureSide || height > kMaxPictureSide) return false;
    // Each BMP row is padded to a multiple of 4 bytes. For example, a width of 5 gives 15 bytes,
    // (15 + 3) & ~3 = 16.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    // Dividing the remaining bytes by stride, rather than multiplying stride by height, checks
    // that every row lies inside the data without the chance of an overflow.
    if (offset > size || (size - offset) / stride < static_cast<size_t>(height)) return false;
    RgbaImage decoded;
    decoded.width = width;
    decoded.height = height;
    decoded.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Bottom-up files are read from their last stored row, so output row 0 is always the top
        // of the picture.
        const unsigned char* row = p + offset + stride * (topDown ? y : height - 1 - y);
        uint8_t* dst = &decoded.pixels[static_cast<size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            // BMP stores each pixel as blue, green, red. The bytes are reversed into RGBA, and
            // alpha is set to 255 because 24-bit pictures have no alpha.
            dst[x * 4 + 0] = row[x * 3 + 2];
            dst[x * 4 + 1] = row[x * 3 + 1];
            dst[x * 4 + 2] = row[x * 3 + 0];
            dst[x * 4 + 3] = 255;
        }
    }
    out = std::move(decoded);
    return true;
}
