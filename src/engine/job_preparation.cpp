#include "engine/job_preparation.h"

#include "engine/batch_job.h"
#include "engine/drawing_library.h"
#include "engine/watermark_picture.h"
#include "formats/formats.h"
#include "platform/platform.h"
#include "text/text_table.h"

#include <filesystem>
#include <iterator>
#include <span>
#include <system_error>
#include <utility>

namespace {

constexpr JobErrorRow kJobErrors[] = {
#define BRELVIX_JOB_ERROR_ROW(name, by, line, key, value, stops)                                   \
    {JobError::name, by, line, key, JobErrorValue::value, stops},
    BRELVIX_JOB_ERRORS(BRELVIX_JOB_ERROR_ROW)
#undef BRELVIX_JOB_ERROR_ROW
};

std::string Extension(const std::string& path) {
    const std::string name = FilePart(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

// The current folder with a trailing "/", or "" when it cannot be read.
std::string CurrentFolder() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error || folder.empty()) return "";
    if (folder.back() != '/') folder += '/';
    return folder;
}

bool Contains(std::span<const std::string> list, const std::string& entry) {
    for (const std::string& item : list)
        if (item == entry) return true;
    return false;
}

std::string ValueOf(JobErrorValue value, const JobState& job, const ConversionSettings& s) {
    switch (value) {
    case JobErrorValue::kNothing:
        return "";
    case JobErrorValue::kOutputFolder:
        return job.outputFolder;
    case JobErrorValue::kOutputFormat:
        return AsciiLower(job.outputFormat);
    case JobErrorValue::kFont:
        return s.font;
    case JobErrorValue::kImage:
        return s.image;
    }
    return "";
}

} // namespace

const JobErrorRow& JobErrorInfo(JobError error) {
    const auto index = static_cast<size_t>(error);
    return index < std::size(kJobErrors) ? kJobErrors[index] : kJobErrors[0];
}

bool MakesCheck(JobSource source, JobError check) {
    const uint8_t by = source == JobSource::kCommandLine ? kByCommandLine : kByWindow;
    return (JobErrorInfo(check).madeBy & by) != 0;
}

PreparedJob::~PreparedJob() {
    if (madeFont) drawlib::FreeWatermarkFont();
}

PreparedJob::PreparedJob(PreparedJob&& other) noexcept
    : error(other.error), madeFont(std::exchange(other.madeFont, false)) {}

PreparedJob PrepareJob(const JobRequest& request, const ConversionSettings& s, JobState& job,
                       const JobCheckHook& reached) {
    PreparedJob prepared;
    const bool commandLine = request.source == JobSource::kCommandLine;
    // Each check is reached (for the listing) before its condition is looked at, so
    // that a check with an effect (making the font) comes after the listing's lines.
    auto fails = [&](JobError check, auto&& failed) {
        if (!MakesCheck(request.source, check)) return false;
        if (reached) reached(check);
        if (!failed()) return false;
        prepared.error = check;
        return true;
    };

    // The input file. The command line needs an existing file of at least one byte,
    // with an extension; the window takes the file named in its field when its
    // extension is accepted, and leaves a missing one to the job, which says why it
    // fails as for any other file.
    // On the command line every input is such a file, a list file or a folder.
    job.currentInput = request.input;
    const std::vector<std::string> inputs =
        request.inputs.empty() ? std::vector<std::string>{request.input} : request.inputs;
    if (commandLine) {
        job.inputArgument.clear();
        if (fails(JobError::kNoInputFile, [&] {
                for (const std::string& input : inputs)
                    if (!IsFolder(input) && (Extension(input).empty() || FileSize(input) < 1))
                        return true;
                return false;
            }))
            return prepared;
    } else {
        if (!request.keepFiles) {
            job.fileMap.clear();
            if (AcceptsInputFile(request.input)) job.fileMap[request.input] = FileEntry{};
        }
        if (fails(JobError::kNoInputFile, [&] { return job.fileMap.empty(); })) return prepared;
    }

    // The output folder.
    job.outputFolder = request.outputFolder;
    if (commandLine && job.outputFolder.empty())
        job.outputFolder = IsFolder(inputs.front()) ? inputs.front() : FolderPart(inputs.front());
    if (fails(JobError::kEmptyOutputFolder, [&] { return job.outputFolder.empty(); }))
        return prepared;
    if (fails(JobError::kIncorrectOutputFolder, [&] { return job.outputFolder.starts_with(".."); }))
        return prepared;
    if (commandLine && !job.outputFolder.starts_with("/")) {
        std::string relative = job.outputFolder;
        if (relative.starts_with("./")) relative.erase(0, 2);
        job.outputFolder = CurrentFolder() + relative;
    }
    if (job.outputFolder.empty() || job.outputFolder.back() != '/') job.outputFolder += '/';
    if (fails(JobError::kInvalidOutputFolder, [&] { return !IsFolder(job.outputFolder); }))
        return prepared;

    // The formats and their options.
    job.inputFormat =
        request.inputFormat.empty() ? ActiveInputFormats().front() : request.inputFormat;
    job.outputFormat =
        request.outputFormat.empty() ? ActiveOutputFormats().front() : request.outputFormat;
    if (fails(JobError::kInvalidConversionType,
              [&] { return !Contains(ActiveOutputFormats(), job.outputFormat); }))
        return prepared;
    const OptionDef* bpp = OutputBppSlot(job.outputFormat);
    if (fails(JobError::kInvalidBitDepth, [&] {
            const int64_t value = bpp ? GetInt(*bpp, s) : 0;
            return value != 0 && !IsBppPermitted(job.outputFormat, value);
        }))
        return prepared;
    if (fails(JobError::kInvalidJpgQuality, [&] {
            return job.outputFormat == "jpg" && (s.jpgQuality < 1 || s.jpgQuality > 100);
        }))
        return prepared;

    // The steps' values.
    if (fails(JobError::kInvalidWidth, [&] { return s.doImageResize && s.imageWidth == 0; }))
        return prepared;
    if (fails(JobError::kInvalidHeight, [&] { return s.doImageResize && s.imageHeight == 0; }))
        return prepared;
    const bool colour = s.doImageColorCorrection != 0;
    if (fails(JobError::kInvalidBrightness,
              [&] { return colour && (s.imageBrightness < -100 || s.imageBrightness > 100); }))
        return prepared;
    if (fails(JobError::kInvalidContrast,
              [&] { return colour && (s.imageContrast < -100 || s.imageContrast > 100); }))
        return prepared;
    // Written so that a gamma that is no number fails as well.
    if (fails(JobError::kInvalidGamma,
              [&] { return colour && !(s.imageGamma >= 0.01f && s.imageGamma <= 9.99f); }))
        return prepared;

    // The watermark: the font is made here, on the thread that prepares the job, and
    // lives as long as the prepared job.
    if (fails(JobError::kInvalidWatermarkFont, [&] {
            if (s.doWatermark != 1) return false;
            prepared.madeFont = drawlib::CreateWatermarkFont(s);
            return !prepared.madeFont;
        }))
        return prepared;
    if (fails(JobError::kEmptyWatermarkImage,
              [&] { return s.doWatermark == 2 && s.image.empty(); }))
        return prepared;
    if (fails(JobError::kInvalidWatermarkImage,
              [&] { return s.doWatermark == 2 && WatermarkPictureFormat(s.image) == FIF_UNKNOWN; }))
        return prepared;

    // The job.
    job.outputBitDepth = bpp ? static_cast<int32_t>(GetInt(*bpp, s)) : 0;
    job.keepBitDepth = job.outputBitDepth == 0 ? 1 : 0;

    // The command line puts its files into the job last: each file, the pictures of each
    // folder and the inputs of each list, in the order named.
    if (commandLine) {
        job.fileMap.clear();
        for (const std::string& input : inputs)
            AddInputs(input);
        if (fails(JobError::kNothingToImport, [&] { return job.fileMap.empty(); })) return prepared;
    }
    if (reached) reached(JobError::kNone);
    return prepared;
}

std::string JobErrorLine(JobError error, const JobState& job, const ConversionSettings& s) {
    const JobErrorRow& row = JobErrorInfo(error);
    return FillTemplate(std::string(row.commandLine), ValueOf(row.value, job, s));
}

std::string JobErrorText(JobError error, const JobState& job, const ConversionSettings& s) {
    const JobErrorRow& row = JobErrorInfo(error);
    if (row.textKey.empty()) return "";
    return FillTemplate(GetText("Msg", row.textKey), ValueOf(row.value, job, s));
}
