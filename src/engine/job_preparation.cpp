#include "engine/job_preparation.h"

#include "engine/batch_job.h"
#include "engine/drawing_library.h"
#include "engine/watermark_picture.h"
#include "formats/formats.h"
#include "platform/platform.h"
#include "text/text_table.h"

#include <iterator>
#include <span>
#include <utility>

namespace {

constexpr JobErrorRow kJobErrors[] = {
#define BRELVIX_JOB_ERROR_ROW(name, by, line, key, value, stops)                                   \
    {JobError::name, by, line, key, JobErrorValue::value, stops},
    BRELVIX_JOB_ERRORS(BRELVIX_JOB_ERROR_ROW)
#undef BRELVIX_JOB_ERROR_ROW
};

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
    : error(other.error), refused(other.refused), madeFont(std::exchange(other.madeFont, false)),
      refusedInputs(std::move(other.refusedInputs)) {}

PreparedJob PrepareJob(const JobRequest& request, const ConversionSettings& s, JobState& job,
                       const JobCheckHook& reached) {
    PreparedJob prepared;
    const bool commandLine = request.source == JobSource::kCommandLine;
    // Each check is reached (for the listing) before its condition is looked at, so
    // that a check with an effect (making the font) comes after the listing's lines.
    auto fails = [&](JobError check, auto&& failed) {
        if (!MakesCheck(request.source, check)) return false;
        if (reached) reached(check, {});
        if (!failed()) return false;
        prepared.error = check;
        return true;
    };
    // The command line checks every value of a group that the run refuses, in the
    // listing's order; the width and height of a resize keep their own errors.
    auto valuesFail = [&](std::string_view group, std::string_view format) {
        if (!commandLine) return false;
        if (reached) reached(JobError::kInvalidValue, group);
        const OptionDef* refused = FirstRefusedRow(group, format, s);
        if (!refused) return false;
        prepared.refused = refused;
        prepared.error = refused == &Option(FieldId::imageWidth)    ? JobError::kInvalidWidth
                         : refused == &Option(FieldId::imageHeight) ? JobError::kInvalidHeight
                                                                    : JobError::kInvalidValue;
        return true;
    };
    auto refuses = [&](FieldId field) { return !PassesRunCheck(Option(field), s); };

    // The input file. The command line needs an existing file of at least one byte,
    // with an extension; the window takes the file named in its field when its
    // extension is accepted, and leaves a missing one to the job, which says why it
    // fails as for any other file.
    // On the command line every input is such a file, a list file or a folder.
    job.currentInput = request.input;
    const std::vector<NamedInput> inputs =
        request.inputs.empty() ? std::vector<NamedInput>{{request.input, false}} : request.inputs;
    if (commandLine) {
        job.inputArgument.clear();
        // Among several inputs, one that cannot be a picture fails alone in the job.
        if (fails(JobError::kNoInputFile, [&] {
                for (const NamedInput& input : inputs)
                    if (IsFolder(input.path) ||
                        (!SplitExtension(FilePart(input.path)).extension.empty() &&
                         FileSize(input.path) >= 1))
                        return false;
                return true;
            }))
            return prepared;
    } else {
        if (!request.keepFiles) {
            job.fileMap.clear();
            if (AcceptsInputFile(job, request.input)) job.fileMap[request.input] = FileEntry{};
        }
        if (fails(JobError::kNoInputFile, [&] { return job.fileMap.empty(); })) return prepared;
    }

    // The output folder.
    job.outputFolder = request.outputFolder;
    const bool besidePictures = commandLine && job.outputFolder.empty();
    if (besidePictures)
        job.outputFolder =
            IsFolder(inputs.front().path) ? inputs.front().path : FolderPart(inputs.front().path);
    if (fails(JobError::kEmptyOutputFolder, [&] { return job.outputFolder.empty(); }))
        return prepared;
    if (fails(JobError::kIncorrectOutputFolder, [&] { return job.outputFolder.starts_with(".."); }))
        return prepared;
    if (commandLine && !job.outputFolder.starts_with("/")) {
        std::string relative = job.outputFolder;
        if (relative.starts_with("./")) relative.erase(0, 2);
        job.outputFolder = WorkingFolder() + relative;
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
    if (valuesFail("Input", job.inputFormat) || valuesFail("Output", job.outputFormat))
        return prepared;
    const OptionDef* bpp = OutputBppSlot(job.outputFormat);
    if (fails(JobError::kInvalidBitDepth, [&] {
            const int64_t value = bpp ? GetInt(*bpp, s) : 0;
            return value != 0 && !IsBppPermitted(job.outputFormat, value);
        }))
        return prepared;

    // The steps' values: the window checks the size of a resize, the command line
    // every value it lists.
    if (!commandLine) {
        if (fails(JobError::kInvalidWidth,
                  [&] { return s.doImageResize && refuses(FieldId::imageWidth); }))
            return prepared;
        if (fails(JobError::kInvalidHeight,
                  [&] { return s.doImageResize && refuses(FieldId::imageHeight); }))
            return prepared;
    }
    for (const char* group : {"Transform", "Adjustment", "Frame", "Watermark"})
        if (valuesFail(group, "")) return prepared;

    // The watermark: the font is made here, on the thread that prepares the job, and
    // lives as long as the prepared job.
    if (fails(JobError::kInvalidWatermarkFont, [&] {
            if (s.doWatermark != kw::WatermarkType::Text) return false;
            prepared.madeFont = drawlib::CreateWatermarkFont(s);
            return !prepared.madeFont;
        }))
        return prepared;
    if (fails(JobError::kEmptyWatermarkImage,
              [&] { return s.doWatermark == kw::WatermarkType::Image && s.image.empty(); }))
        return prepared;
    if (fails(JobError::kInvalidWatermarkImage, [&] {
            return s.doWatermark == kw::WatermarkType::Image &&
                   WatermarkPictureFormat(s.image) == FIF_UNKNOWN;
        }))
        return prepared;

    // The job.
    job.outputBitDepth = bpp ? static_cast<int32_t>(GetInt(*bpp, s)) : 0;
    job.keepBitDepth = job.outputBitDepth == 0 ? 1 : 0;

    if (valuesFail("Advanced", "")) return prepared;

    // The command line puts its files into the job last: each file, the pictures of each
    // folder and the inputs of each list, in the order named.
    if (commandLine) {
        job.fileMap.clear();
        prepared.refusedInputs =
            AddInputs(job, inputs, InputRules{s.keepSubfolders != 0, besidePictures});
        if (fails(JobError::kNothingToImport,
                  [&] { return job.fileMap.empty() && prepared.refusedInputs.empty(); }))
            return prepared;
    }
    if (reached) reached(JobError::kNone, {});
    return prepared;
}

std::string JobErrorLine(JobError error, const JobState& job, const ConversionSettings& s) {
    const JobErrorRow& row = JobErrorInfo(error);
    return FillTemplate(std::string(row.commandLine), ValueOf(row.value, job, s));
}

std::string JobErrorLine(const PreparedJob& prepared, const JobState& job,
                         const ConversionSettings& s) {
    if (prepared.error == JobError::kInvalidValue && prepared.refused)
        return InvalidValueLine(*prepared.refused);
    return JobErrorLine(prepared.error, job, s);
}

std::string JobErrorText(JobError error, const JobState& job, const ConversionSettings& s) {
    const JobErrorRow& row = JobErrorInfo(error);
    if (row.textKey.empty()) return "";
    return FillTemplate(GetText("Msg", row.textKey), ValueOf(row.value, job, s));
}
