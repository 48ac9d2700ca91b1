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

// The debug listing's lines that come before a check of the job preparation, with the
// values as the preparation has filled them so far. A group's values are listed up to
// the first line whose value the run refuses.
void ListBefore(JobError check, std::string_view group, const JobRequest& request) {
    switch (check) {
    case JobError::kNoInputFile:
        if (request.inputs.empty()) PrintLine("Input: " + ShownName(request.input));
        for (const NamedInput& input : request.inputs)
            PrintLine("Input: " + ShownName(input.path));
        break;
    case JobError::kIncorrectOutputFolder:
        PrintLine("Output: " + ShownName(gJob.outputFolder));
        break;
    case JobError::kInvalidConversionType:
        PrintLine("Conversion: " + gJob.outputFormat);
        break;
    case JobError::kInvalidValue:
        ListGroup(group,
                  group == "Input"    ? gJob.inputFormat
                  : group == "Output" ? gJob.outputFormat
                                      : std::string(),
                  true);
        break;
    default:
        break;
    }
}

// The error line of an input refused before the job.
std::string RefusedInputLine(const RefusedInput& input) {
    const std::string reason = ReasonText(input.reason);
    if (input.list.empty())
        return "Error: " + FillTemplate(GetText("Reason", "Cannot Convert"), input.name, reason);
    const std::string line = std::to_string(input.line);
    if (input.name != input.list)
        return "Error: " + FillTemplate(GetText("Reason", "Cannot Convert Listed"), input.name,
                                        line, input.list, reason);
    if (input.line == 0)
        return "Error: " + FillTemplate(GetText("Reason", "Cannot Read List"), input.list, reason);
    return "Error: " +
           FillTemplate(GetText("Reason", "Cannot Read List Line"), input.list, line, reason);
}

} // namespace

bool RunCommandLineJob(bool quiet) {
    const bool debug = gJob.mode == "DEBUG";
    auto status = [&](const std::string& line) {
        if (!quiet) PrintLine(line);
    };

    status(GetText("General", "Preparing"));
    const JobRequest request{JobSource::kCommandLine,
                             gJob.inputArgument,
                             gJob.outputFolder,
                             gJob.inputFormat,
                             gJob.outputFormat,
                             gJob.inputArguments,
                             false};
    // The watermark font made for the job is freed when the run ends, on every path.
    const PreparedJob prepared =
        PrepareJob(request, gSettings, gJob, [&](JobError check, std::string_view group) {
            if (debug) ListBefore(check, group, request);
        });
    if (prepared.error != JobError::kNone && prepared.error != JobError::kNothingToImport) {
        PrintError(JobErrorLine(prepared, gJob, gSettings));
        return false;
    }

    status(GetText("General", "Importing"));
    // An input refused is a file of the job that failed.
    for (const RefusedInput& input : prepared.refusedInputs)
        PrintError(RefusedInputLine(input));
    const int added = static_cast<int>(gJob.fileMap.size() + prepared.refusedInputs.size());
    status(FillTemplate(GetText("Msg", "Import complete"), std::to_string(added)));
    if (prepared.error == JobError::kNothingToImport) {
        PrintLine(GetText("Msg", "Conversion is not complete"));
        PrintLine(JobErrorText(prepared.error, gJob, gSettings));
        return false;
    }

    status(GetText("General", "Converting"));
    ResetJobProgress(gJobProgress);
    // The worker's lines name the files ("Processing: ", "Saving As: "); nothing else
    // in them is escaped.
    SetJobLineSink(debug ? JobLineSink([](const std::string& line) { PrintLine(ShownName(line)); })
                         : JobLineSink());
    JobOutcome outcome;
    {
        BatchWorker worker;
        worker.Start(gSettings, gJob, gJobProgress);
        worker.Join();
        outcome = worker.Outcome();
    }
    SetJobLineSink({});
    const int converted = outcome.convertedCount;
    for (const FileFailure& failure : outcome.failures)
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
