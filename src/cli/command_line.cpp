// Option parsing: the start modes, the option loop over the arguments, the value
// rules and readers, and profile files.
#include "cli/command_line.h"

#include "formats/formats.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "text/text_table.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace {

// A run-control option of the command-line table (not a start mode), or nullptr.
const RunOptionDef* FindRunControl(const std::string& name) {
    const RunOptionDef* row = FindRunOption(name);
    return row && !row->startMode ? row : nullptr;
}

bool IsShortName(const RunOptionDef& row, const std::string& name) {
    for (const char* shortName : row.shortNames)
        if (shortName && EqualsNoCase(shortName, name)) return true;
    return false;
}

// The handlers of the options that take a file, folder or extension.
void TakeInput(JobState& job, const std::string& file, bool word) {
    if (job.inputArguments.empty()) job.inputArgument = file;
    job.inputArguments.push_back(NamedInput{file, word});
    job.commandLineJob = 1;
}

void TakeOutput(JobState& job, const std::string& folder) {
    job.outputFolder = folder;
}

void TakeConversion(JobState& job, const std::string& extension) {
    job.outputFormat = extension;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// An argument beginning with "-" that is an input where an input may stand: it names an
// existing file, and it is no option this program knows (after an input option's value),
// or it is that value itself.
bool IsDashInput(const Arguments& args, int position, bool value) {
    if (position < 0 || position >= static_cast<int>(args.size())) return false;
    const std::string arg = TrimSpaces(args[static_cast<size_t>(position)]);
    if (!StartsWith(arg, "-") || !IsFile(arg)) return false;
    if (value) return true;
    const std::string name = OptionName(args, position);
    return !FindRunOption(name) && !FindCliOption(name, false);
}

bool ClosesQuote(const std::string& value) {
    return value.size() >= 2 && value.back() == '"';
}

// A value that opens a double quote takes the following arguments, each after one
// space, until one closes the quote or none is left.
void JoinQuoted(const Arguments& args, int& position, std::string& value) {
    if (value.empty() || value.front() != '"') return;
    while (!ClosesQuote(value) && position + 1 < static_cast<int>(args.size())) {
        ++position;
        value += ' ';
        value += OptionValue(args, position);
    }
}

std::string StripQuotes(const std::string& value) {
    size_t begin = value.find_first_not_of('"');
    if (begin == std::string::npos) return "";
    size_t end = value.find_last_not_of('"');
    return value.substr(begin, end - begin + 1);
}

// Stores a value into the option's field (and its second field).
void ApplyOption(const OptionDef& def, const std::string& value, ConversionSettings& settings) {
    switch (def.cli.kind) {
    case CliKind::Int:
        // A checked option's value that is no number is kept as one below its range,
        // so that the run refuses it as it refuses a number out of range.
        if (def.range.use == RangeUse::Checked && !IsIntegerValue(TrimBlanks(value)))
            SetInt(def, settings, static_cast<int64_t>(def.range.lo) - 1);
        else
            SetInt(def, settings, ParseIntegerValue(TrimBlanks(value)));
        break;
    case CliKind::Float:
        SetFloat(def, settings, ParseDecimalValue(TrimBlanks(value)));
        break;
    case CliKind::Keyword:
        if (def.cli.list) SetInt(def, settings, KeywordValue(*def.cli.list, TrimBlanks(value)));
        break;
    case CliKind::Text:
        SetString(def, settings, value);
        break;
    case CliKind::Switch:
        SetInt(def, settings, def.cli.switchValue);
        break;
    case CliKind::None:
        return;
    }
    if (def.cli.alsoField >= 0)
        SetInt(Option(static_cast<FieldId>(def.cli.alsoField)), settings, def.cli.alsoValue);
}

int DigitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < base ? d : -1;
}

// The start mode of the arguments, chosen by the first argument alone; nullptr when
// it is none.
const RunOptionDef* FindStartMode(const Arguments& args) {
    const RunOptionDef* row = FindRunOption(OptionName(args, 0));
    return row && row->startMode ? row : nullptr;
}

constexpr const char* kIncorrectParameters = "Incorrect number of parameters";
constexpr const char* kInvalidProfile = "Invalid profile file";

} // namespace

std::string OptionName(const Arguments& args, int position) {
    if (position < 0 || position >= static_cast<int>(args.size())) return "";
    std::string arg = TrimSpaces(args[static_cast<size_t>(position)]);
    if (!StartsWith(arg, "-")) return "";
    if (StartsWith(arg, "--")) arg = arg.substr(0, arg.find('='));
    return AsciiUpper(arg);
}

std::string OptionValue(const Arguments& args, int position) {
    if (position < 0 || position >= static_cast<int>(args.size())) return "";
    std::string arg = TrimSpaces(args[static_cast<size_t>(position)]);
    size_t equals = arg.find('=');
    if (StartsWith(arg, "--") && equals != std::string::npos) return arg.substr(equals + 1);
    return arg;
}

bool IsIntegerValue(const std::string& text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    int base = 10;
    if (i < text.size() && text[i] == '$')
        base = 16, ++i;
    else if (i < text.size() && text[i] == '%')
        base = 2, ++i;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (DigitValue(text[i], base) < 0) return false;
    return true;
}

int32_t ParseIntegerValue(const std::string& text) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$')
        base = 16, ++i;
    else if (i < text.size() && text[i] == '%')
        base = 2, ++i;
    uint32_t value = 0; // kept to 32 bits: larger numbers wrap around
    for (; i < text.size(); ++i) {
        int digit = DigitValue(text[i], base);
        if (digit < 0) break;
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    }
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

double ParseDecimalValue(const std::string& text) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
    }
    std::string_view number(text.data() + start, i - start);
    if (number.find_first_of("0123456789") == std::string_view::npos) return 0;
    double value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                  std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<float>::max(); // far outside every range we check
    else if (result.ec != std::errc())
        value = 0;
    return negative ? -value : value;
}

RunValues ParseOptions(const Arguments& args, ConversionSettings& settings, JobState& job) {
    RunValues run;
    const int count = static_cast<int>(args.size());
    for (int position = 0; position < count; ++position) {
        const std::string name = OptionName(args, position);
        if (name.empty()) continue;

        if (const RunOptionDef* option = FindRunControl(name)) {
            switch (option->what) {
            case RunOption::Input:
            case RunOption::Output:
            case RunOption::Conversion: {
                // The short name takes the next argument, the long name its "=" part.
                const bool shortName = IsShortName(*option, name);
                const int at = shortName ? position + 1 : position;
                std::string value = OptionValue(args, at);
                // The next argument of -i may begin with "-" when it names a file.
                const bool dashInput =
                    option->what == RunOption::Input && shortName && IsDashInput(args, at, true);
                if (value.empty() || (value.front() == '-' && !dashInput)) {
                    run.errorText = kIncorrectParameters;
                    return run;
                }
                position = at;
                if (dashInput) value = TrimSpaces(args[static_cast<size_t>(at)]);
                if (option->what != RunOption::Conversion && !dashInput)
                    JoinQuoted(args, position, value);
                value = StripQuotes(value);
                if (option->what == RunOption::Input) {
                    TakeInput(job, value, false);
                    // The words after the value up to the next option are further
                    // inputs, as a shell's pattern gives them; the job refuses those that
                    // name nothing. A word beginning with "-" that names a file and no
                    // option is an input too.
                    while (position + 1 < count && (OptionName(args, position + 1).empty() ||
                                                    IsDashInput(args, position + 1, false))) {
                        ++position;
                        const std::string& arg = args[static_cast<size_t>(position)];
                        const std::string word = OptionName(args, position).empty()
                                                     ? StripQuotes(OptionValue(args, position))
                                                     : TrimSpaces(arg);
                        if (!word.empty()) TakeInput(job, word, true);
                    }
                } else if (option->what == RunOption::Output) {
                    TakeOutput(job, value);
                } else {
                    TakeConversion(job, value);
                }
                break;
            }
            case RunOption::Profile: {
                std::string value = OptionValue(args, position);
                if (value.empty() || StartsWith(value, "--")) {
                    run.errorText = kIncorrectParameters;
                    return run;
                }
                JoinQuoted(args, position, value);
                if (!LoadProfile(StripQuotes(value), settings)) {
                    run.errorText = kInvalidProfile;
                    return run;
                }
                break;
            }
            case RunOption::Debug:
                job.mode = "DEBUG";
                break;
            case RunOption::Quiet:
                run.quiet = true;
                break;
            case RunOption::Pause:
                run.pause = true;
                break;
            case RunOption::Help:
            case RunOption::Version:
            case RunOption::Window:
                break; // start modes: found only as the first argument
            }
            continue;
        }

        const OptionDef* def = FindCliOption(name, false);
        if (!def || def->cli.kind == CliKind::None) continue; // unknown words are skipped
        std::string value;
        if (def->cli.kind != CliKind::Switch) {
            value = OptionValue(args, position);
            if (value.empty() || StartsWith(value, "--")) {
                run.errorText = kIncorrectParameters;
                return run;
            }
            if (def->cli.kind == CliKind::Text) {
                JoinQuoted(args, position, value);
                value = StripQuotes(value);
            }
        }
        ApplyOption(*def, value, settings);
    }
    return run;
}

bool LoadProfile(const std::string& path, ConversionSettings& settings) {
    if (path.empty()) return false;
    IniFile ini;
    if (!ReadIniFile(path, ini)) return false;
    const IniGroup* group = FindGroup(ini, "CLI");
    if (!group) return true;
    const OptionDef* mask = &Option(FieldId::filenameMask);
    for (const IniEntry& entry : group->entries) {
        // Profile keys are the long option names; run-control options are not among them.
        const OptionDef* def = FindCliOption(entry.key, true);
        if (!def || def->cli.kind == CliKind::None) continue;
        std::string value = entry.value;
        if (def->cli.kind == CliKind::Text)
            value = def == mask ? StripQuotes(value) : TrimSpaces(value);
        ApplyOption(*def, value, settings);
    }
    return true;
}

int RunCommandLine(int argc, char** argv) {
    if (argc <= 1 || !argv) return kContinueToWindowMode;
    Arguments args(argv + 1, argv + argc);

    BuildFormatTables();
    ResetJob();
    ResetSettings(true);
    BuildTextTable();

    if (const RunOptionDef* mode = FindStartMode(args)) {
        if (mode->what == RunOption::Version) return PrintVersion();
        if (mode->what == RunOption::Help) return PrintHelp();
        return kContinueToWindowMode;
    }
    return FinishCommandLine(ParseOptions(args, gSettings, gJob));
}

std::string WordLookingLikeAFile(const Arguments& args) {
    const int count = static_cast<int>(args.size());
    for (int position = 0; position < count; ++position) {
        const std::string name = OptionName(args, position);
        std::string word;
        if (name.empty()) {
            word = OptionValue(args, position);
        } else if (const RunOptionDef* option = FindRunControl(name)) {
            // The short names of the input, output and conversion take the next word.
            if (option->valueWord && IsShortName(*option, name)) ++position;
            continue;
        } else if (StartsWith(name, "--") && !FindCliOption(name, false)) {
            const std::string& arg = args[static_cast<size_t>(position)];
            if (arg.find('=') == std::string::npos) continue;
            word = OptionValue(args, position);
        }
        word = StripQuotes(word);
        if (word.empty()) continue;
        const NameParts file = SplitExtension(FilePart(word));
        if (IsFile(word) || (!file.stem.empty() && !file.extension.empty())) return word;
    }
    return "";
}

bool NeedsInstanceLock(int argc, char** argv) {
    if (argc <= 1 || !argv) return true;
    const RunOptionDef* mode = FindStartMode(Arguments(argv + 1, argv + 2));
    return !mode || mode->what == RunOption::Window;
}
