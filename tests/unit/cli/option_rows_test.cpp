// The option rows drive the run's value checks, the debug listing and the help: every
// row's range is enforced, every labelled row is listed, every help row is named.
#include "cli/command_line.h"
#include "formats/formats.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Rebuilds the format tables before clearing the job and the settings, so each check starts from
// the same defaults; the mode is cleared last so no run mode from an earlier parse carries over.
void ResetState() {
    BuildFormatTables();
    ResetJob();
    ResetSettings(true);
    gJob.mode.clear();
}

// A value of the row as the command line writes it.
std::string ValueText(const OptionDef& def, double value) {
    char text[64];
    // Float rows are written with two decimals to match the 0.01 step the range test uses, so a
    // lower bound of 0.5 minus one step becomes "0.49"; integer rows are rounded first, so a bound
    // of 2.6 would be written as "3".
    if (def.type == FieldType::Float32)
        std::snprintf(text, sizeof text, "%.2f", value);
    else
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(std::llround(value)));
    return text;
}

// The row the run refuses after parsing "--name=value", or nullptr when it passes. The
// other rows that refuse 0 (width and height go together) are given 1 first.
const OptionDef* RefusedAfter(const OptionDef& def, const std::string& value) {
    // Every call resets the global records, so the values of one call never reach the next.
    ResetState();
    Arguments args;
    // The row under test is skipped here, so its own "name=value" argument is the only value it
    // receives.
    for (const OptionDef& other : OptionTable())
        if (other.range.use == RangeUse::NotZero && &other != &def)
            args.push_back(std::string(other.cli.name) + "=1");
    args.push_back(std::string(def.cli.name) + "=" + value);
    const RunValues run = ParseOptions(args, gSettings, gJob);
    // Parsing itself accepts every value; an out-of-range value is refused only when the group is
    // listed, so a parse error here would hide the difference the caller checks.
    EXPECT_EQ(run.errorText, "");
    // The call returns the row of this group and format that is refused, or nullptr, and the
    // callers compare that pointer with the address of the row under test.
    return ListGroup(def.group, def.format, false);
}

bool HasLine(const std::vector<std::string>& lines, const std::string& prefix) {
    // Only the start of each line is matched, so any text after the expected prefix does not
    // matter.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.starts_with(prefix); });
}

} // namespace

TEST(OptionRows, EveryCheckedRangeIsEnforcedAfterParsing) {
    int checked = 0;
    for (const OptionDef& def : OptionTable()) {
        if (def.range.use != RangeUse::Checked && def.range.use != RangeUse::NotZero) continue;
        SCOPED_TRACE(def.key);
        // RefusedAfter builds its argument from this name, so a ranged row without a command-line
        // name stops the test instead of being read through a null pointer.
        ASSERT_NE(def.cli.name, nullptr) << "a checked value is set on the command line";
        ++checked;
        // For a NotZero row only 0 is refused; both 1 and -1 pass, so the sign of the value plays
        // no part.
        if (def.range.use == RangeUse::NotZero) {
            EXPECT_EQ(RefusedAfter(def, "0"), &def);
            EXPECT_EQ(RefusedAfter(def, "1"), nullptr);
            EXPECT_EQ(RefusedAfter(def, "-1"), nullptr);
            continue;
        }
        // Each bound is tried as it stands and one step beyond it: an integer range of 1..100
        // tries "1", "100", "0" and "101", while a float range of 0.01..9.99 tries "0.01", "9.99",
        // "0.00" and "10.00".
        const double step = def.type == FieldType::Float32 ? 0.01 : 1;
        EXPECT_EQ(RefusedAfter(def, ValueText(def, def.range.lo)), nullptr);
        EXPECT_EQ(RefusedAfter(def, ValueText(def, def.range.hi)), nullptr);
        EXPECT_EQ(RefusedAfter(def, ValueText(def, def.range.lo - step)), &def);
        EXPECT_EQ(RefusedAfter(def, ValueText(def, def.range.hi + step)), &def);
    }
    // This keeps the test from passing with no rows checked at all.
    EXPECT_GT(checked, 0);
}

TEST(OptionRows, RefusedValuesNameTheirOption) {
    struct Case {
        FieldId field;
        const char* line;
    } cases[] = {
        {FieldId::imageBrightness, "Error: Invalid brightness value"},
        {FieldId::imageGamma, "Error: Invalid gamma value"},
        {FieldId::imageWidth, "Error: Invalid width value"},
        {FieldId::jpgQuality, "Error: Invalid jpg-quality value"},
        {FieldId::pcxBpp, "Error: Invalid pcx-bpp value"},
    };
    // The message is built from the option's command-line name, including names such as
    // jpg-quality and pcx-bpp that carry a format prefix.
    for (const Case& c : cases)
        EXPECT_EQ(InvalidValueLine(Option(c.field)), c.line);
}

TEST(OptionRows, ValuesWithinTheDialogRangeOnlyPassTheRun) {
    // Ranges that bound only the Preferences fields are not refused by the run.
    for (const char* arg : {"--rotation=400", "--threshold=300", "--wm-text-opacity=0"}) {
        SCOPED_TRACE(arg);
        ResetState();
        // "--wm-text=x" turns the watermark on, as the value-rule test shows for doWatermark, so
        // the opacity row is in effect when the Watermark group is listed.
        ParseOptions({arg, "--wm-text=x"}, gSettings, gJob);
        // The empty format selects the group's rows that belong to no single format.
        for (const char* group : {"Transform", "Adjustment", "Watermark"})
            EXPECT_EQ(ListGroup(group, "", false), nullptr);
    }
}

TEST(OptionRows, EveryLabelledRowIsListedWhileItsConditionHolds) {
    int listed = 0;
    for (const OptionDef& def : OptionTable()) {
        // A row takes part when it has a label, is joined to the row before it, or belongs to a
        // format, that is, when its format string is not empty.
        if (!def.listing.label && !def.listing.join && !*def.format) continue;
        SCOPED_TRACE(def.key);
        ResetState();
        // The row before a joined row carries its condition.
        const OptionDef& owner = def.listing.join ? *(&def - 1) : def;
        // A negative whenField means the row is listed without a condition.
        if (owner.listing.whenField >= 0) {
            const OptionDef& when = Option(static_cast<FieldId>(owner.listing.whenField));
            // A kWhenSet condition holds for any non-zero value, so 1 is enough; any other
            // condition needs its exact value.
            SetInt(when, gSettings,
                   owner.listing.whenValue == kWhenSet ? 1 : owner.listing.whenValue);
        }
        std::vector<ListedLine> lines = GroupListing(def.group, def.format);
        auto line = std::find_if(lines.begin(), lines.end(), [&](const ListedLine& l) {
            return std::find(l.rows.begin(), l.rows.end(), &def) != l.rows.end();
        });
        ASSERT_NE(line, lines.end());
        // A row without a label is listed under its key.
        const std::string label = owner.listing.label ? owner.listing.label : owner.key;
        EXPECT_TRUE(line->text.starts_with(label + ": ")) << line->text;
        ++listed;

        // Without its condition the row is not listed.
        if (owner.listing.whenField >= 0) {
            // Breaking the condition sets 0 for kWhenSet and, otherwise, whenValue + 1, which is
            // always different from the value required.
            SetInt(Option(static_cast<FieldId>(owner.listing.whenField)), gSettings,
                   owner.listing.whenValue == kWhenSet ? 0 : owner.listing.whenValue + 1);
            for (const ListedLine& l : GroupListing(def.group, def.format))
                EXPECT_EQ(std::find(l.rows.begin(), l.rows.end(), &def), l.rows.end()) << l.text;
        }
    }
    // Listing more than 60 rows shows that the loop reached most of the table rather than a
    // handful of rows.
    EXPECT_GT(listed, 60);
}

TEST(OptionRows, JoinedValuesShareTheirLine) {
    ResetState();
    // The width unit is joined onto the width line; the height, given no unit, is listed with the
    // default of pixels.
    ParseOptions({"--width=50", "--width-unit=percent", "--height=7"}, gSettings, gJob);
    std::vector<std::string> texts;
    for (const ListedLine& line : GroupListing("Transform", ""))
        texts.push_back(line.text);
    EXPECT_TRUE(HasLine(texts, "Width: 50 percent"));
    EXPECT_TRUE(HasLine(texts, "Height: 7 pixels"));

    ResetState();
    // Both offsets end up on one line separated by "/", and the negative y keeps its sign.
    ParseOptions({"--wm-image=a.png", "--wm-image-x-offset=3", "--wm-image-y-offset=-4"}, gSettings,
                 gJob);
    texts.clear();
    for (const ListedLine& line : GroupListing("Watermark", ""))
        texts.push_back(line.text);
    EXPECT_TRUE(HasLine(texts, "Watermark offset (x/y): 3/-4"));
}

TEST(OptionRows, EveryHelpRowIsNamedInTheHelp) {
    ResetState();
    const std::vector<std::string> help = HelpText();
    for (const OptionDef& def : OptionTable()) {
        if (def.help.section == HelpSection::None) continue;
        SCOPED_TRACE(def.key);
        ASSERT_NE(def.cli.name, nullptr);
        // Settings options are found by a line that begins with two spaces followed by the
        // option's name.
        auto line = std::find_if(help.begin(), help.end(), [&](const std::string& l) {
            return l.starts_with(std::string("  ") + def.cli.name);
        });
        ASSERT_NE(line, help.end());
        EXPECT_NE(line->find(def.help.text), std::string::npos) << *line;
        // A checked range is written after the text.
        if (def.range.use == RangeUse::Checked) {
            // Float bounds are written with two decimals and integer bounds with no fraction, so a
            // range of 0..255 ends the line with " = 0..255" and one of 0.1..5 with " =
            // 0.10..5.00".
            const std::string lo = def.type == FieldType::Float32
                                       ? ValueText(def, def.range.lo)
                                       : std::to_string(static_cast<int>(def.range.lo));
            const std::string hi = def.type == FieldType::Float32
                                       ? ValueText(def, def.range.hi)
                                       : std::to_string(static_cast<int>(def.range.hi));
            EXPECT_TRUE(line->ends_with(" = " + lo + ".." + hi)) << *line;
        }
    }
    for (const RunOptionDef& row : RunOptionTable()) {
        if (row.help.section == HelpSection::None) continue;
        SCOPED_TRACE(row.longName);
        // Run options are matched by their long name and help text anywhere on the line, since a
        // short name may come first.
        auto line = std::find_if(help.begin(), help.end(), [&](const std::string& l) {
            return l.find(row.longName) != std::string::npos &&
                   l.find(row.help.text) != std::string::npos;
        });
        EXPECT_NE(line, help.end());
        // Every short name is on the line too.
        for (const char* shortName : row.shortNames) {
            // Empty short-name slots are skipped, and so is every check once the line was not
            // found, so the end iterator is never read.
            if (!shortName || line == help.end()) continue;
            // A short name either opens the line after the two-space indent or follows a ", "
            // separator.
            EXPECT_TRUE(line->starts_with(std::string("  ") + shortName) ||
                        line->find(std::string(", ") + shortName) != std::string::npos)
                << *line;
        }
    }
}

TEST(OptionRows, RunOptionsAreFoundByEveryName) {
    for (const RunOptionDef& row : RunOptionTable()) {
        for (const char* shortName : row.shortNames)
            if (shortName) {
                EXPECT_EQ(FindRunOption(shortName), &row) << shortName;
                std::string upper(shortName);
                std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
                // Run options are looked up without regard to case, so the upper-cased short name
                // must find the same row.
                EXPECT_EQ(FindRunOption(upper), &row) << upper;
            }
        // A row may have only short names.
        if (!row.longName) continue;
        EXPECT_EQ(FindRunOption(row.longName), &row) << row.longName;
        // No option of the settings rows has the same name.
        EXPECT_EQ(FindCliOption(row.longName, false), nullptr) << row.longName;
    }
    // The reverse holds as well: a settings option name is not found among the run options.
    EXPECT_EQ(FindRunOption("--width"), nullptr);
}
