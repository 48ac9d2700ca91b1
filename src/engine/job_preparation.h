// The preparation of a conversion job, for the command line and the window alike: the
// request is checked in one fixed order, the job record is filled, the input file is
// put into the job and the watermark font is made. The first check that fails names
// the error; the front ends only print or show its text.
#pragma once

#include "engine/job_inputs.h"
#include "settings/settings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where a request comes from. The two front ends make mostly the same checks; the
// table below says which ones each makes.
enum class JobSource : uint8_t {
    kCommandLine, // the input named by an argument, the output folder optional
    kWindow,      // the input and the output folder named by the window's fields
};

// The front ends that make a check.
inline constexpr uint8_t kByCommandLine = 1;
inline constexpr uint8_t kByWindow = 2;
inline constexpr uint8_t kByBoth = kByCommandLine | kByWindow;

// What the front end's text of an error shows in its place holder.
enum class JobErrorValue : uint8_t { kNothing, kOutputFolder, kOutputFormat, kFont, kImage };

// The checks, in the order they are made, and what each front end says when one fails.
// X(enumerator, made by, command-line line, "Msg" text key of the window, value shown,
//   window status says "Conversion stopped")
// A command-line line holds %s1% where the value goes. A check without a command-line
// line ends the command-line run with the two lines "Conversion stopped" and its text.
#define BRELVIX_JOB_ERRORS(X)                                                                      \
    X(kNone, 0, "", "", kNothing, false)                                                           \
    X(kNoInputFile, kByBoth, "Error: Invalid input file", "Empty input files", kNothing, true)     \
    X(kEmptyOutputFolder, kByWindow, "Error: Invalid output folder", "Empty output folder",        \
      kNothing, true)                                                                              \
    X(kIncorrectOutputFolder, kByCommandLine, "Error: Incorrect output folder",                    \
      "Invalid output folder", kOutputFolder, true)                                                \
    X(kInvalidOutputFolder, kByBoth, "Error: Invalid output folder", "Invalid output folder",      \
      kOutputFolder, true)                                                                         \
    X(kInvalidConversionType, kByCommandLine, "Error: Invalid conversion type",                    \
      "Invalid conversion type", kNothing, true)                                                   \
    X(kInvalidValue, kByCommandLine, "", "", kNothing, true)                                       \
    X(kInvalidBitDepth, kByCommandLine, "Error: Invalid %s1%-bpp value", "", kOutputFormat, true)  \
    X(kInvalidWidth, kByBoth, "Error: Invalid width value", "Invalid width", kNothing, true)       \
    X(kInvalidHeight, kByBoth, "Error: Invalid height value", "Invalid height", kNothing, true)    \
    X(kInvalidWatermarkFont, kByBoth, "Error: Invalid watermark font", "Invalid watermark font",   \
      kFont, false)                                                                                \
    X(kEmptyWatermarkImage, kByBoth, "Error: Invalid watermark image", "Empty watermark image",    \
      kNothing, false)                                                                             \
    X(kInvalidWatermarkImage, kByBoth, "Error: Invalid watermark image",                           \
      "Invalid watermark image", kImage, false)                                                    \
    X(kNothingToImport, kByCommandLine, "", "Empty input files", kNothing, true)

enum class JobError : uint8_t {
#define BRELVIX_JOB_ERROR_ENUM(name, by, line, key, value, stops) name,
    BRELVIX_JOB_ERRORS(BRELVIX_JOB_ERROR_ENUM)
#undef BRELVIX_JOB_ERROR_ENUM
};

struct JobErrorRow {
    JobError error;
    uint8_t madeBy;
    std::string_view commandLine;
    std::string_view textKey;
    JobErrorValue value;
    bool stopsStatus;
};
const JobErrorRow& JobErrorInfo(JobError error);
// True when the front end makes the check.
bool MakesCheck(JobSource source, JobError check);

// The request as the front end gives it.
struct JobRequest {
    JobSource source = JobSource::kCommandLine;
    std::string input;        // the input file as named
    std::string outputFolder; // as named; the command line may leave it empty
    std::string inputFormat;  // empty: the first active input format
    std::string outputFormat; // empty: the first active output format
    // The command line: every input named, in order (files, folders, list files); the
    // first is input. Empty: input alone.
    std::vector<NamedInput> inputs{};
    // The window: the job keeps the files it has (several dropped at once) instead of
    // taking the one in the field.
    bool keepFiles = false;
};

// Called before each check the front end makes, with that check, and with kNone once
// the last has passed; the command line's debug listing prints its lines from here.
// The check of a group's values (kInvalidValue) comes with the group's name.
using JobCheckHook = std::function<void(JobError check, std::string_view group)>;

// A prepared job: the first failed check, or kNone. It owns the watermark font made
// for the job and frees it when it goes, on every path.
class PreparedJob {
  public:
    PreparedJob() = default;
    ~PreparedJob();
    PreparedJob(PreparedJob&& other) noexcept;
    PreparedJob& operator=(PreparedJob&&) = delete;
    PreparedJob(const PreparedJob&) = delete;
    PreparedJob& operator=(const PreparedJob&) = delete;

    JobError error = JobError::kNone;
    const OptionDef* refused = nullptr; // the row of a kInvalidValue
    bool madeFont = false;
    // The command line's inputs that name nothing convertible: each is a failed file of
    // the job.
    std::vector<RefusedInput> refusedInputs;
};

// Checks the request and fills the job record (current input, output folder with its
// trailing "/", formats, output bit depth, keep bit depth, the file map) from it and
// the settings. The checks stop at the first that fails; the job holds what was filled
// until then. The command line's relative output folder is taken from the current
// folder, and its empty one is the first input's own folder (a folder's is itself), for
// the checks, while each file goes beside its own picture (a folder's files below the
// folder named). Its inputs are added to the job as AddInputs adds them; one that
// cannot be a picture (missing, empty or without extension) is kNoInputFile only when
// every input is such, else it fails as a file of the job. A job with nothing to
// convert and no input refused is kNothingToImport.
PreparedJob PrepareJob(const JobRequest& request, const ConversionSettings& settings, JobState& job,
                       const JobCheckHook& reached = {});

// The command line's error line for a failed check ("" for kNone and for a check whose
// run ends with the lines "Conversion stopped" and JobErrorText).
std::string JobErrorLine(JobError error, const JobState& job, const ConversionSettings& settings);
// The same for a prepared job, whose refused value names its option.
std::string JobErrorLine(const PreparedJob& prepared, const JobState& job,
                         const ConversionSettings& settings);
// The window's warning text for a failed check, filled in.
std::string JobErrorText(JobError error, const JobState& job, const ConversionSettings& settings);
