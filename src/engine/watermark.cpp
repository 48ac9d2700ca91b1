/*
 * Builds a watermark overlay, either rendered text or a loaded picture, as a 32-bit image. It then
 * turns the overlay, crops it to the room the offsets leave, places it at one of nine anchors
 * inside the allowed area and composites it onto the matching region of a 24-bit picture. The font
 * is a file-level global: CreateWatermarkFont sets it, FreeWatermarkFont empties it, and
 * RenderTextWatermark gives no overlay while it is empty. VariantOf chooses either the picture's
 * or the text's position, offsets, boundary and rotation, so rotating, clipping and placing all
 * read one consistent set.
 */
#include "engine/watermark.h"

#include "engine/bmp_reader.h"
#include "engine/colour.h"
#include "engine/frame.h"
#include "engine/naming.h"
#include "engine/transform.h"
#include "platform/drawing.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

Font gWatermarkFont;

// Position, offsets, boundary and rotation of the kind of watermark in use.
struct Variant {
    int position = 0;
    int64_t xOffset = 0;
    int64_t yOffset = 0;
    int boundary = 0;
    int32_t rotation = 0;
};

// `Do Watermark` 2 selects the picture's settings; every other value, the text one included,
// selects the text settings.
Variant VariantOf(const ConversionSettings& s) {
    if (s.doWatermark == 2)
        return {s.imagePosition, s.imageXOffset, s.imageYOffset, s.imageBoundary,
                s.watermarkImageRotation};
    return {s.textPosition, s.textXOffset, s.textYOffset, s.textBoundary, s.textRotation};
}

int ClampOpacity(int32_t opacity) {
    return std::clamp<int32_t>(opacity, 0, 255);
}

int TextPadding(const ConversionSettings& settings) {
    return std::clamp<int32_t>(settings.textPadding, 0, kMaxOverlaySide);
}

int ToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The lines of a watermark text: split at "%eol%" written in any letter case.
std::vector<std::string> SplitLines(const std::string& text) {
    // Marker positions are found in a lower-case copy and cut from the original, so the lines keep
    // their letter case. Example: "A%EOL%b" gives "A" and "b"; an empty text gives one empty line.
    static const std::string kMarker = "%eol%";
    const std::string lower = AsciiLower(text);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = lower.find(kMarker, start)) != std::string::npos;
         start = at + kMarker.size())
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

// A watermark picture: BMP through the checked reader, PNG and JPEG through FreeImage
// after their headers show a size the drawing can take. Pictures of more than eight
// bits per channel come down to eight.
Image LoadWatermarkPicture(const std::string& path, bool& hasAlpha) {
    hasAlpha = false;
    const FREE_IMAGE_FORMAT format = WatermarkPictureFormat(path);
    Image picture;
    if (format == FIF_BMP)
        picture = LoadBmp(path);
    else if (format != FIF_UNKNOWN)
        picture = Image(FreeImage_Load(format, path.c_str(), 0));
    // The size is checked again on the loaded picture, whatever its header showed.
    if (!picture || !FreeImage_HasPixels(picture.get()) ||
        !WatermarkPictureFits(picture.Width(), picture.Height()))
        return {};

    switch (FreeImage_GetImageType(picture.get())) {
    case FIT_BITMAP:
        break;
    case FIT_RGBA16:
        picture = Image(FreeImage_ConvertTo32Bits(picture.get()));
        break;
    case FIT_RGB16:
        picture = Image(FreeImage_ConvertTo24Bits(picture.get()));
        break;
    default:
        // Any other type, such as floating point, is scaled linearly into a standard bitmap of
        // eight bits per channel.
        picture = Image(FreeImage_ConvertToStandardType(picture.get(), TRUE));
        break;
    }
    if (!picture) return {};
    hasAlpha = picture.Bpp() == 32;
    if (hasAlpha && format == FIF_BMP) {
        // The fourth byte of a 32-bit BMP is often unused and zero; such a picture is
        // opaque, not invisible.
        bool anyAlpha = false;
        const int w = picture.Width(), h = picture.Height();
        // Stops at the first non-zero alpha byte; only an all-zero channel counts as unused.
        for (int y = 0; y < h && !anyAlpha; ++y) {
            const BYTE* row = FreeImage_GetScanLine(picture.get(), y);
            for (int x = 0; x < w && !anyAlpha; ++x)
                anyAlpha = row[x * 4 + FI_RGBA_ALPHA] != 0;
        }
        if (!anyAlpha) {
            picture = Image(FreeImage_ConvertTo24Bits(picture.get()));
            hasAlpha = false;
        }
    }
    return picture;
}

uint32_t GreyPixel(uint32_t rgba) {
    // The weights 77 + 150 + 29 add up to 256, so >> 8 gives a weighted mean from 0 to 255: white
    // stays (256 * 255) >> 8 = 255. Alpha is kept.
    const int g = (77 * RedOf(rgba) + 150 * GreenOf(rgba) + 29 * BlueOf(rgba)) >> 8;
    return PackRgba(g, g, g, AlphaOf(rgba));
}

} // namespace

bool CreateWatermarkFont(const ConversionSettings& settings) {
    // The previous font is dropped first, so a failed creation leaves no font at all.
    FreeWatermarkFont();
    FontRequest request;
    request.family = settings.font;
    request.sizePoints = settings.fontSize;
    request.bold = settings.fontStyle == 1 || settings.fontStyle == 3;
    request.italic = settings.fontStyle == 2 || settings.fontStyle == 3;
    request.underline = settings.fontEffect == 1;
    request.strikeThrough = settings.fontEffect == 2;
    gWatermarkFont = CreateFont(request);
    return static_cast<bool>(gWatermarkFont);
}

void FreeWatermarkFont() {
    gWatermarkFont = Font{};
}

bool WatermarkFontExists() {
    return static_cast<bool>(gWatermarkFont);
}

int AlignLine(const ConversionSettings& settings, int lineWidth, int boxWidth) {
    const int64_t gap = int64_t{boxWidth} - lineWidth;
    switch (settings.textAlignment) {
    case 0:
        return TextPadding(settings);
    case 1:
        return ToInt(gap >= 0 ? (gap + 1) / 2 : -((-gap + 1) / 2)); // halves away from 0
    case 2:
        return ToInt(gap - TextPadding(settings));
    default:
        return 0;
    }
}

Image RenderTextWatermark(const ConversionSettings& settings, const FileValues& file) {
    if (!gWatermarkFont) return {};
    const Font& font = gWatermarkFont;
    const std::vector<std::string> lines = SplitLines(ExpandWatermarkText(settings.text, file));
    // Number of line breaks; 0 for a single-line text, which keeps m at 0 and skips alignment.
    const int64_t count = static_cast<int64_t>(lines.size()) - 1;

    std::vector<int> widths;
    int64_t w = 0, h = 0, m = 0;
    for (const std::string& line : lines) {
        const TextExtent e = MeasureText(font, line, TextRendering::Plain);
        widths.push_back(ToInt(std::llround(e.width)));
        w = std::max<int64_t>(w, widths.back());
        h = std::max<int64_t>(h, std::llround(e.height));
    }
    if (count > 0) {
        w = std::max<int64_t>(w, 10);
        h = std::max<int64_t>(h, 10);
        m = h + std::clamp<int64_t>(settings.fontLeading, -h, kMaxOverlaySide);
        h += std::min<int64_t>(count, kMaxOverlaySide) * m;
    }
    const int p = TextPadding(settings);
    const int boxWidth = ToInt(std::min<int64_t>(w + 2 * p, kMaxOverlaySide));
    const int boxHeight = ToInt(std::min<int64_t>(h + 2 * p, kMaxOverlaySide));
    // A text that measures nothing, with no padding, leaves an empty box and no overlay.
    if (boxWidth < 1 || boxHeight < 1) return {};

    auto lineY = [&](size_t i) { return p + static_cast<int64_t>(i) * m; };
    if (!settings.textAntialiasing) {
        const uint32_t front = RgbaFromHex(settings.fontColor, ClampOpacity(settings.textOpacity));
        const uint32_t back = RgbaFromHex(settings.backColor, ClampOpacity(settings.backOpacity));
        Surface overlay = CreateFilledSurface(boxWidth, boxHeight, back);
        if (!overlay) return {};
        // Lines whose top falls at or below the box are not drawn.
        for (size_t i = 0; i < lines.size() && lineY(i) < boxHeight; ++i) {
            const int x = count > 0 ? AlignLine(settings, widths[i], boxWidth) : p;
            DrawText(overlay, font, lines[i], x, static_cast<double>(lineY(i)), front,
                     TextRendering::Plain, &back);
        }
        return SurfaceToImage(overlay);
    }

    // With antialiasing, the background and the text are drawn fully opaque on separate surfaces.
    // Each is then laid over an empty overlay with its own opacity, so that opacity applies to a
    // whole layer. Each line is measured again with antialiased rendering to align it.
    Surface box = CreateFilledSurface(boxWidth, boxHeight, RgbaFromHex(settings.backColor, 255));
    Surface text = CreateSurface(boxWidth, boxHeight);
    Surface overlay = CreateSurface(boxWidth, boxHeight);
    if (!box || !text || !overlay) return {};
    const uint32_t ink = RgbaFromHex(settings.fontColor, 255);
    for (size_t i = 0; i < lines.size() && lineY(i) < boxHeight; ++i) {
        int x = p;
        if (count > 0) {
            const double width = MeasureText(font, lines[i], TextRendering::Antialiased).width;
            x = AlignLine(settings, ToInt(std::llround(width)), boxWidth);
        }
        DrawText(text, font, lines[i], x, static_cast<double>(lineY(i)), ink,
                 TextRendering::Antialiased);
    }
    DrawSurface(overlay, box, 0, 0, ClampOpacity(settings.backOpacity), DrawMode::Over);
    DrawSurface(overlay, text, 0, 0, ClampOpacity(settings.textOpacity), DrawMode::Over);
    return SurfaceToImage(overlay);
}

Image RenderImageWatermark(const ConversionSettings& settings) {
    bool hasAlpha = false;
    Image picture = LoadWatermarkPicture(settings.image, hasAlpha);
    if (!picture) return {};
    Surface source = ImageToSurface(picture);
    if (!source) return {};
    const int w = picture.Width(), h = picture.Height();
    // Only the width and height are kept once the pixels are on a surface.
    picture.Reset();
    Surface overlay =
        hasAlpha ? CreateSurface(w, h) : CreateFilledSurface(w, h, PackRgba(0, 0, 0, 255));
    if (!overlay) return {};
    const int opacity = ClampOpacity(settings.imageOpacity);
    const bool drawn = settings.imageGreyscale
                           ? DrawSurfaceFiltered(overlay, source, 0, 0, opacity, GreyPixel)
                           : DrawSurface(overlay, source, 0, 0, opacity, DrawMode::Copy);
    if (!drawn) return {};
    return SurfaceToImage(overlay);
}

Image RotateWatermark(Image overlay, const ConversionSettings& settings) {
    const int32_t angle = VariantOf(settings).rotation;
    if (!overlay || angle < 1 || angle > 359) return overlay;
    return Image(FreeImage_Rotate(overlay.get(), static_cast<double>(angle), nullptr));
}

WatermarkArea AllowedArea(const ConversionSettings& settings, int width, int height) {
    if (settings.doFrame == 0 || VariantOf(settings).boundary != 1) return {0, 0, width, height};
    const FrameWidths f = FrameWidthsFor(settings, width, height);
    return {f.left, f.top, width - f.left - f.right, height - f.top - f.bottom};
}

Image ClipWatermark(Image overlay, const ConversionSettings& settings, int width, int height) {
    if (!overlay) return overlay;
    const WatermarkArea area = AllowedArea(settings, width, height);
    const Variant v = VariantOf(settings);
    const int64_t ow = overlay.Width(), oh = overlay.Height();
    const int64_t aw = area.width, ah = area.height;
    // The overlay is only cropped from its right and bottom, by the offsets, whatever the
    // position. Example: area 500 wide, overlay 300, x offset 250: 550 > 500, so right = 250 and
    // the left 250 columns remain.
    if (aw >= ow + v.xOffset && ah >= oh + v.yOffset) return overlay;
    const int64_t right = aw < ow + v.xOffset ? aw - v.xOffset : ow;
    const int64_t bottom = ah < oh + v.yOffset ? ah - v.yOffset : oh;
    // Offsets that leave no room give no overlay: the watermark is left out.
    if (right < 1 || bottom < 1) return {};
    return Image(FreeImage_Copy(overlay.get(), 0, 0, ToInt(right), ToInt(bottom)));
}

WatermarkPlace PlaceWatermark(const ConversionSettings& settings, int width, int height,
                              int overlayWidth, int overlayHeight) {
    const WatermarkArea a = AllowedArea(settings, width, height);
    const Variant v = VariantOf(settings);
    const int64_t left = v.xOffset, centreX = (int64_t{a.width} - overlayWidth) / 2;
    const int64_t right = int64_t{a.width} - overlayWidth - v.xOffset;
    const int64_t top = v.yOffset, middleY = (int64_t{a.height} - overlayHeight) / 2;
    const int64_t bottom = int64_t{a.height} - overlayHeight - v.yOffset;
    int64_t x = 0, y = 0;
    // Positions 0 to 8 run row by row (top, middle, bottom), each row going left, centre, right.
    // Offsets push inward from the anchored edge, and centred axes ignore them. Example: area 800
    // wide, overlay 200, x offset 10, position 2 gives x = 800 - 200 - 10 = 590.
    switch (v.position) {
    case 0:
        x = left, y = top;
        break;
    case 1:
        x = centreX, y = top;
        break;
    case 2:
        x = right, y = top;
        break;
    case 3:
        x = left, y = middleY;
        break;
    case 4:
        x = centreX, y = middleY;
        break;
    case 5:
        x = right, y = middleY;
        break;
    case 6:
        x = left, y = bottom;
        break;
    case 7:
        x = centreX, y = bottom;
        break;
    case 8:
        x = right, y = bottom;
        break;
    default:
        // An unknown position gives the origin, without the area's shift.
        return {0, 0};
    }
    return {ToInt(x + a.x), ToInt(y + a.y)};
}

Image ApplyWatermark(Image image, const ConversionSettings& settings, const FileValues& file,
                     int width, int height) {
    if (settings.doWatermark == 0 || !image) return image;
    // Converted even when no overlay follows, so any `Do Watermark` other than 0 yields 24 bits.
    if (image.Bpp() != 24) {
        image = Image(FreeImage_ConvertTo24Bits(image.get()));
        if (!image) return image;
    }
    // The watermark lies over the picture as it is; the size passed in is the same.
    if (width != image.Width() || height != image.Height()) {
        width = image.Width();
        height = image.Height();
    }
    Image overlay;
    if (settings.doWatermark == 1) {
        // The size and bit depth tokens show the picture as it is laid on and the bit
        // depth the file will be written with.
        FileValues values = file;
        values.width = width;
        values.height = height;
        values.outputBitDepth = OutputBitDepth(file);
        overlay = RenderTextWatermark(settings, values);
    } else if (settings.doWatermark == 2) {
        overlay = RenderImageWatermark(settings);
    }
    overlay = ClipWatermark(RotateWatermark(std::move(overlay), settings), settings, width, height);
    // A missing or non-32-bit overlay leaves the picture as it is.
    if (!overlay || overlay.Bpp() != 32) return image;

    const int ow = overlay.Width(), oh = overlay.Height();
    const WatermarkPlace at = PlaceWatermark(settings, width, height, ow, oh);
    // An overlay reaching outside the picture (through a negative offset, say) is not
    // laid on it. Only the part of the picture under the overlay is composited.
    if (at.x < 0 || at.y < 0 || int64_t{at.x} + ow > width || int64_t{at.y} + oh > height)
        return image;
    // FreeImage_Copy treats the right and bottom as exclusive, so the copy is exactly ow x oh.
    Image under(FreeImage_Copy(image.get(), at.x, at.y, at.x + ow, at.y + oh));
    if (!under) return image;
    // The overlay's alpha blends it over the copied region, which serves as its background.
    Image blended(FreeImage_Composite(overlay.get(), FALSE, nullptr, under.get()));
    if (!blended) return image;
    // An alpha of 256 pastes the blended pixels as they are, without a second blend.
    FreeImage_Paste(image.get(), blended.get(), at.x, at.y, 256);
    return image;
}
