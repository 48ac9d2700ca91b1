/*
 * Hands a BMP's pixels to a row consumer as 24-bit red, green, blue rows, applying flips and
 * colour steps as each row is produced rather than building a whole bitmap. Open reads the headers
 * and palette, and decodes RLE pixels whole into memory. Accepts then takes the row steps and
 * builds a colour per palette index. Read fetches a block of stored lines, or points into the
 * decoded RLE lines, and gives the first line and step in output order. Row turns one of those
 * lines into RGB bytes. Open must come before Accepts, and Accepts before Row, since Row uses the
 * steps, table and colours Accepts sets.
 */
#include "engine/bmp_rows.h"

#include "engine/colour.h"
#include "settings/settings.h"

#include <new>

namespace {

// FreeImage's greyscale of a colour, in the same single-precision steps.
uint8_t Grey(uint8_t r, uint8_t g, uint8_t b) {
    // Adding 0.5 before truncating rounds to nearest; pure red 255 gives 54.2 + 0.5, so 54.
    return static_cast<uint8_t>(0.2126F * r + 0.7152F * g + 0.0722F * b + 0.5F);
}

bool IsGrey(const RGBQUAD& c) {
    return c.rgbRed == c.rgbGreen && c.rgbRed == c.rgbBlue;
}

} // namespace

// Rotation, resize, frame and watermark are not among the RowSteps fields, so rows can be streamed
// only when all four are off.
bool StepsWorkOnRows(const ConversionSettings& s) {
    return s.doImageRotation == 0 && s.doImageResize == 0 && s.doFrame == kw::FrameType::None &&
           s.doWatermark == kw::WatermarkType::None;
}

RowSteps RowStepsOf(const ConversionSettings& s) {
    RowSteps steps;
    steps.flipHorizontal = s.doImageFlipHorizontal != 0;
    steps.flipVertical = s.doImageFlipVertical != 0;
    // adjust is set only when FreeImage reports that it filled the 256-entry table; otherwise no
    // colour correction is applied.
    if (s.doImageColorCorrection != 0)
        steps.adjust = FreeImage_GetAdjustColorsLookupTable(
                           steps.table.data(), static_cast<double>(s.imageBrightness),
                           static_cast<double>(s.imageContrast), static_cast<double>(s.imageGamma),
                           s.imageInvert != 0 ? TRUE : FALSE) != 0;
    steps.grey = s.doImageGreyscale != 0;
    steps.threshold = s.doImageThreshold != 0;
    // Only the low byte of the setting is kept: 300 becomes 44.
    steps.level = static_cast<uint8_t>(s.imageThreshold & 0xFF);
    return steps;
}

Reason BmpRows::Open(const std::string& path) {
    if (Reason r = bmpfile::Open(path, file_, facts_); r != Reason::kNone) return r;
    const bmpfile::BmpFacts& f = facts_;
    // A stored line is padded to 4 bytes: width 10 at 4 bits gives (40 + 31) / 32 × 4 = 8 bytes.
    lineBytes_ = (static_cast<size_t>(f.width) * static_cast<size_t>(f.bpp) + 31) / 32 * 4;
    if (Palette())
        if (Reason r = bmpfile::LoadPalette(file_, f, palette_); r != Reason::kNone) return r;
    if (f.decoder == bmpfile::Decoder::BitFields) {
        red_ = std::make_unique<bmpfile::Channel>(f.masks[0]);
        green_ = std::make_unique<bmpfile::Channel>(f.masks[1]);
        blue_ = std::make_unique<bmpfile::Channel>(f.masks[2]);
    }
    // RLE lines cannot be found by offset, so the whole picture is decoded now, bottom line first,
    // at lineBytes_ a line; nothrow turns a failed allocation into kOutOfMemory.
    if (f.decoder == bmpfile::Decoder::Rle) {
        decoded_.reset(new (std::nothrow) uint8_t[lineBytes_ * static_cast<size_t>(f.height)]);
        if (!decoded_) return Reason::kOutOfMemory;
        return bmpfile::DecodeRleLines(file_, f, decoded_.get(), lineBytes_);
    }
    return Reason::kNone;
}

void BmpRows::Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t* out) const {
    if (steps_.adjust) {
        r = steps_.table[r];
        g = steps_.table[g];
        b = steps_.table[b];
    }
    // A threshold compares the grey value, so grey is computed even when only threshold is set;
    // values at or above the level become 255.
    if (steps_.grey || steps_.threshold) {
        uint8_t v = Grey(r, g, b);
        if (steps_.threshold) v = v >= steps_.level ? 255 : 0;
        r = g = b = v;
    }
    out[0] = r;
    out[1] = g;
    out[2] = b;
}

bool BmpRows::Accepts(const RowSteps& steps) {
    steps_ = steps;
    plain_ = !steps.adjust && !steps.grey && !steps.threshold;
    if (!Palette()) return true;
    bool anyColour = false;
    for (const RGBQUAD& c : palette_)
        anyColour = anyColour || !IsGrey(c);
    // FreeImage takes a palette of grey colours for a grey picture, whose colour
    // steps work on the indices.
    if (!plain_ && !anyColour) return false;
    // colours_ holds three bytes per index with every colour step already applied, so Row only
    // looks them up.
    for (size_t i = 0; i < palette_.size(); ++i) {
        const RGBQUAD& c = palette_[i];
        if (plain_) {
            colours_[3 * i] = c.rgbRed;
            colours_[3 * i + 1] = c.rgbGreen;
            colours_[3 * i + 2] = c.rgbBlue;
        } else {
            Colour(c.rgbRed, c.rgbGreen, c.rgbBlue, &colours_[3 * i]);
        }
    }
    // A two-colour picture with a threshold and no other colour step keeps its
    // pixels and gets a black and white palette.
    if (facts_.bpp == 1 && steps.threshold && !steps.adjust && !steps.grey) {
        colours_.fill(0);
        colours_[3] = colours_[4] = colours_[5] = 255;
    }
    return true;
}

// RLE rows come from decoded_ and need no scratch; other files need count stored lines.
size_t BmpRows::ScratchBytes(int rows) const {
    return decoded_ ? 0 : lineBytes_ * static_cast<size_t>(rows);
}

Reason BmpRows::Read(int first, int count, uint8_t* scratch, RowLines& lines) {
    const bmpfile::BmpFacts& f = facts_;
    // Output row y shows stored line y (top-down files) or height - 1 - y; a vertical
    // flip turns that round. Decoded RLE lines are kept bottom first.
    const bool topDown = decoded_ ? false : f.topDown;
    const bool ascending = topDown != steps_.flipVertical;
    const int low = ascending ? first : f.height - first - count;
    const auto stride = static_cast<ptrdiff_t>(lineBytes_);
    const uint8_t* block = nullptr;
    if (decoded_) {
        block = decoded_.get() + stride * low;
    } else {
        // One read covers count consecutive stored lines, so scratch must hold
        // ScratchBytes(count).
        if (Reason r = bmpfile::ReadAt(file_, scratch, lineBytes_ * static_cast<size_t>(count),
                                       f.dataOffset + f.stride * static_cast<uint64_t>(low));
            r != Reason::kNone)
            return r;
        block = scratch;
    }
    lines.first = ascending ? block : block + stride * (count - 1);
    lines.step = ascending ? stride : -stride;
    return Reason::kNone;
}

void BmpRows::Row(const RowLines& lines, int i, uint8_t* rgb) const {
    const uint8_t* in = lines.first + lines.step * i;
    const int width = facts_.width;
    ptrdiff_t step = 3;
    uint8_t* out = rgb;
    if (steps_.flipHorizontal) {
        // A horizontal flip writes from the last pixel leftward.
        out = rgb + 3 * static_cast<ptrdiff_t>(width - 1);
        step = -3;
    }
    // Bit fields of 16 or 32 bits share case 16; plain 24 and 32-bit lines fall past the switch.
    switch (facts_.decoder == bmpfile::Decoder::BitFields ? 16 : facts_.bpp) {
    case 1:
        for (int x = 0; x < width; ++x, out += step) {
            // The most significant bit is the leftmost pixel of each byte.
            const uint8_t* c = &colours_[3 * ((in[x >> 3] >> (7 - (x & 7))) & 1)];
            out[0] = c[0], out[1] = c[1], out[2] = c[2];
        }
        return;
    case 4:
        for (int x = 0; x < width; ++x, out += step) {
            // The high nibble is the left pixel.
            const uint8_t* c = &colours_[3 * ((in[x >> 1] >> (x & 1 ? 0 : 4)) & 15)];
            out[0] = c[0], out[1] = c[1], out[2] = c[2];
        }
        return;
    case 8:
        for (int x = 0; x < width; ++x, out += step) {
            const uint8_t* c = &colours_[3 * in[x]];
            out[0] = c[0], out[1] = c[1], out[2] = c[2];
        }
        return;
    case 16: // bit fields of 16 or 32 bits
        for (int x = 0; x < width; ++x, out += step) {
            const uint32_t v =
                facts_.bpp == 16 ? bmpfile::Get16(in + 2 * x) : bmpfile::Get32(in + 4 * x);
            Colour(red_->Value(v), green_->Value(v), blue_->Value(v), out);
        }
        return;
    }
    // Stored 24 and 32-bit pixels: blue, green, red (and a fourth byte).
    const int bytes = facts_.bpp / 8;
    // Without colour steps, only the byte order is swapped from blue, green, red to red, green,
    // blue.
    if (plain_) {
        for (int x = 0; x < width; ++x, in += bytes, out += step) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        return;
    }
    for (int x = 0; x < width; ++x, in += bytes, out += step)
        Colour(in[2], in[1], in[0], out);
}
