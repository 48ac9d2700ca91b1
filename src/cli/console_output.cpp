// Console output of the command line: version, help, banner, error line and pause.
#include "cli/command_line.h"

#include "engine/batch_job.h"
#include "settings/identity.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "text/text_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

namespace {

// Waits for a key press; the key itself is discarded. End of input counts as a key.
void WaitForKey() {
    while (!ConsoleReadKey()) {
    }
}

// The file name of the running executable without folder and extension.
std::string ProgramBaseName() {
    std::string name = FilePart(ProgramPath());
    if (std::string stem = SplitExtension(name).stem; !stem.empty()) name = std::move(stem);
    return name.empty() ? "brelvix" : name;
}

std::string RandomInputExtension() {
    auto formats = ActiveInputFormats();
    if (formats.empty()) return "";
    return formats[static_cast<size_t>(RandomInt(0, static_cast<int>(formats.size()) - 1))];
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The help text. "%s1%" is the program's base name, "%s2%" an input extension. Every
// line fits in 80 columns with the base name "brelvix".
constexpr const char* kHelpHead[] = {
    " ",
    "Usage: %s1% -i <filename> [options]",
    " ",
    "  %s1% -i example.%s2%",
    "  %s1% -i /tmp/example.%s2%",
    "  %s1% -i /tmp/example.%s2% -o /tmp/converted",
    "  %s1% -i /tmp/example.%s2% -o /tmp/converted --width=640 --height=480",
};

// The sections of the option lines; each option's line comes from its row in the
// command-line table.
struct HelpPart {
    HelpSection section;
    const char* title;
    const char* closing; // a line after the section's options, or nullptr
};
constexpr HelpPart kHelpParts[] = {
    {HelpSection::Options, "Options:", nullptr},
    {HelpSection::Advanced, "Advanced options:",
     "    ...                     Refer documentation for all available options"},
    {HelpSection::Other, "Other options:", nullptr},
};

// The exit statuses, for scripts.
constexpr const char* kHelpTail[] = {
    " ",
    "Exit status:",
    " ",
    "  0                         File converted, help or version shown, window closed",
    "  1                         Error, nothing converted, or another copy running",
};

// The option names of a help line start 2 columns in, the descriptions at column 29.
constexpr size_t kHelpNameWidth = 26;

std::string HelpLineOf(const std::string& names, const char* text, const std::string& values) {
    std::string line = "  " + names;
    line.resize(std::max(line.size() + 1, kHelpNameWidth + 2), ' ');
    return line + text + values;
}

// The number a range bound is written with: two decimals for a fraction.
std::string BoundText(const OptionDef& def, double bound) {
    if (def.type != FieldType::Float32) return std::to_string(static_cast<int64_t>(bound));
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", bound);
    return text;
}

std::string HelpLineOf(const OptionDef& def) {
    const char* word = def.cli.kind == CliKind::Switch                                  ? nullptr
                       : def.cli.kind == CliKind::Int || def.cli.kind == CliKind::Float ? "NUM"
                                                                                        : "STR";
    std::string values;
    if (word && def.range.use == RangeUse::Checked)
        values = std::string(", ") + word + " = " + BoundText(def, def.range.lo) + ".." +
                 BoundText(def, def.range.hi);
    return HelpLineOf(std::string(def.cli.name) + (word ? std::string("=") + word : ""),
                      def.help.text, values);
}

std::string HelpLineOf(const RunOptionDef& row) {
    std::string names;
    const std::string value = row.valueWord ? std::string(" ") + row.valueWord : "";
    for (const char* shortName : row.shortNames)
        if (shortName) names += std::string(shortName) + value + ", ";
    names += row.longName;
    if (row.valueWord) names += std::string("=") + row.valueWord;
    std::string values;
    if (row.what == RunOption::Conversion) {
        // The output extensions the run accepts.
        std::string list;
        for (const std::string& format : ActiveOutputFormats())
            list += (list.empty() ? "" : " | ") + format;
        values = std::string(", ") + row.valueWord + " = " +
                 (ActiveOutputFormats().size() > 1 ? "(" + list + ")" : list);
    }
    return HelpLineOf(names, row.help.text, values);
}

// The help lines of the options of one section, in their order.
std::vector<std::string> HelpSectionLines(HelpSection section) {
    std::vector<std::pair<int, std::string>> lines;
    for (const RunOptionDef& row : RunOptionTable())
        if (row.help.section == section) lines.emplace_back(row.help.order, HelpLineOf(row));
    for (const OptionDef& def : OptionTable())
        if (def.help.section == section && def.cli.name)
            lines.emplace_back(def.help.order, HelpLineOf(def));
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> texts;
    for (auto& line : lines)
        texts.push_back(std::move(line.second));
    return texts;
}

// A value as the listing shows it: keywords in lower case, numbers in decimal,
// colours and texts as stored.
std::string Shown(const OptionDef& def) {
    if (IsStringType(def.type)) return GetString(def, gSettings);
    // The threads a job uses (0 stands for one a core), or the value that is refused.
    if (&def == &Option(FieldId::threads) && PassesRunCheck(def, gSettings))
        return std::to_string(WorkerThreadCount(gSettings, std::numeric_limits<size_t>::max()));
    if (def.showList) return KeywordName(*def.showList, static_cast<int>(GetInt(def, gSettings)));
    if (def.type == FieldType::Float32) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", GetFloat(def, gSettings));
        return text;
    }
    return std::to_string(GetInt(def, gSettings));
}

// The exit status of a run whose only output is its text: a text that could not be
// written (a full disk, a closed output) fails the run, as it does for the standard
// tools. A reader that stopped early needs no message.
int TextOutputStatus(int error, const char* what) {
    if (error == 0) return kExitSuccess;
    if (error != EPIPE)
        PrintError(std::string("Error: Cannot write the ") + what + ": " + std::strerror(error));
    return kExitFailure;
}

} // namespace

std::string ShownName(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    auto hex = [&shown](const char* prefix, unsigned value, int digits) {
        char text[16];
        std::snprintf(text, sizeof text, "%s%0*x", prefix, digits, value);
        shown += text;
    };
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        switch (c) {
        case '\\':
            shown += "\\\\";
            continue;
        case '\a':
            shown += "\\a";
            continue;
        case '\b':
            shown += "\\b";
            continue;
        case '\t':
            shown += "\\t";
            continue;
        case '\n':
            shown += "\\n";
            continue;
        case '\v':
            shown += "\\v";
            continue;
        case '\f':
            shown += "\\f";
            continue;
        case '\r':
            shown += "\\r";
            continue;
        default:
            break;
        }
        if (c < 0x20 || c == 0x7f) {
            hex("\\x", c, 2);
        } else if (c == 0xc2 && i + 1 < name.size() &&
                   static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(name[i + 1]) <= 0x9f) {
            // A C1 control in UTF-8 (U+0080 to U+009F): terminals act on some of them.
            hex("\\u", static_cast<unsigned char>(name[++i]), 4);
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

int PrintLine(const std::string& line) {
    return ConsoleWriteLine(line.empty() ? " " : line);
}

int PrintError(const std::string& line) {
    return ConsoleWriteError(line.empty() ? " " : ShownName(line));
}

std::vector<std::string> HelpText() {
    const std::string base = ProgramBaseName();
    std::vector<std::string> lines;
    for (const char* line : kHelpHead)
        lines.push_back(FillTemplate(line, base, RandomInputExtension()));
    for (const HelpPart& part : kHelpParts) {
        lines.insert(lines.end(), {" ", part.title, " "});
        for (std::string& line : HelpSectionLines(part.section))
            lines.push_back(std::move(line));
        if (part.closing) lines.push_back(part.closing);
    }
    lines.insert(lines.end(), std::begin(kHelpTail), std::end(kHelpTail));
    return lines;
}

std::vector<ListedLine> GroupListing(std::string_view group, std::string_view format) {
    std::vector<ListedLine> lines;
    for (const std::vector<const OptionDef*>& rows : ListedRows(group, format, gSettings)) {
        const OptionDef& first = *rows.front();
        ListedLine line{std::string(first.listing.label ? first.listing.label : first.key) + ": " +
                            Shown(first),
                        rows};
        for (size_t i = 1; i < rows.size(); ++i)
            line.text += rows[i]->listing.join + Shown(*rows[i]);
        lines.push_back(std::move(line));
    }
    return lines;
}

const OptionDef* ListGroup(std::string_view group, std::string_view format, bool debug) {
    for (const ListedLine& line : GroupListing(group, format)) {
        if (debug) PrintLine(line.text);
        for (const OptionDef* def : line.rows)
            if (!PassesRunCheck(*def, gSettings)) return def;
    }
    return nullptr;
}

int PrintVersion() {
    ConsoleSetTitle(ProductTitle());
    return TextOutputStatus(PrintLine(VersionText(kProductVersion)), "version");
}

int PrintHelp() {
    ConsoleSetTitle(ProductTitle());
    for (const std::string& line : HelpText())
        if (const int error = PrintLine(line); error != 0)
            return TextOutputStatus(error, "help text");
    return kExitSuccess;
}

int ReportWindowCannotOpen(int argc, char** argv, const std::string& reason) {
    std::string line = "Error: The window cannot be opened: " + reason;
    const std::string word =
        argc > 1 && argv ? WordLookingLikeAFile(Arguments(argv + 1, argv + argc)) : "";
    if (!word.empty())
        line += "; an input file is given with -i, as in: " + ProgramBaseName() + " -i " + word;
    PrintError(line);
    return kExitFailure;
}

int FinishCommandLine(const RunValues& run) {
    if (!run.errorText.empty()) {
        ConsoleSetTitle(ProductTitle());
        PrintError("Error: " + run.errorText);
        if (run.pause) WaitForKey();
        return kExitFailure;
    }
    if (!gJob.commandLineJob) return kContinueToWindowMode;

    ConsoleSetTitle(ProductTitle());
    if (!run.quiet) {
        PrintLine(ProductTitle());
        PrintLine(ReplaceAll(NoticeText(), "\u00a9", "(c)"));
        PrintLine(WebSiteAddress());
        PrintLine(" ");
    }
    const bool converted = RunCommandLineJob(run.quiet);
    if (run.pause) {
        PrintLine("Press any key to exit.");
        WaitForKey();
    }
    return converted ? kExitSuccess : kExitFailure;
}
