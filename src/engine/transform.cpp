/*
 * Carries out the rotation, resize and flip steps of a conversion and reads RRGGBB colour texts.
 * Each step takes the picture by value and returns one of three things: the same picture when its
 * setting is off, a new picture, or an empty image on failure, with Fail storing a Reason when the
 * caller passed somewhere to put it. Rotation and resize first work out the size they will make,
 * through RotatedSize or the aspect-ratio rule, and test it with WithinResultBounds before
 * FreeImage allocates anything.
 */
#include "engine/transform.h"

#include "engine/bmp_reader.h"
#include "engine/pcx_output.h"
#include "engine/rescale.h"
#include "settings/settings.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace {

// The rescale filters, indexed by `Image Resize Algorithm`: the filter column of the
// algorithms' keyword rows.
#define BRELVIX_RESIZE_FILTER(name, word, number, filter) filter,
// One filter per resize keyword row, in row order, so an `Image Resize Algorithm` index picks its
// filter directly.
constexpr FREE_IMAGE_FILTER kResizeFilters[] = {BRELVIX_RESIZE_ALGORITHMS(BRELVIX_RESIZE_FILTER)};
#undef BRELVIX_RESIZE_FILTER
static_assert(std::size(kResizeFilters) == kw::resizeAlgorithm.words.size());

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two characters read as hexadecimal, up to the first that is no digit.
uint32_t HexPair(std::string_view pair) {
    // Starts at 0, so a pair whose first character is no digit reads as 0; "1f" gives 1*16+15 = 31
    // and "a?" gives 10.
    uint32_t value = 0;
    for (char c : pair) {
        int d = HexDigit(c);
        if (d < 0) break;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return value;
}

int32_t ClampToInt32(double value) {
    if (!(value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// Nearest integer of a single-precision quotient, halves away from zero; at least 1
// so that a very long, thin picture keeps one row or column.
int ScaledSide(int32_t target, float ratio) {
    // Example: a 1920 x 1080 picture with target width 800 has ratio 1.7777778f, so 800 / ratio =
    // 450.0 and the height becomes 450.
    float quotient = static_cast<float>(target) / ratio;
    int32_t side = ClampToInt32(std::round(static_cast<double>(quotient)));
    return side < 1 ? 1 : side;
}

Image ConvertTo24(Image image) {
    return Image(FreeImage_ConvertTo24Bits(image.get()));
}

Image Fail(Reason* why, Reason reason) {
    if (why) *why = reason;
    return Image();
}

} // namespace

bool WithinResultBounds(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
           width <= kMaxPcxWidth && height <= kMaxPcxHeight && width * height <= kMaxPixels;
}

PictureSize RotatedSize(int64_t width, int64_t height, double angle) {
    // FreeImage turns the other way in its bottom-up rows, makes quarter turns first and
    // leaves at most 45 degrees either way to its three shears.
    double a = std::fmod(-angle, 360.0);
    // fmod keeps the sign of -angle, so a positive angle lands in (-360, 0] and is moved into [0,
    // 360). Example: 90 degrees gives -90, then 270, which the third branch treats as a quarter
    // turn: the sides swap and a becomes 0.
    if (a < 0) a += 360;
    if (a > 45 && a <= 135) {
        std::swap(width, height);
        a -= 90;
    } else if (a > 135 && a <= 225) {
        a -= 180;
    } else if (a > 225 && a <= 315) {
        std::swap(width, height);
        a -= 270;
    }
    if (a == 0) return {width, height};
    const double radians = a * 3.1415926535897932384626433832795 / 180.0;
    const double s = std::fabs(std::sin(radians));
    const double c = std::cos(radians);
    const auto side = [](double length) {
        // Rounds the extent to the nearest pixel and adds one; lengths of 4e18 or more saturate so
        // the cast cannot overflow. Example: 100 x 50 turned 30 degrees gives 50*0.5 + 100*0.866 =
        // 111.6, so 113 wide, and 100*0.5 + 50*0.866 = 93.3, so 94 high.
        return length < 4e18 ? static_cast<int64_t>(length + 0.5) + 1
                             : std::numeric_limits<int64_t>::max();
    };
    return {side(static_cast<double>(height) * s + static_cast<double>(width) * c),
            side(static_cast<double>(width) * s + static_cast<double>(height) * c)};
}

uint32_t ColorFromHex(std::string_view text) {
    // Example: "FF8000" gives red 255, green 128 << 8 and blue 0 << 16, that is 0x0080FF; any
    // length but six gives 0.
    if (text.size() != 6) return 0;
    return HexPair(text.substr(0, 2)) | HexPair(text.substr(2, 2)) << 8 |
           HexPair(text.substr(4, 2)) << 16;
}

uint32_t RgbaFromHex(std::string_view text, int alpha) {
    return ColorFromHex(text) | (static_cast<uint32_t>(alpha) & 0xFF) << 24;
}

Image ApplyRotation(Image image, const ConversionSettings& settings, Reason* why) {
    if (!image || settings.doImageRotation == 0) return image;
    const int32_t angle = settings.imageRotation;
    // Only 1 to 359 degrees with a known rotation type leads to a turn; every other value returns
    // the picture as it is.
    if (angle <= 0 || angle >= 360) return image;
    const int type = settings.imageRotationType;
    if (type != kw::RotationType::Simple && type != kw::RotationType::Advanced) return image;

    const int width = image.Width();
    const int height = image.Height();
    // The simple rotation enlarges the canvas; the advanced one keeps the size.
    if (type == kw::RotationType::Simple) {
        const PictureSize turned = RotatedSize(width, height, static_cast<double>(angle));
        if (!WithinResultBounds(turned.width, turned.height))
            return Fail(why, Reason::kResultTooLarge);
    }
    // Depths of 16 bits or less and above 32 are made 24-bit before turning; 24- and 32-bit
    // pictures go as they are.
    if (image.Bpp() <= 16 || image.Bpp() > 32) {
        image = ConvertTo24(std::move(image));
        if (!image) return Fail(why, Reason::kRotationFailed);
    }
    Image turned;
    if (type == kw::RotationType::Simple) {
        const uint32_t colour = ColorFromHex(settings.imageRotationBackColor);
        RGBQUAD background{};
        background.rgbRed = static_cast<BYTE>(colour & 0xFF);
        background.rgbGreen = static_cast<BYTE>(colour >> 8 & 0xFF);
        background.rgbBlue = static_cast<BYTE>(colour >> 16 & 0xFF);
        turned = Image(FreeImage_Rotate(image.get(), static_cast<double>(angle), &background));
    } else {
        // Turned about the centre of the original size with no shift, so the canvas keeps width x
        // height; the conversion above does not change the size.
        turned = Image(FreeImage_RotateEx(image.get(), static_cast<double>(angle), 0.0, 0.0,
                                          width / 2.0, height / 2.0, FALSE));
    }
    if (!turned) return Fail(why, Reason::kRotationFailed);
    return turned;
}

int32_t ResizeAxis(int32_t value, int unit, int32_t size) {
    switch (static_cast<kw::Unit>(unit)) {
    case kw::Unit::Pixels:
        return value;
    case kw::Unit::Percent:
        // Example: 25 percent of 10 is 2.5, which nearbyint rounds under the current rounding
        // mode, to 2 by default; an unknown unit gives 0, which ApplyResize takes as no resize.
        return ClampToInt32(std::nearbyint(value / 100.0 * size));
    default:
        return 0;
    }
}

FREE_IMAGE_FILTER ResizeFilter(const ConversionSettings& settings) {
    const int algorithm = settings.imageResizeAlgorithm;
    if (algorithm < 0 || algorithm >= static_cast<int>(std::size(kResizeFilters)))
        return FILTER_BICUBIC;
    return kResizeFilters[algorithm];
}

Image ApplyResize(Image image, const ConversionSettings& settings, int width, int height,
                  Reason* why, int threads) {
    if (!image || settings.doImageResize == 0) return image;
    const int32_t tw = ResizeAxis(settings.imageWidth, settings.imageWidthUnit, width);
    const int32_t th = ResizeAxis(settings.imageHeight, settings.imageHeightUnit, height);
    if (tw <= 0 || th <= 0) return image;
    if (width == tw && height == th) return image;
    // With the large-images type a picture smaller than the target on both sides is never
    // enlarged; one side at or above its target is enough to rescale.
    if (settings.imageResizeType == kw::ResizeType::LargeImages && width < tw && height < th)
        return image;

    int newWidth = tw;
    int newHeight = th;
    if (settings.keepAspectRatio != 0) {
        // The longer source side keeps its target and the other side is derived from the
        // single-precision ratio, so the opposite target is ignored; a square picture counts as
        // wide.
        if (width >= height) {
            const float ratio = static_cast<float>(width) / static_cast<float>(height);
            newHeight = ScaledSide(tw, ratio);
        } else {
            const float ratio = static_cast<float>(height) / static_cast<float>(width);
            newWidth = ScaledSide(th, ratio);
        }
    }
    if (!WithinResultBounds(newWidth, newHeight)) return Fail(why, Reason::kResultTooLarge);
    const FREE_IMAGE_FILTER filter = ResizeFilter(settings);
    Image resized = RescalesOwnWay(image, filter)
                        ? RescalePicture(image, newWidth, newHeight, filter, threads)
                        : Image(FreeImage_Rescale(image.get(), newWidth, newHeight, filter));
    if (!resized) return Fail(why, Reason::kResizeFailed);
    return resized;
}

Image ApplyFlip(Image image, const ConversionSettings& settings) {
    if (!image) return image;
    // FreeImage mirrors a 4-bit line of odd width with its padding nibble, which moves
    // every pixel one place and loses one; such pictures are widened to 24 bits first.
    if (settings.doImageFlipHorizontal != 0 && image.Bpp() == 4 && image.Width() % 2 != 0) {
        image = ConvertTo24(std::move(image));
        if (!image) return image;
    }
    if (settings.doImageFlipHorizontal != 0 && !FreeImage_FlipHorizontal(image.get()))
        return Image();
    if (settings.doImageFlipVertical != 0 && !FreeImage_FlipVertical(image.get())) return Image();
    return image;
}
