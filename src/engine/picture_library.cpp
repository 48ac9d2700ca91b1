/*
 * Opens the picture library on the first call that needs it and routes each listed FreeImage
 * function through a pointer looked up in it. The one function list is expanded three times: into
 * PictureLibrary's pointer fields, into the lookups in Open, and into extern "C" forwarders that
 * carry FreeImage's own names and signatures. Library() runs Open under std::call_once; Open fills
 * a local table and copies it to gLibrary, setting gAvailable, only when every symbol was found.
 * After that one call the two globals are only read, so the forwarders need no lock.
 */
#include "engine/picture_library.h"

#include "platform/module.h"

#include <FreeImage.h>

#include <cstdlib>
#include <mutex>

// Every FreeImage function the program and its drawing library call:
// X(return type, name, parameters, arguments, value on failure)
// clang-format off
#define BRELVIX_FREEIMAGE_FUNCTIONS(X) \
    X(BOOL, FreeImage_AdjustColors, (FIBITMAP *dib, double brightness, double contrast, double gamma, BOOL invert), (dib, brightness, contrast, gamma, invert), FALSE) \
    X(int, FreeImage_GetAdjustColorsLookupTable, (BYTE *LUT, double brightness, double contrast, double gamma, BOOL invert), (LUT, brightness, contrast, gamma, invert), 0) \
    X(FIBITMAP*, FreeImage_Allocate, (int width, int height, int bpp, unsigned red_mask, unsigned green_mask, unsigned blue_mask), (width, height, bpp, red_mask, green_mask, blue_mask), nullptr) \
    X(FIBITMAP*, FreeImage_ColorQuantizeEx, (FIBITMAP *dib, FREE_IMAGE_QUANTIZE quantize, int PaletteSize, int ReserveSize, RGBQUAD *ReservePalette), (dib, quantize, PaletteSize, ReserveSize, ReservePalette), nullptr) \
    X(FIBITMAP*, FreeImage_Composite, (FIBITMAP *fg, BOOL useFileBkg, RGBQUAD *appBkColor, FIBITMAP *bg), (fg, useFileBkg, appBkColor, bg), nullptr) \
    X(void, FreeImage_ConvertLine16To24_555, (BYTE *target, BYTE *source, int width_in_pixels), (target, source, width_in_pixels), ) \
    X(void, FreeImage_ConvertLine16To24_565, (BYTE *target, BYTE *source, int width_in_pixels), (target, source, width_in_pixels), ) \
    X(void, FreeImage_ConvertLine1To24, (BYTE *target, BYTE *source, int width_in_pixels, RGBQUAD *palette), (target, source, width_in_pixels, palette), ) \
    X(void, FreeImage_ConvertLine32To24, (BYTE *target, BYTE *source, int width_in_pixels), (target, source, width_in_pixels), ) \
    X(void, FreeImage_ConvertLine4To24, (BYTE *target, BYTE *source, int width_in_pixels, RGBQUAD *palette), (target, source, width_in_pixels, palette), ) \
    X(void, FreeImage_ConvertLine8To24, (BYTE *target, BYTE *source, int width_in_pixels, RGBQUAD *palette), (target, source, width_in_pixels, palette), ) \
    X(FIBITMAP*, FreeImage_ConvertTo16Bits555, (FIBITMAP *dib), (dib), nullptr) \
    X(FIBITMAP*, FreeImage_ConvertTo16Bits565, (FIBITMAP *dib), (dib), nullptr) \
    X(FIBITMAP*, FreeImage_ConvertTo24Bits, (FIBITMAP *dib), (dib), nullptr) \
    X(FIBITMAP*, FreeImage_ConvertTo32Bits, (FIBITMAP *dib), (dib), nullptr) \
    X(FIBITMAP*, FreeImage_ConvertTo4Bits, (FIBITMAP *dib), (dib), nullptr) \
    X(FIBITMAP*, FreeImage_ConvertTo8Bits, (FIBITMAP *dib), (dib), nullptr) \
    X(FIBITMAP*, FreeImage_ConvertToGreyscale, (FIBITMAP *dib), (dib), nullptr) \
    X(FIBITMAP*, FreeImage_ConvertToRGB16, (FIBITMAP *dib), (dib), nullptr) \
    X(FIBITMAP*, FreeImage_ConvertToRGBF, (FIBITMAP *dib), (dib), nullptr) \
    X(FIBITMAP*, FreeImage_ConvertToStandardType, (FIBITMAP *src, BOOL scale_linear), (src, scale_linear), nullptr) \
    X(FIBITMAP*, FreeImage_Copy, (FIBITMAP *dib, int left, int top, int right, int bottom), (dib, left, top, right, bottom), nullptr) \
    X(FIBITMAP*, FreeImage_Dither, (FIBITMAP *dib, FREE_IMAGE_DITHER algorithm), (dib, algorithm), nullptr) \
    X(BOOL, FreeImage_FlipHorizontal, (FIBITMAP *dib), (dib), FALSE) \
    X(BOOL, FreeImage_FlipVertical, (FIBITMAP *dib), (dib), FALSE) \
    X(unsigned, FreeImage_GetBPP, (FIBITMAP *dib), (dib), 0) \
    X(BYTE*, FreeImage_GetBits, (FIBITMAP *dib), (dib), nullptr) \
    X(unsigned, FreeImage_GetBlueMask, (FIBITMAP *dib), (dib), 0) \
    X(FREE_IMAGE_FORMAT, FreeImage_GetFileType, (const char *filename, int size), (filename, size), FIF_UNKNOWN) \
    X(unsigned, FreeImage_GetGreenMask, (FIBITMAP *dib), (dib), 0) \
    X(unsigned, FreeImage_GetHeight, (FIBITMAP *dib), (dib), 0) \
    X(FREE_IMAGE_TYPE, FreeImage_GetImageType, (FIBITMAP *dib), (dib), FIT_UNKNOWN) \
    X(RGBQUAD*, FreeImage_GetPalette, (FIBITMAP *dib), (dib), nullptr) \
    X(unsigned, FreeImage_GetPitch, (FIBITMAP *dib), (dib), 0) \
    X(unsigned, FreeImage_GetRedMask, (FIBITMAP *dib), (dib), 0) \
    X(BYTE*, FreeImage_GetScanLine, (FIBITMAP *dib, int scanline), (dib, scanline), nullptr) \
    X(unsigned, FreeImage_GetWidth, (FIBITMAP *dib), (dib), 0) \
    X(BOOL, FreeImage_HasPixels, (FIBITMAP *dib), (dib), FALSE) \
    X(FIBITMAP*, FreeImage_Load, (FREE_IMAGE_FORMAT fif, const char *filename, int flags), (fif, filename, flags), nullptr) \
    X(BOOL, FreeImage_Paste, (FIBITMAP *dst, FIBITMAP *src, int left, int top, int alpha), (dst, src, left, top, alpha), FALSE) \
    X(FIBITMAP*, FreeImage_Rescale, (FIBITMAP *dib, int dst_width, int dst_height, FREE_IMAGE_FILTER filter), (dib, dst_width, dst_height, filter), nullptr) \
    X(FIBITMAP*, FreeImage_Rotate, (FIBITMAP *dib, double angle, const void *bkcolor), (dib, angle, bkcolor), nullptr) \
    X(FIBITMAP*, FreeImage_RotateEx, (FIBITMAP *dib, double angle, double x_shift, double y_shift, double x_origin, double y_origin, BOOL use_mask), (dib, angle, x_shift, y_shift, x_origin, y_origin, use_mask), nullptr) \
    X(FIBITMAP*, FreeImage_Threshold, (FIBITMAP *dib, BYTE T), (dib, T), nullptr) \
    X(void, FreeImage_Unload, (FIBITMAP *dib), (dib), )
// clang-format on

namespace {

// One pointer per listed function, typed as decltype(&::name) so each pointer has the signature
// FreeImage.h declares for that function.
struct PictureLibrary {
#define BRELVIX_FREEIMAGE_POINTER(type, name, params, args, failed)                                \
    decltype(&::name) name = nullptr;
    BRELVIX_FREEIMAGE_FUNCTIONS(BRELVIX_FREEIMAGE_POINTER)
#undef BRELVIX_FREEIMAGE_POINTER
};

// Makes Open run once for the whole process, whichever thread asks first.
std::once_flag gOpenOnce;
PictureLibrary gLibrary; // filled once under gOpenOnce, read only after it
// True only after every listed symbol was resolved; while false, Library() returns nullptr and
// each forwarder returns its failure value.
bool gAvailable = false;

// For tests: BRELVIX_TEST_PICTURE_LIBRARY names the file to open instead, so that a
// missing library can be shown.
std::string LibraryName() {
    const char* name = std::getenv("BRELVIX_TEST_PICTURE_LIBRARY");
    // A variable that is unset or set to an empty string falls back to kPictureLibraryName.
    return name && *name ? name : kPictureLibraryName;
}

void Open() {
    // When the module cannot be loaded, Open returns with gAvailable still false; call_once does
    // not run it again, so later calls do not retry.
    ModuleHandle module = LoadModule(LibraryName());
    if (!module) return;
    // Symbols are gathered here first, so a library missing any function never reaches gLibrary
    // and no forwarder calls through a null pointer.
    PictureLibrary found;
    bool complete = true;
// Each symbol is looked up by the function's name as a string; every lookup still runs after one
// fails, but complete stays false.
#define BRELVIX_FREEIMAGE_RESOLVE(type, name, params, args, failed)                                \
    found.name = reinterpret_cast<decltype(&::name)>(ModuleSymbol(module, #name));                 \
    complete = complete && found.name != nullptr;
    BRELVIX_FREEIMAGE_FUNCTIONS(BRELVIX_FREEIMAGE_RESOLVE)
#undef BRELVIX_FREEIMAGE_RESOLVE
    if (!complete) return;
    gLibrary = found;
    gAvailable = true;
}

const PictureLibrary* Library() {
    // Threads that reach this while another is inside Open wait until it returns, so the reads
    // below see the finished table.
    std::call_once(gOpenOnce, Open);
    return gAvailable ? &gLibrary : nullptr;
}

} // namespace

bool PictureLibraryAvailable() {
    return Library() != nullptr;
}

extern "C" {
// For a void function the failure argument is empty, so the macro writes a bare return; returning
// the call of a void function is allowed in C++.
#define BRELVIX_FREEIMAGE_FORWARD(type, name, params, args, failed)                                \
    type name params {                                                                             \
        if (const PictureLibrary* library = Library()) return library->name args;                  \
        return failed;                                                                             \
    }
BRELVIX_FREEIMAGE_FUNCTIONS(BRELVIX_FREEIMAGE_FORWARD)
#undef BRELVIX_FREEIMAGE_FORWARD
} // extern "C"
