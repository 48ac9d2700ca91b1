/*
 * Runs the colour and bit-depth steps of a conversion through FreeImage. The adjustment, greyscale
 * and threshold steps return the picture as it came when their setting is off or no image comes
 * in; otherwise they first bring it to a depth the FreeImage call takes. For the output depth,
 * OutputBitDepth picks the job's depth or, for a "keep" job, one derived from the file's own
 * depth. ApplyBitDepth then looks that depth up in a table of conversions, some of which pick
 * their FreeImage routine by output format. A failed call gives an empty Image, which every step
 * hands back to its caller.
 */
#include "engine/colour.h"

#include "formats/formats.h"
#include "settings/settings.h"

#include <cstdlib>
#include <initializer_list>

namespace {

Image ConvertTo24(Image image) {
    return Image(FreeImage_ConvertTo24Bits(image.get()));
}

// Pictures deeper than 32 bits per pixel go to 24 bits before a colour operation.
Image NarrowTo24(Image image) {
    // Only deeper pictures change; 1 to 32-bit pictures pass through as they are.
    if (image.Bpp() > 32) return ConvertTo24(std::move(image));
    return image;
}

// An exact, case-sensitive match against each name.
bool IsOneOf(const std::string& format, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (format == name) return true;
    return false;
}

Image ToOneBit(Image image, const std::string&) {
    return Image(FreeImage_Dither(image.get(), FID_FS));
}

Image ToFourBits(Image image, const std::string&) {
    return Image(FreeImage_ConvertTo4Bits(image.get()));
}

Image ToEightBits(Image image, const std::string& format) {
    // These formats take FreeImage's own 8-bit conversion; every other format goes through Wu
    // quantisation, which needs a 24-bit input.
    if (IsOneOf(format, {"j2k", "jp2", "jpg", "jxr"}))
        return Image(FreeImage_ConvertTo8Bits(image.get()));
    if (image.Bpp() != 24) {
        image = ConvertTo24(std::move(image));
        if (!image) return image;
    }
    // Up to 256 palette entries, with no reserved colours.
    return Image(FreeImage_ColorQuantizeEx(image.get(), FIQ_WUQUANT, 256, 0, nullptr));
}

Image ToSixteenBits(Image image, const std::string& format) {
    image = NarrowTo24(std::move(image));
    if (!image) return image;
    // "ico" and "tga" get the 5-5-5 layout; every other format gets 5-6-5.
    if (IsOneOf(format, {"ico", "tga"})) return Image(FreeImage_ConvertTo16Bits555(image.get()));
    return Image(FreeImage_ConvertTo16Bits565(image.get()));
}

Image ToTwentyFourBits(Image image, const std::string&) {
    return ConvertTo24(std::move(image));
}

Image ToThirtyTwoBits(Image image, const std::string&) {
    return Image(FreeImage_ConvertTo32Bits(image.get()));
}

Image ToFortyEightBits(Image image, const std::string&) {
    return Image(FreeImage_ConvertToRGB16(image.get()));
}

Image ToNinetySixBits(Image image, const std::string&) {
    return Image(FreeImage_ConvertToRGBF(image.get()));
}

// One row of the depth table: an output depth and the function that reaches it from a picture of
// any depth.
struct BitDepthConversion {
    int32_t bpp;
    Image (*convert)(Image image, const std::string& format);
};

// The conversion for each output bit depth.
constexpr BitDepthConversion kBitDepthConversions[] = {
    {1, ToOneBit},          {4, ToFourBits},       {8, ToEightBits},       {16, ToSixteenBits},
    {24, ToTwentyFourBits}, {32, ToThirtyTwoBits}, {48, ToFortyEightBits}, {96, ToNinetySixBits},
};

} // namespace

Image ApplyColorAdjustment(Image image, const ConversionSettings& settings) {
    if (!image || settings.doImageColorCorrection == 0) return image;
    // The adjustment works on 8, 24 and 32-bit pictures; others are widened first.
    const int bpp = image.Bpp();
    // A 16-bit or 1-bit picture, for example, goes to 24 bits before the adjustment.
    if (bpp != 8 && bpp != 24 && bpp != 32) {
        image = ConvertTo24(std::move(image));
        if (!image) return image;
    }
    // The adjustment works in place, so the same image object is returned.
    FreeImage_AdjustColors(image.get(), static_cast<double>(settings.imageBrightness),
                           static_cast<double>(settings.imageContrast),
                           static_cast<double>(settings.imageGamma),
                           settings.imageInvert != 0 ? TRUE : FALSE);
    return image;
}

Image ApplyGreyscale(Image image, const ConversionSettings& settings) {
    if (!image || settings.doImageGreyscale == 0) return image;
    image = NarrowTo24(std::move(image));
    if (!image) return image;
    return Image(FreeImage_ConvertToGreyscale(image.get()));
}

Image ApplyThreshold(Image image, const ConversionSettings& settings) {
    if (!image || settings.doImageThreshold == 0) return image;
    image = NarrowTo24(std::move(image));
    if (!image) return image;
    // Only the low 8 bits of the setting count: 300 becomes 44.
    const BYTE level = static_cast<BYTE>(settings.imageThreshold & 0xFF);
    return Image(FreeImage_Threshold(image.get(), level));
}

int32_t BitDepthForSource(const std::string& format, int32_t sourceBitDepth) {
    // With permitted depths {1, 4, 8, 24} and a 16-bit source, the loop stops at 24; a 32-bit
    // source runs past the end and keeps the last one listed, 24. A format with no depths gives 0.
    int32_t last = 0;
    for (int32_t depth : LookupOutputFormat(format).bitDepths) {
        last = depth;
        if (depth >= sourceBitDepth) break;
    }
    return last;
}

int32_t OutputBitDepth(const FileValues& file) {
    if (file.keepBitDepth) return BitDepthForSource(file.outputFormat, file.fileBitDepth);
    return file.outputBitDepth;
}

Image ApplyBitDepth(Image image, const FileValues& file) {
    if (!image) return image;
    const int32_t target = OutputBitDepth(file);
    // A picture already at the target depth is not converted again, whatever the format.
    if (image.Bpp() == target) return image;
    for (const BitDepthConversion& row : kBitDepthConversions)
        if (row.bpp == target) return row.convert(std::move(image), file.outputFormat);
    // A target with no row in the table, such as 2, gives no image and the caller fails the file.
    return Image();
}
