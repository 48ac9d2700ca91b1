// The command-line run: checks the request in a fixed order, prints the debug
// listing when asked, and converts the input file on the worker thread.
#include "cli/command_line.h"

#include "engine/batch_job.h"
#include "engine/drawing_library.h"
#include "engine/watermark_picture.h"
#include "formats/formats.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "text/text_table.h"

#include <cstdio>
#include <pthread.h>
#include <unistd.h>

namespace {

std::string Extension(const std::string& path) {
    std::string name = FilePart(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

std::string CurrentFolder() {
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) return "";
    std::string folder = buffer;
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool Contains(std::span<const std::string> list, const std::string& entry) {
    for (const std::string& item : list)
        if (item == entry) return true;
    return false;
}

void* WorkerThread(void*) {
    RunBatchJob();
    return nullptr;
}

// Runs the worker on its own thread and waits for it; on the calling thread when no
// thread can be started.
void RunWorkerAndWait() {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, WorkerThread, nullptr) == 0)
        pthread_join(thread, nullptr);
    else
        RunBatchJob();
}

} // namespace

bool RunCommandLineJob(bool quiet) {
    const bool debug = gJob.mode == "DEBUG";
    auto status = [&](const std::string& line) {
        if (!quiet) PrintLine(line);
    };
    auto show = [&](const std::string& line) {
        if (debug) PrintLine(line);
    };
    auto fail = [](const char* message) {
        PrintError(message);
        return false;
    };
    // The watermark font made for the job is freed when the run ends, on every path.
    struct FontRelease {
        ~FontRelease() { drawlib::FreeWatermarkFont(); }
    } fontRelease;

    status(GetText("General", "Preparing"));
    show("Input: " + gJob.inputArgument);

    // The input file.
    if (Extension(gJob.inputArgument).empty()) {
        gJob.inputArgument.clear();
        return fail("Error: Invalid input file");
    }
    gJob.currentInput = gJob.inputArgument;
    gJob.inputArgument.clear();
    if (FileSize(gJob.currentInput) < 1) return fail("Error: Invalid input file");

    // The output folder: the input's own folder by default; a relative folder is
    // taken from the current folder.
    if (gJob.outputFolder.empty()) gJob.outputFolder = FolderPart(gJob.currentInput);
    show("Output: " + gJob.outputFolder);
    if (gJob.outputFolder.starts_with("..")) return fail("Error: Incorrect output folder");
    if (!gJob.outputFolder.starts_with("/")) {
        std::string relative = gJob.outputFolder;
        if (relative.starts_with("./")) relative.erase(0, 2);
        gJob.outputFolder = CurrentFolder() + relative;
    }
    if (gJob.outputFolder.empty() || gJob.outputFolder.back() != '/') gJob.outputFolder += '/';
    if (!IsFolder(gJob.outputFolder)) return fail("Error: Invalid output folder");

    // Formats.
    if (gJob.inputFormat.empty()) gJob.inputFormat = ActiveInputFormats().front();
    if (gJob.outputFormat.empty()) gJob.outputFormat = ActiveOutputFormats().front();
    show("Conversion: " + gJob.outputFormat);
    if (!Contains(ActiveOutputFormats(), gJob.outputFormat))
        return fail("Error: Invalid conversion type");

    // The listing of the options, group by group; a value the run refuses ends it.
    auto list = [&](const char* group, const std::string& format) {
        const OptionDef* refused = ListGroup(group, format, debug);
        if (refused) PrintError(InvalidValueLine(*refused));
        return refused == nullptr;
    };
    if (!list("Input", gJob.inputFormat) || !list("Output", gJob.outputFormat)) return false;
    if (const OptionDef* bpp = OutputBppSlot(gJob.outputFormat)) {
        int64_t value = GetInt(*bpp, gSettings);
        if (value != 0 && !IsBppPermitted(gJob.outputFormat, value))
            return fail(InvalidValueLine(*bpp).c_str());
    }
    if (!list("Transform", "") || !list("Adjustment", "") || !list("Frame", "") ||
        !list("Watermark", ""))
        return false;
    if (gSettings.doWatermark == kw::WatermarkType::Text && !drawlib::CreateWatermarkFont())
        return fail("Error: Invalid watermark font");
    if (gSettings.doWatermark == kw::WatermarkType::Image &&
        WatermarkPictureFormat(gSettings.image) == FIF_UNKNOWN)
        return fail("Error: Invalid watermark image");
    if (!list("Advanced", "")) return false;

    // The job.
    const OptionDef* bpp = OutputBppSlot(gJob.outputFormat);
    gJob.outputBitDepth = bpp ? static_cast<int32_t>(GetInt(*bpp, gSettings)) : 0;
    gJob.keepBitDepth = gJob.outputBitDepth == 0 ? 1 : 0;

    status(GetText("General", "Importing"));
    int added = 0;
    const std::string extension = AsciiLower(Extension(gJob.currentInput));
    if (extension != "txt" && extension != "lst") added = AddInputFile(gJob.currentInput) ? 1 : 0;
    status(FillTemplate(GetText("Msg", "Import complete"), std::to_string(added)));
    if (added == 0) {
        PrintLine(GetText("Msg", "Conversion is not complete"));
        PrintLine(GetText("Msg", "Empty input files"));
        return false;
    }

    status(GetText("General", "Converting"));
    ResetJobProgress();
    SetJobLineSink(debug ? JobLineSink(PrintLine) : JobLineSink());
    RunWorkerAndWait();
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
