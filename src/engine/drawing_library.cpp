/*
 * Loads the drawing library at most once per process, on the first call that needs it, and looks
 * up its four exported entry points. The frame and watermark steps forward to those entry points,
 * passing bitmaps across as raw FIBITMAP pointers. std::call_once makes concurrent first callers
 * wait on a single load. The table is published only when all four symbols were found, so a null
 * table leaves drawing unavailable for the rest of the process.
 */
#include "engine/drawing_library.h"

#include "platform/module.h"
#include "platform/platform.h"

#include <atomic>
#include <mutex>

namespace {

struct DrawingApi {
    DrawStepFunction frame = nullptr;
    DrawStepFunction watermark = nullptr;
    DrawFontCreateFunction createFont = nullptr;
    DrawFontFreeFunction freeFont = nullptr;
};

std::once_flag gLoadOnce;
std::atomic<const DrawingApi*> gApi{nullptr};

// The drawing library lives beside this library (in the build tree and when installed).
std::string LibraryPath() {
    // Any address inside this module tells which file it was loaded from.
    const std::string self = ModuleFileOf(reinterpret_cast<const void*>(&LibraryPath));
    // When that file is unknown, the bare name leaves the search to the loader.
    return self.empty() ? kDrawLibraryName : FolderPart(self) + kDrawLibraryName;
}

void Load() {
    ModuleHandle library = LoadModule(LibraryPath());
    // Falls back to the loader's own search when the library is not beside this one.
    if (!library) library = LoadModule(kDrawLibraryName);
    if (!library) return;
    // Static, so the published pointer stays valid for the life of the process; Load runs once, so
    // it is filled only once.
    static DrawingApi api;
    api.frame = reinterpret_cast<DrawStepFunction>(ModuleSymbol(library, "BrelvixApplyFrame"));
    api.watermark =
        reinterpret_cast<DrawStepFunction>(ModuleSymbol(library, "BrelvixApplyWatermark"));
    api.createFont = reinterpret_cast<DrawFontCreateFunction>(
        ModuleSymbol(library, "BrelvixCreateWatermarkFont"));
    api.freeFont =
        reinterpret_cast<DrawFontFreeFunction>(ModuleSymbol(library, "BrelvixFreeWatermarkFont"));
    // The library stays loaded for the life of the process.
    if (api.frame && api.watermark && api.createFont && api.freeFont) gApi.store(&api);
}

const DrawingApi* Api() {
    std::call_once(gLoadOnce, Load);
    return gApi.load();
}

// The member pointer picks the frame or the watermark entry. The image is released into the call,
// and the library's returned bitmap, or null, becomes the result.
Image Step(DrawStepFunction DrawingApi::*which, Image image, const ConversionSettings& settings,
           const FileValues* file, int width, int height) {
    const DrawingApi* api = Api();
    if (!api) return Image(); // asked for a drawing that cannot be made: the file fails
    return Image((api->*which)(image.release(), &settings, file, width, height));
}

} // namespace

namespace drawlib {

Image ApplyFrame(Image image, const ConversionSettings& settings, int width, int height) {
    if (!image || settings.doFrame == kw::FrameType::None) return image;
    return Step(&DrawingApi::frame, std::move(image), settings, nullptr, width, height);
}

Image ApplyWatermark(Image image, const ConversionSettings& settings, const FileValues& file,
                     int width, int height) {
    if (!image || settings.doWatermark == kw::WatermarkType::None) return image;
    return Step(&DrawingApi::watermark, std::move(image), settings, &file, width, height);
}

bool CreateWatermarkFont(const ConversionSettings& settings) {
    const DrawingApi* api = Api();
    // False when the library cannot be loaded; this call may be the one that loads it.
    return api && api->createFont(&settings);
}

void FreeWatermarkFont() {
    // Reads the table without Api(), so freeing the font never triggers a load.
    if (const DrawingApi* api = gApi.load()) api->freeFont();
}

} // namespace drawlib
