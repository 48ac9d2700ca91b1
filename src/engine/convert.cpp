#include "engine/convert.h"

#include "engine/bmp_reader.h"
#include "engine/bmp_rows.h"
#include "engine/colour.h"
#include "engine/drawing_library.h"
#include "engine/naming.h"
#include "engine/pcx_output.h"
#include "engine/picture_library.h"
#include "engine/transform.h"
#include "platform/hidden_file.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <iterator>
#include <string_view>

namespace {

// The steps between the geometry and the drawing, each with the reason it fails with.
struct ImageStep {
    Image (*apply)(Image image, const ConversionSettings& settings);
    Reason failure;
};
constexpr ImageStep kImageSteps[] = {
    {ApplyFlip, Reason::kFlipFailed},
    {ApplyColorAdjustment, Reason::kColourFailed},
    {ApplyGreyscale, Reason::kGreyscaleFailed},
    {ApplyThreshold, Reason::kThresholdFailed},
};

Reason Either(Reason given, Reason fallback) {
    return given != Reason::kNone ? given : fallback;
}

// True when the part of the final path below the output folder climbs out of it: a ".."
// segment, which the mask may name with either separator ("\\" is "/" by now).
bool LeavesOutputFolder(const FileValues& file) {
    std::string_view below(file.outputPath);
    if (below.starts_with(file.outputFolder)) below.remove_prefix(file.outputFolder.size());
    while (!below.empty()) {
        const size_t slash = below.find('/');
        if (below.substr(0, slash) == "..") return true;
        if (slash == std::string_view::npos) break;
        below.remove_prefix(slash + 1);
    }
    return false;
}

// Makes the folders of the final path below the output folder (those the filename mask
// or a kept sub-folder names). The output folder itself was there when the job started
// and is never made here: a folder removed during the job fails its files.
Reason MakeOutputFolder(const FileValues& file) {
    const std::string folder = FolderPart(file.outputPath);
    if (!file.outputFolder.empty() && !IsFolder(file.outputFolder))
        return Reason::kOutputFolderGone;
    if (folder.empty() || IsFolder(folder)) return Reason::kNone;
    size_t from = folder.starts_with(file.outputFolder) ? file.outputFolder.size() : 0;
    for (size_t at = folder.find('/', from); at != std::string::npos;
         at = folder.find('/', at + 1)) {
        if (at == 0) continue;
        const std::string part = folder.substr(0, at);
        if (const int error = MakeFolder(part); error != 0)
            return ReasonFromErrno(error, Reason::kOutputFolderFailed);
    }
    return IsFolder(folder) ? Reason::kNone : Reason::kOutputFolderFailed;
}

// Writes the PCX file beside its final name, unseen until it is complete, and gives it
// that name in one step, so that an older file of the name is replaced without a moment
// of having neither. After a failure nothing is left and an older file stays as it was.
template <class Save> Reason WriteOutput(FileValues& values, Save&& save) {
    HiddenFile file;
    if (const int error =
            file.Open(values.outputPath, 0666, [&values] { return TemporaryOutputPath(values); });
        error != 0)
        return ReasonFromErrno(error, Reason::kWriteError);
    values.temporaryPath = file.temporaryPath();
    const Reason written = save(file.file());
    if (written != Reason::kNone) return written;
    if (const int error = file.Commit(); error != 0)
        return ReasonFromErrno(error, Reason::kRenameFailed);
    values.temporaryPath = file.temporaryPath();
    return Reason::kNone;
}

} // namespace

std::string UniqueStem(const std::string& prefix, const std::string& suffix) {
    std::string stem = prefix;
    for (char c : std::to_string(LocalDateNow()))
        if (c >= '0' && c <= '9') stem += static_cast<char>('a' + (c - '0'));
    for (int i = 0; i < 5; ++i)
        stem += static_cast<char>('a' + RandomInt(0, 25));
    return stem + suffix;
}

std::string TemporaryOutputPath(const FileValues& file) {
    return FolderPart(file.outputPath) + UniqueStem("brelvix", "") + "." + file.outputFormat;
}

namespace {

// The output's final name, and its folder made. The output never takes the place of the
// picture it is made from, whatever names lead to it (the same path, a hard link, a
// symbolic link).
Reason PrepareOutput(const ConversionSettings& settings, FileValues& file,
                     const OutputNameCheck& checkName) {
    file.outputPath = FinalOutputPath(settings, file);
    if (LeavesOutputFolder(file)) return Reason::kOutsideOutputFolder;
    if (checkName)
        if (const Reason taken = checkName(file.outputPath); taken != Reason::kNone) return taken;
    if (IsSameFile(file.input, file.outputPath)) return Reason::kReplacesInput;
    return MakeOutputFolder(file);
}

// The conversion row by row; streamed is false when the file needs the whole picture.
Reason ConvertRows(const ConversionSettings& settings, FileValues& file,
                   const OutputNameCheck& checkName, const ConvertMode& mode, bool& streamed) {
    BmpRows rows;
    streamed = true;
    if (const Reason opened = rows.Open(file.input); opened != Reason::kNone) {
        file.fileBitDepth = 0;
        return opened;
    }
    // The colour table comes from FreeImage: without it the file cannot be converted.
    if (settings.doImageColorCorrection != 0 && !PictureLibraryAvailable())
        return Reason::kLibraryMissing;
    FileValues probe = file;
    probe.fileBitDepth = rows.fileBitDepth();
    streamed = OutputBitDepth(probe) == 24 && rows.Accepts(RowStepsOf(settings));
    if (!streamed) return Reason::kNone;
    file.fileBitDepth = rows.fileBitDepth();
    file.outputBitDepth = 24;
    file.width = rows.width();
    file.height = rows.height();
    if (const Reason r = PrepareOutput(settings, file, checkName); r != Reason::kNone) return r;
    if (!FitsPcx(rows.width(), rows.height())) return Reason::kPcxTooLarge;
    return WriteOutput(
        file, [&](const File& out) { return WritePcxRows(rows, out, mode.encodeThreads); });
}

thread_local bool tLastStreamed = false;

} // namespace

bool LastConversionStreamed() {
    return tLastStreamed;
}

Reason ConvertFile(const ConversionSettings& settings, FileValues& file,
                   const OutputNameCheck& checkName, const ConvertMode& mode) {
    file.outputPath.clear();
    file.temporaryPath.clear();
    // One reading of the clock for every date and time token of the file.
    file.moment = ReadNamingClock();
    tLastStreamed = false;
    if (!mode.wholePicture && StepsWorkOnRows(settings)) {
        const Reason r = ConvertRows(settings, file, checkName, mode, tLastStreamed);
        if (tLastStreamed) return r;
    }
    Reason why = Reason::kNone;
    // A 16-bit file loads as 24 bits; its own depth is the one the job reports.
    Image image = LoadBmp(file.input, &why, &file.fileBitDepth);
    file.width = image.Width();
    file.height = image.Height();
    if (file.width == 0 || file.height == 0) return Either(why, Reason::kNotBmp);
    // The depth the file is written with is known from here on, for the tokens too.
    file.outputBitDepth = OutputBitDepth(file);

    image = ApplyRotation(std::move(image), settings, &why);
    if (!image) return Either(why, Reason::kRotationFailed);
    const int turnedWidth = image.Width(), turnedHeight = image.Height();
    image = ApplyResize(std::move(image), settings, turnedWidth, turnedHeight, &why,
                        mode.encodeThreads);
    if (!image) return Either(why, Reason::kResizeFailed);
    file.width = image.Width();
    file.height = image.Height();
    for (const ImageStep& step : kImageSteps) {
        image = step.apply(std::move(image), settings);
        if (!image) return step.failure;
    }
    // The frame and the watermark take the size read after the resize.
    image = drawlib::ApplyFrame(std::move(image), settings, file.width, file.height);
    if (!image) return Reason::kFrameFailed;
    image = drawlib::ApplyWatermark(std::move(image), settings, file, file.width, file.height);
    if (!image) return Reason::kWatermarkFailed;
    image = ApplyBitDepth(std::move(image), file);
    if (!image) return Reason::kBitDepthFailed;

    file.width = image.Width();
    file.height = image.Height();
    if (const Reason r = PrepareOutput(settings, file, checkName); r != Reason::kNone) return r;

    PcxPicture pcx = HandOverToPcx(std::move(image), &why);
    if (!pcx) return Either(why, Reason::kOutOfMemory);
    return WriteOutput(file, [&pcx](const File& out) { return SavePcx(pcx, out); });
}
