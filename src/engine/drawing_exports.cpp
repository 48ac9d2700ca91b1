// The entry points through which the program calls the drawing library.
#include "engine/drawing_library.h"
#include "engine/frame.h"
#include "engine/watermark.h"

extern "C" {

// Wraps the bitmap it is given so that ApplyFrame owns it, then hands the resulting bitmap back to
// the caller with release. The frame does not use the FileValues pointer.
__attribute__((visibility("default"))) FIBITMAP*
BrelvixApplyFrame(FIBITMAP* image, const ConversionSettings* settings, const FileValues*, int width,
                  int height) {
    return ApplyFrame(Image(image), *settings, width, height).release();
}

// Dereferences both settings and file, so neither pointer may be null.
__attribute__((visibility("default"))) FIBITMAP*
BrelvixApplyWatermark(FIBITMAP* image, const ConversionSettings* settings, const FileValues* file,
                      int width, int height) {
    return ApplyWatermark(Image(image), *settings, *file, width, height).release();
}

__attribute__((visibility("default"))) bool
BrelvixCreateWatermarkFont(const ConversionSettings* settings) {
    return CreateWatermarkFont(*settings);
}

// Lets the program free the font through the library that made it.
__attribute__((visibility("default"))) void BrelvixFreeWatermarkFont() {
    FreeWatermarkFont();
}

} // extern "C"
