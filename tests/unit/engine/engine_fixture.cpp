/*
 * Sets up the job state and FreeImage test pictures that the engine tests start from, and reads
 * pixels back top-down. The Make functions write pixels straight into new bitmaps. PixelAt and
 * ToRgb first make a 24-bit copy of any picture, so palette and 32-bit input are read in one
 * layout. Every helper flips y, because FreeImage keeps its rows bottom-up while the tests count y
 * from the top.
 */
#include "engine_fixture.h"
#include "process_state.h"

#include "formats/formats.h"
#include "settings/settings.h"

void ResetEngineJob() {
    ResetProcessState(StartMode::kCommandLine);
    gJob.inputFormat = "bmp";
    gJob.outputFormat = "pcx";
    gJob.outputBitDepth = gSettings.pcxBpp;
    // A pcxBpp of 0 means no depth was chosen, so the job keeps the input's bit depth.
    gJob.keepBitDepth = gJob.outputBitDepth == 0 ? 1 : 0;
}

Image MakePatternImage(int width, int height) {
    Image image(FreeImage_Allocate(width, height, 24));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            RGBQUAD c{};
            // The BYTE cast wraps values modulo 256: at x=3, y=2 red is 111+22=133.
            c.rgbRed = static_cast<BYTE>(x * 37 + y * 11);
            c.rgbGreen = static_cast<BYTE>(y * 53 + 7);
            // At x=0 or y=0 this gives 0xC3, whose two top bits are set.
            c.rgbBlue = static_cast<BYTE>((x * y) ^ 0xC3);
            // Runs of equal pixels and values with the two top bits set exercise the
            // run-length coding.
            if (x % 7 < 3) c.rgbRed = c.rgbGreen = c.rgbBlue = 0xC7;
            // y is flipped so that y=0 is the top row, matching how PixelAt and ToRgb read.
            FreeImage_SetPixelColor(image.get(), x, height - 1 - y, &c);
        }
    }
    return image;
}

Image MakeSolidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, int bpp) {
    Image image(FreeImage_Allocate(width, height, bpp));
    RGBQUAD c{};
    c.rgbRed = r;
    c.rgbGreen = g;
    c.rgbBlue = b;
    // The alpha only counts for 32-bit pictures, where 0xFF makes the pixel fully opaque.
    c.rgbReserved = 0xFF;
    // y is not flipped here because every pixel gets the same colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            FreeImage_SetPixelColor(image.get(), x, y, &c);
    return image;
}

Image MakePaletteImage(int width, int height) {
    Image image(FreeImage_Allocate(width, height, 8));
    RGBQUAD* palette = FreeImage_GetPalette(image.get());
    for (int i = 0; i < 256; ++i) {
        palette[i].rgbRed = static_cast<BYTE>(i);
        palette[i].rgbGreen = static_cast<BYTE>(255 - i);
        palette[i].rgbBlue = static_cast<BYTE>(i * 3);
    }
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(image.get(), y);
        // x/3 makes runs of three equal indices, and the modulo keeps the index inside the
        // 256-entry palette.
        for (int x = 0; x < width; ++x)
            line[x] = static_cast<BYTE>((x / 3 + y * 5) % 256);
    }
    return image;
}

Rgb PixelAt(const Image& image, int x, int y) {
    // The whole picture is converted on every call, so checking pixel by pixel costs one
    // conversion per pixel.
    Image rgb(FreeImage_ConvertTo24Bits(image.get()));
    RGBQUAD c{};
    FreeImage_GetPixelColor(rgb.get(), x, rgb.Height() - 1 - y, &c);
    return {c.rgbRed, c.rgbGreen, c.rgbBlue};
}

RgbImage ToRgb(const Image& image) {
    Image rgb(FreeImage_ConvertTo24Bits(image.get()));
    RgbImage out;
    // If conversion fails, the result keeps its default size and has no pixels.
    if (!rgb) return out;
    out.width = rgb.Width();
    out.height = rgb.Height();
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y) {
        // Reading scan line height-1-y turns FreeImage's bottom-up storage into top-down rows.
        const BYTE* line = FreeImage_GetScanLine(rgb.get(), out.height - 1 - y);
        for (int x = 0; x < out.width; ++x) {
            uint8_t* p = out.At(x, y);
            // The FI_RGBA offsets give the byte order FreeImage uses on this platform, so the
            // output is always R, G, B.
            p[0] = line[x * 3 + FI_RGBA_RED];
            p[1] = line[x * 3 + FI_RGBA_GREEN];
            p[2] = line[x * 3 + FI_RGBA_BLUE];
        }
    }
    return out;
}

bool SaveBmp(const Image& image, const std::string& path) {
    // Flag 0 means FreeImage's default BMP saving.
    return FreeImage_Save(FIF_BMP, image.get(), path.c_str(), 0) == TRUE;
}
