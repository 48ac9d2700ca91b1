/*
 * Holds the global conversion settings and job state, and reads and writes their fields through a
 * table of option rows built from a macro list. Each row has a lambda that returns the address of
 * its field, and the Get and Set helpers cast that address according to the row's FieldType.
 * SetDefault fills one row; ResetSettings runs it over every row of gSettings, and SetLoadDefault
 * runs it on a single row while loading. ListedRows picks the rows shown for a group and format,
 * and FirstRefusedRow runs the range checks over them. ResetJob clears the job state and rebuilds
 * the list of accepted input extensions.
 */
#include "settings/settings.h"

#include "formats/formats.h"
#include "platform/platform.h"

#include <cmath>

ConversionSettings gSettings;
JobState gJob;

namespace {

// Option indexes this array by FieldId, so FieldId must list fields in the same order as
// BRELVIX_OPTION_TABLE. The static_assert below checks only that the counts agree.
constexpr OptionDef kTable[] = {
#define BRELVIX_ROW(field, kind, ...)                                                              \
    OptionDef{.fieldName = #field,                                                                 \
              .type = FieldType::kind,                                                             \
              .ref = [](ConversionSettings& s) -> void* { return &s.field; },                      \
              __VA_ARGS__},
    BRELVIX_OPTION_TABLE(BRELVIX_ROW)
#undef BRELVIX_ROW
};
static_assert(std::size(kTable) == static_cast<size_t>(FieldId::Count));

constexpr RunOptionDef kRunOptions[] = {
#define BRELVIX_RUN_ROW(what, shortName, shortName2, longName, valueWord, startMode, help)         \
    RunOptionDef{RunOption::what, {shortName, shortName2}, longName, valueWord, startMode, help},
    BRELVIX_RUN_OPTION_TABLE(BRELVIX_RUN_ROW)
#undef BRELVIX_RUN_ROW
};

// Set by SetDesktopSize. Until it is called both stay zero, and CentredWindowPosition then falls
// back to 100 for each coordinate.
int gDesktopWidth = 0;
int gDesktopHeight = 0;

const std::string kInputFormats[] = {"bmp"};
const std::string kOutputFormats[] = {"pcx"};

// The ref lambdas take non-const settings. The callers that pass const settings (GetInt, GetFloat,
// GetString) only read through the returned pointer.
void* FieldPtr(const OptionDef& def, const ConversionSettings& s) {
    return def.ref(const_cast<ConversionSettings&>(s));
}

void SetDefault(const OptionDef& def, ConversionSettings& s, bool commandLineMode, bool loading) {
    // While loading, the 100,100 fallback is kept. Otherwise it is replaced by the centred
    // position, e.g. a 1920x1080 desktop gives x 705 and y 410.
    int x = 100, y = 100;
    if (!loading) CentredWindowPosition(gDesktopWidth, gDesktopHeight, x, y);
    switch (def.def.rule) {
    case DefaultRule::Plain:
        // Plain defaults keep numbers as a double. Integer fields take it truncated toward zero.
        if (IsStringType(def.type))
            SetString(def, s, def.def.text);
        else if (def.type == FieldType::Float32)
            SetFloat(def, s, def.def.number);
        else
            SetInt(def, s, static_cast<int64_t>(def.def.number));
        break;
    case DefaultRule::Now:
        SetInt(def, s, LocalDateNow());
        break;
    case DefaultRule::CentreX:
        SetInt(def, s, x);
        break;
    case DefaultRule::CentreY:
        SetInt(def, s, y);
        break;
    case DefaultRule::ByMode:
        // ByMode gives 0 for command-line runs and 1 otherwise.
        SetInt(def, s, commandLineMode ? 0 : 1);
        break;
    case DefaultRule::FirstInput:
        // front() needs a non-empty list. Both format lists here hold one entry.
        SetString(def, s, ActiveInputFormats().front());
        break;
    case DefaultRule::FirstOutput:
        SetString(def, s, ActiveOutputFormats().front());
        break;
    case DefaultRule::Notice:
        SetString(def, s, NoticeText());
        break;
    case DefaultRule::LayoutVersion:
        // While loading, this default is 0 instead of the table number.
        SetInt(def, s, loading ? 0 : static_cast<int64_t>(def.def.number));
        break;
    }
}

} // namespace

std::span<const OptionDef> OptionTable() {
    return kTable;
}

const OptionDef& Option(FieldId id) {
    return kTable[static_cast<int>(id)];
}

// Linear scan comparing both group and key without regard to case. The first match wins, and
// nullptr is returned when none match.
const OptionDef* FindOption(std::string_view group, std::string_view key) {
    for (const OptionDef& def : kTable)
        if (EqualsNoCase(def.group, group) && EqualsNoCase(def.key, key)) return &def;
    return nullptr;
}

const OptionDef* FindCliOption(std::string_view name, bool profile) {
    for (const OptionDef& def : kTable) {
        // In profile mode a row's profileName, when present, takes the place of its name. Rows
        // with neither are skipped.
        const char* own = profile && def.cli.profileName ? def.cli.profileName : def.cli.name;
        if (own && EqualsNoCase(own, name)) return &def;
    }
    return nullptr;
}

std::span<const RunOptionDef> RunOptionTable() {
    return kRunOptions;
}

const RunOptionDef* FindRunOption(std::string_view name) {
    // Within each row the short names are tried before the long name. Rows are tried in table
    // order, so an earlier row's long name beats a later row's short name.
    for (const RunOptionDef& row : kRunOptions) {
        for (const char* shortName : row.shortNames)
            if (shortName && EqualsNoCase(shortName, name)) return &row;
        if (row.longName && EqualsNoCase(row.longName, name)) return &row;
    }
    return nullptr;
}

bool PassesRunCheck(const OptionDef& def, const ConversionSettings& s) {
    switch (def.range.use) {
    case RangeUse::Checked:
        if (def.type == FieldType::Float32) {
            // Single-precision bounds, both included; written so that a value that is no
            // number fails as well.
            const double value = GetFloat(def, s);
            // Both bounds are rounded to single precision first, so a bound such as 0.1 equals the
            // value a float field actually stores.
            return value >= static_cast<float>(def.range.lo) &&
                   value <= static_cast<float>(def.range.hi);
        } else {
            // Integer fields compare against bounds truncated toward zero.
            const int64_t value = GetInt(def, s);
            return value >= static_cast<int64_t>(def.range.lo) &&
                   value <= static_cast<int64_t>(def.range.hi);
        }
    case RangeUse::NotZero:
        // String fields always pass. Numbers are read as double, so 0.4 in a float field counts as
        // non-zero.
        return IsStringType(def.type) || GetFloat(def, s) != 0;
    case RangeUse::None:
    // These uses impose no run check.
    case RangeUse::Dialog:
        break;
    }
    return true;
}

bool ListingConditionHolds(const OptionDef& def, const ConversionSettings& s) {
    // A negative whenField means the row has no condition. Otherwise whenField is a FieldId index.
    // kWhenSet accepts any non-zero value; any other whenValue, such as 2, must match exactly.
    if (def.listing.whenField < 0) return true;
    const int64_t value = GetInt(Option(static_cast<FieldId>(def.listing.whenField)), s);
    return def.listing.whenValue == kWhenSet ? value != 0 : value == def.listing.whenValue;
}

std::vector<std::vector<const OptionDef*>>
ListedRows(std::string_view group, std::string_view format, const ConversionSettings& s) {
    std::vector<std::vector<const OptionDef*>> lines;
    bool listing = false; // the last row that is not joined was listed
    for (const OptionDef& def : OptionTable()) {
        if (def.group != group) continue;
        // A joined row goes onto the previous line only if that line was listed. Since listing
        // starts false, a joined row before any listed row is dropped.
        if (def.listing.join) {
            if (listing) lines.back().push_back(&def);
            continue;
        }
        // Rows tied to a format are listed only for that format. Rows with no format are listed
        // only when they have a label.
        const bool listed = *def.format ? def.format == format : def.listing.label != nullptr;
        listing = listed && ListingConditionHolds(def, s);
        if (listing) lines.push_back({&def});
    }
    return lines;
}

const OptionDef* FirstRefusedRow(std::string_view group, std::string_view format,
                                 const ConversionSettings& s) {
    // Rows are checked in the order they are shown, so the result is the earliest refused row on
    // screen.
    for (const std::vector<const OptionDef*>& line : ListedRows(group, format, s))
        for (const OptionDef* def : line)
            if (!PassesRunCheck(*def, s)) return def;
    return nullptr;
}

std::string InvalidValueLine(const OptionDef& def) {
    // The CLI name is preferred over the key, with a leading "--" removed; "--scale" gives "Error:
    // Invalid scale value".
    std::string name = def.cli.name ? def.cli.name : def.key;
    if (name.starts_with("--")) name.erase(0, 2);
    return "Error: Invalid " + name + " value";
}

// Colour values are stored as strings.
bool IsStringType(FieldType t) {
    return t == FieldType::String || t == FieldType::Colour;
}

bool IsIntegerType(FieldType t) {
    return !IsStringType(t) && t != FieldType::Float32;
}

// Bool8 shares the int8 layout. Float fields are truncated toward zero, and string fields read as
// 0.
int64_t GetInt(const OptionDef& def, const ConversionSettings& s) {
    void* p = FieldPtr(def, s);
    switch (def.type) {
    case FieldType::Bool8:
    case FieldType::Int8:
        return *static_cast<int8_t*>(p);
    case FieldType::Int32:
    case FieldType::Date:
        return *static_cast<int32_t*>(p);
    case FieldType::Float32:
        return static_cast<int64_t>(*static_cast<float*>(p));
    default:
        return 0;
    }
}

// Narrowing keeps the low bits, so 300 written to an Int8 field becomes 44. String fields are left
// untouched.
void SetInt(const OptionDef& def, ConversionSettings& s, int64_t value) {
    void* p = def.ref(s);
    switch (def.type) {
    case FieldType::Bool8:
    case FieldType::Int8:
        *static_cast<int8_t*>(p) = static_cast<int8_t>(value);
        break;
    case FieldType::Int32:
    case FieldType::Date:
        *static_cast<int32_t*>(p) = static_cast<int32_t>(value);
        break;
    case FieldType::Float32:
        *static_cast<float*>(p) = static_cast<float>(value);
        break;
    default:
        break;
    }
}

// Non-float fields are widened from GetInt, so strings read as 0.0.
double GetFloat(const OptionDef& def, const ConversionSettings& s) {
    if (def.type == FieldType::Float32) return *static_cast<float*>(FieldPtr(def, s));
    return static_cast<double>(GetInt(def, s));
}

// Float fields take any value, including infinities and NaN. Integer fields ignore non-finite
// values, since converting those to int64 is undefined. String fields ignore the call.
void SetFloat(const OptionDef& def, ConversionSettings& s, double value) {
    if (def.type == FieldType::Float32)
        *static_cast<float*>(def.ref(s)) = static_cast<float>(value);
    else if (std::isfinite(value))
        SetInt(def, s, static_cast<int64_t>(value));
}

const std::string& GetString(const OptionDef& def, const ConversionSettings& s) {
    // The static empty string keeps the returned reference valid for non-string rows.
    static const std::string empty;
    if (!IsStringType(def.type)) return empty;
    return *static_cast<std::string*>(FieldPtr(def, s));
}

void SetString(const OptionDef& def, ConversionSettings& s, std::string value) {
    // Non-string rows ignore the call.
    if (IsStringType(def.type)) *static_cast<std::string*>(def.ref(s)) = std::move(value);
}

std::span<const std::string> ActiveInputFormats() {
    return kInputFormats;
}
std::span<const std::string> ActiveOutputFormats() {
    return kOutputFormats;
}

// Defaults are applied in table order and not as loading, so the window position fields get the
// centred position.
void ResetSettings(bool commandLineMode) {
    for (const OptionDef& def : kTable)
        SetDefault(def, gSettings, commandLineMode, false);
}

// Loading mode keeps window fields at 100, sets LayoutVersion to 0, and treats the run as not
// command line.
void SetLoadDefault(const OptionDef& def, ConversionSettings& s) {
    SetDefault(def, s, false, true);
}

void ResetJob() {
    gJob.programFolder = ProgramFolder();
    gJob.jobFileName = "untitled.tqz";
    gJob.currentInput.clear();
    gJob.inputArgument.clear();
    gJob.inputArguments.clear();
    gJob.currentSubFolder.clear();
    gJob.outputPath.clear();
    gJob.temporaryPath.clear();
    gJob.outputFolder.clear();
    gJob.randomNumber = RandomInt(1, 99999);
    gJob.counter = 1;
    gJob.inputFormat.clear();
    gJob.sourceBitDepth = 0;
    gJob.outputFormat.clear();
    gJob.outputBitDepth = 0;
    gJob.keepBitDepth = 0;
    gJob.restartRequest = RestartRequest::kNone;
    gJob.commandLineJob = 0;
    gJob.preferencesStartPage = 0;
    gJob.fileMap.clear();

    // Joins each format's extension list with commas, skipping empty lists, drops the trailing
    // comma, then splits the result. For example, "bmp,dib" and "rle" give three entries.
    std::string extensions;
    for (const std::string& format : ActiveInputFormats()) {
        std::string list = InputExtensionsOf(format);
        if (!list.empty()) extensions += list + ",";
    }
    if (!extensions.empty() && extensions.back() == ',') extensions.pop_back();
    gJob.acceptedInputExtensions.clear();
    size_t start = 0;
    // An empty string adds no entries. Otherwise the last piece is taken when find returns npos,
    // since substr then runs to the end.
    while (!extensions.empty()) {
        size_t comma = extensions.find(',', start);
        gJob.acceptedInputExtensions.push_back(extensions.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

// The group is compared without regard to case, but the format must match exactly. The first
// Output row whose key ends in " BPP" is returned.
const OptionDef* OutputBppSlot(const std::string& format) {
    for (const OptionDef& def : kTable)
        if (EqualsNoCase(def.group, "Output") && def.format == format &&
            std::string_view(def.key).ends_with(" BPP"))
            return &def;
    return nullptr;
}

void SetDesktopSize(int width, int height) {
    gDesktopWidth = width;
    gDesktopHeight = height;
}

void CentredWindowPosition(int desktopWidth, int desktopHeight, int& x, int& y) {
    // Each coordinate falls back to 100 unless the desktop is strictly larger. A 510-wide desktop
    // gives x 100, and a 1280-wide one gives 385.
    x = 510 < desktopWidth ? (desktopWidth - 510) / 2 : 100;
    y = 260 < desktopHeight ? (desktopHeight - 260) / 2 : 100;
}

const char* NoticeText() {
    return BRELVIX_NOTICE;
}
