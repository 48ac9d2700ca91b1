// The entry points through which the program calls the drawing library.
#include "engine/drawing_library.h"
#include "draw/frame.h"
#include "draw/watermark.h"

extern "C" {

__attribute__((visibility("default"))) FIBITMAP* BrelvixApplyFrame(FIBITMAP* image, int width,
                                                                   int height) {
    // The bitmap is wrapped in an Image for ApplyFrame, and the result leaves its wrapper through
    // release, so it crosses the C boundary as a bare bitmap.
    return ApplyFrame(Image(image), width, height).release();
}

__attribute__((visibility("default"))) FIBITMAP* BrelvixApplyWatermark(FIBITMAP* image, int width,
                                                                       int height) {
    // Same hand-over as the frame entry point, applied to the watermark.
    return ApplyWatermark(Image(image), width, height).release();
}

__attribute__((visibility("default"))) bool BrelvixCreateWatermarkFont() {
    // Passes CreateWatermarkFont's result to C callers as a plain bool.
    return CreateWatermarkFont();
}

__attribute__((visibility("default"))) void BrelvixFreeWatermarkFont() {
    FreeWatermarkFont();
}

} // extern "C"
