// The command-line run: checks the request in a fixed order, prints the debug
// listing when asked, and converts the job's files on the worker.
#include "cli/command_line.h"

#include "engine/batch_job.h"
#include "engine/job_preparation.h"
#include "settings/settings.h"
#include "text/text_table.h"

#include <cstdio>
#include <functional>

namespace {

const OptionDef& Row(FieldId id) {
    return Option(id);
}

// A value as the listing shows it: keywords in lower case, numbers in decimal,
// colours and texts as stored.
std::string Shown(const OptionDef& def) {
    if (IsStringType(def.type)) return GetString(def, gSettings);
    if (def.showList) return KeywordName(*def.showList, static_cast<int>(GetInt(def, gSettings)));
    if (def.type == FieldType::Float32) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", GetFloat(def, gSettings));
        return text;
    }
    return std::to_string(GetInt(def, gSettings));
}

std::string Shown(FieldId id) {
    return Shown(Row(id));
}

// The listing label of a format option: its key, except where the listing names it
// more fully.
std::string FormatLabel(const OptionDef& def) {
    if (std::string_view(def.key) == "JPG Chroma") return "JPG Chroma Subsampling";
    return def.key;
}

// The debug listing's lines that come before a check of the job preparation, with the
// values as the preparation has filled them so far.
void ListBefore(JobError check, const JobRequest& request,
                const std::function<void(const std::string&)>& show) {
    switch (check) {
    case JobError::kNoInputFile:
        for (const std::string& input : request.inputs)
            show("Input: " + input);
        break;
    case JobError::kIncorrectOutputFolder:
        show("Output: " + gJob.outputFolder);
        break;
    case JobError::kInvalidConversionType:
        show("Conversion: " + gJob.outputFormat);
        break;
    case JobError::kInvalidBitDepth:
        for (const OptionDef& def : OptionTable())
            if (std::string_view(def.group) == "Input" && def.format == gJob.inputFormat)
                show(std::string(def.key) + ": " + Shown(def));
        for (const OptionDef& def : OptionTable())
            if (std::string_view(def.group) == "Output" && def.format == gJob.outputFormat)
                show(FormatLabel(def) + ": " + Shown(def));
        break;
    case JobError::kInvalidWidth:
        if (gSettings.doImageRotation) {
            show("Image Rotation Type: " + Shown(FieldId::imageRotationType));
            show("Image Rotation: " + Shown(FieldId::imageRotation));
            show("Image Rotation Back Color: " + Shown(FieldId::imageRotationBackColor));
        }
        if (gSettings.doImageResize)
            show("Width: " + Shown(FieldId::imageWidth) + " " + Shown(FieldId::imageWidthUnit));
        break;
    case JobError::kInvalidHeight:
        if (gSettings.doImageResize)
            show("Height: " + Shown(FieldId::imageHeight) + " " + Shown(FieldId::imageHeightUnit));
        break;
    case JobError::kInvalidBrightness:
        if (gSettings.doImageResize) {
            show("Keep Aspect Ratio: " + Shown(FieldId::keepAspectRatio));
            show("Image Resize Type: " + Shown(FieldId::imageResizeType));
            show("Image Resize Algorithm: " + Shown(FieldId::imageResizeAlgorithm));
        }
        show("Flip Horizontal: " + Shown(FieldId::doImageFlipHorizontal));
        show("Flip Vertical: " + Shown(FieldId::doImageFlipVertical));
        if (gSettings.doImageColorCorrection)
            show("Brightness: " + Shown(FieldId::imageBrightness));
        break;
    case JobError::kInvalidContrast:
        if (gSettings.doImageColorCorrection) show("Contrast: " + Shown(FieldId::imageContrast));
        break;
    case JobError::kInvalidGamma:
        if (gSettings.doImageColorCorrection) show("Gamma: " + Shown(FieldId::imageGamma));
        break;
    case JobError::kInvalidWatermarkFont:
        if (gSettings.doImageColorCorrection) show("Invert: " + Shown(FieldId::imageInvert));
        show("Greyscale: " + Shown(FieldId::doImageGreyscale));
        if (gSettings.doImageThreshold) show("Image Threshold: " + Shown(FieldId::imageThreshold));
        show("Frame: " + Shown(FieldId::doFrame));
        if (gSettings.doFrame == 1) {
            show("Frame left: " + Shown(FieldId::solidLeft));
            show("Frame right: " + Shown(FieldId::solidRight));
            show("Frame top: " + Shown(FieldId::solidTop));
            show("Frame bottom: " + Shown(FieldId::solidBottom));
            show("Frame left color: " + Shown(FieldId::solidLeftColor));
            show("Frame right color: " + Shown(FieldId::solidRightColor));
            show("Frame top color: " + Shown(FieldId::solidTopColor));
            show("Frame bottom color: " + Shown(FieldId::solidBottomColor));
            show("Frame opacity: " + Shown(FieldId::solidOpacity));
        }
        show("Watermark: " + Shown(FieldId::doWatermark));
        if (gSettings.doWatermark == 1) {
            show("Watermark text: " + Shown(FieldId::text));
            show("Watermark font: " + Shown(FieldId::font));
            show("Watermark font size: " + Shown(FieldId::fontSize));
            show("Watermark font leading: " + Shown(FieldId::fontLeading));
            show("Watermark font color: " + Shown(FieldId::fontColor));
            show("Watermark font style: " + Shown(FieldId::fontStyle));
            show("Watermark font effect: " + Shown(FieldId::fontEffect));
            show("Watermark text antialiasing: " + Shown(FieldId::textAntialiasing));
            show("Watermark text alignment: " + Shown(FieldId::textAlignment));
            show("Watermark text padding: " + Shown(FieldId::textPadding));
            show("Watermark text opacity: " + Shown(FieldId::textOpacity));
            show("Watermark background color: " + Shown(FieldId::backColor));
            show("Watermark background opacity: " + Shown(FieldId::backOpacity));
            show("Watermark boundary: " + Shown(FieldId::textBoundary));
            show("Watermark position: " + Shown(FieldId::textPosition));
            show("Watermark offset (x/y): " + Shown(FieldId::textXOffset) + "/" +
                 Shown(FieldId::textYOffset));
            show("Watermark rotation: " + Shown(FieldId::textRotation));
            show("Watermark size/mode: " + Shown(FieldId::textSize));
        }
        break;
    case JobError::kEmptyWatermarkImage:
        if (gSettings.doWatermark == 2) {
            show("Watermark image: " + Shown(FieldId::image));
            show("Watermark greyscale: " + Shown(FieldId::imageGreyscale));
            show("Watermark opacity: " + Shown(FieldId::imageOpacity));
            show("Watermark boundary: " + Shown(FieldId::imageBoundary));
            show("Watermark position: " + Shown(FieldId::imagePosition));
            show("Watermark offset (x/y): " + Shown(FieldId::imageXOffset) + "/" +
                 Shown(FieldId::imageYOffset));
            show("Watermark rotation: " + Shown(FieldId::watermarkImageRotation));
            show("Watermark size/mode: " + Shown(FieldId::imageSize));
        }
        break;
    case JobError::kNothingToImport:
        show("Filename Mask: " + Shown(FieldId::filenameMask));
        show("File Timestamp: " + Shown(FieldId::fileTimestamp));
        if (gSettings.fileTimestamp == 2)
            show("Custom Timestamp: " + Shown(FieldId::customTimestamp));
        show("Keep Subfolders: " + Shown(FieldId::keepSubfolders));
        break;
    default:
        break;
    }
}

} // namespace

bool RunCommandLineJob(bool quiet) {
    const bool debug = gJob.mode == "DEBUG";
    auto status = [&](const std::string& line) {
        if (!quiet) PrintLine(line);
    };
    const std::function<void(const std::string&)> show = [&](const std::string& line) {
        if (debug) PrintLine(line);
    };

    status(GetText("General", "Preparing"));
    const JobRequest request{JobSource::kCommandLine, gJob.inputArgument, gJob.outputFolder,
                             gJob.inputFormat,        gJob.outputFormat,  gJob.inputArguments,
                             false};
    // The watermark font made for the job is freed when the run ends, on every path.
    const PreparedJob prepared = PrepareJob(request, gSettings, gJob, [&](JobError check) {
        if (debug) ListBefore(check, request, show);
    });
    if (prepared.error != JobError::kNone && prepared.error != JobError::kNothingToImport) {
        PrintError(JobErrorLine(prepared.error, gJob, gSettings));
        return false;
    }

    status(GetText("General", "Importing"));
    const int added = static_cast<int>(gJob.fileMap.size());
    status(FillTemplate(GetText("Msg", "Import complete"), std::to_string(added)));
    if (prepared.error == JobError::kNothingToImport) {
        PrintLine(GetText("Msg", "Conversion is not complete"));
        PrintLine(JobErrorText(prepared.error, gJob, gSettings));
        return false;
    }

    status(GetText("General", "Converting"));
    ResetJobProgress();
    SetJobLineSink(debug ? JobLineSink(PrintLine) : JobLineSink());
    {
        BatchWorker worker;
        worker.Start();
    }
    SetJobLineSink({});
    int converted = 0;
    std::vector<FileFailure> failures;
    {
        std::lock_guard<std::mutex> guard(gJobLock);
        converted = gJobProgress.convertedCount;
        failures = gJobProgress.failures;
    }
    for (const FileFailure& failure : failures)
        PrintError("Error: " + FillTemplate(GetText("Reason", "Cannot Convert"), failure.file,
                                            ReasonText(failure.reason)));
    if (converted != 0) {
        status(GetText("Msg", "Conversion complete"));
        status(FillTemplate(GetText("Msg", "Files converted"), std::to_string(converted),
                            std::to_string(added)));
    } else {
        PrintLine(GetText("Msg", "Conversion is not complete"));
    }
    return converted > 0 && converted == added;
}
