// The command-line interface: option parsing, profile files, start modes, the
// console output and the command-line run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ConversionSettings;
struct JobState;
struct OptionDef;

// Returned by RunCommandLine when start-up continues into window mode.
inline constexpr int kContinueToWindowMode = -1;

// Exit statuses of a command-line run: 0 for help, version and a run that converted
// its file; 1 for an error line or a run that converted nothing.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;

// Reads the arguments after the program name. Returns kContinueToWindowMode when
// there were none, or when they named no input file and raised no error; otherwise
// the exit status of the finished run.
int RunCommandLine(int argc, char** argv);

// False when the first argument asks only for the help or version text, which never
// waits for another copy of the program.
bool NeedsInstanceLock(int argc, char** argv);

// The arguments after the program name, addressed by position from 0.
using Arguments = std::vector<std::string>;

// The normalised name of an argument: "-x" whole, "--name" up to its first "=",
// in upper case; "" for an argument that does not begin with "-".
std::string OptionName(const Arguments& args, int position);
// The argument without surrounding spaces; for "--name=value" only the value.
// "" past the last argument.
std::string OptionValue(const Arguments& args, int position);

// What the option loop leaves besides ConversionSettings and JobState.
struct RunValues {
    std::string errorText; // empty when parsing found no error
    bool quiet = false;
    bool pause = false;
};

// The option loop over every argument: fills the settings and the job record given
// (the options, the inputs, the output folder and format, the debug mode) and returns
// the run values.
RunValues ParseOptions(const Arguments& args, ConversionSettings& settings, JobState& job);

// Reads the [CLI] group of a profile file into the settings. False for an empty path
// or a file that cannot be read.
bool LoadProfile(const std::string& path, ConversionSettings& settings);

// Readers of option values.
int32_t ParseIntegerValue(const std::string& text); // decimal, "$" hex, "%" binary
// True when the whole text is a number ParseIntegerValue reads (sign, "$", "%", digits).
bool IsIntegerValue(const std::string& text);
double ParseDecimalValue(const std::string& text); // "." as separator; 0 for no number

// Console output. Each returns the exit status of its run.
int PrintVersion();
int PrintHelp();
// The lines PrintHelp writes, the option lines made from the command-line table.
std::vector<std::string> HelpText();
// Reports the parse error, or runs the command-line job when an input file was named;
// returns kContinueToWindowMode when there was neither.
int FinishCommandLine(const RunValues& run);

// Reports that the window mode could not open its window (the reason in words) in one
// "Error: " line; when the arguments hold a word that looks like a file, the line says
// that an input file is given with -i. Returns the exit status, kExitFailure.
int ReportWindowCannotOpen(int argc, char** argv, const std::string& reason);
// The first argument that looks like a file which was meant as the input: a stray word,
// or the value of an unknown "--name=value" option, that names an existing file or has
// a file extension. "" when there is none.
std::string WordLookingLikeAFile(const Arguments& args);

// One line of the debug listing and the rows whose values it shows.
struct ListedLine {
    std::string text;
    std::vector<const OptionDef*> rows;
};
// The debug listing's lines of one group of the option table: a line for each row
// listed for the format (the job's input or output format) whose condition holds.
std::vector<ListedLine> GroupListing(std::string_view group, std::string_view format);
// The debug listing of one group of the option table: prints, when debug is set, the
// line of each row listed for the format (the job's input or output format) whose
// condition holds, and checks the values on each line as it is printed. Returns the
// first row whose value the run refuses, or nullptr.
const OptionDef* ListGroup(std::string_view group, std::string_view format, bool debug);

// Validates the request, prints the debug listing when asked and converts the job's
// input file. True when every file added was converted.
bool RunCommandLineJob(bool quiet);

// Writes one console line (an empty line as one space); "Error: " lines go to
// standard error. 0, or the error number when the line could not be written; a run goes
// on regardless. An error line is one line whatever it holds: its control characters are
// shown escaped, as ShownName does.
int PrintLine(const std::string& line);
int PrintError(const std::string& line);
// A file name as the console shows it: a control character as its escape ("\n",
// "\r", "\t", "\x1b", a C1 control as "\u009b") and a backslash doubled, as "ls -b"
// shows names, so that no name can break a line, move the cursor or pass for another.
std::string ShownName(std::string_view name);
