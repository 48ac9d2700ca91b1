/*
 * Replaces the tokens of a filename mask or a watermark text with values taken from a FileValues.
 * Each kMaskTokens entry pairs a token with the function that makes its value and the letter-case
 * rule applied to that value. ReplaceMaskToken finds every occurrence regardless of case and
 * substitutes the value, and both expanders call it once per token, in table order. Before
 * replacing, WithMoment fixes the file's moment, so all date and time tokens in one expansion
 * share a single reading of the swappable clock in gClock.
 */
#include "engine/naming.h"

#include "platform/platform.h"
#include "settings/settings.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

// Title upper-cases only the first UTF-8 character and lower-cases the rest, so "hELLO" becomes
// "Hello".
enum class CaseRule { Keep, Upper, Lower, Title };

// Length in bytes of the UTF-8 sequence that starts the text (1 for a stray byte).
size_t FirstCharLength(std::string_view text) {
    if (text.empty()) return 0;
    unsigned char c = static_cast<unsigned char>(text[0]);
    // The lead byte's high bits give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
    // 11110xxx is 4; for example 0xC3 >> 5 is 6, giving 2. Any other byte counts as 1.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A truncated sequence counts as a single byte, so callers never slice past the end; every
    // following byte must have the form 10xxxxxx.
    if (len > text.size()) return 1;
    for (size_t i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(text[i]) >> 6) != 2) return 1;
    return len;
}

std::string ApplyCase(const std::string& text, CaseRule rule) {
    switch (rule) {
    case CaseRule::Keep:
        return text;
    case CaseRule::Upper:
        return ToUpperText(text);
    case CaseRule::Lower:
        return ToLowerText(text);
    case CaseRule::Title: {
        size_t first = FirstCharLength(text);
        std::string_view view(text);
        // With empty text, first is 0 and both halves are empty.
        return ToUpperText(view.substr(0, first)) + ToLowerText(view.substr(first));
    }
    }
    // Reached only for a value outside the four enumerators.
    return text;
}

// The input's file name without folder and extension.
std::string InputName(const FileValues& file) {
    const std::string& path = file.input;
    size_t slash = path.find_last_of('/');
    // Only '/' is treated as a folder separator, so "/a/b/photo.tif" gives "photo".
    return StripExtension(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::string OutputFormatName(const FileValues& file) {
    return file.outputFormat;
}

int64_t TimeOfDay() {
    return static_cast<int64_t>(std::time(nullptr));
}

// The function pointer is atomic, so SetNamingClock and readers on other threads never race on it.
std::atomic<NamingClock> gClock{TimeOfDay};

// The file with its moment read, when it had none.
FileValues WithMoment(const FileValues& file) {
    FileValues read = file;
    // A moment of 0 means the clock has not been read yet.
    if (read.moment == 0) read.moment = ReadNamingClock();
    return read;
}

// One field of the file's moment in local time, two digits (four for the year).
std::string ClockField(const FileValues& file, int std::tm::*field, int offset,
                       const char* format) {
    const std::time_t moment =
        static_cast<std::time_t>(file.moment != 0 ? file.moment : ReadNamingClock());
    std::tm local{};
    localtime_r(&moment, &local);
    char text[16];
    // The field is read through the member pointer and the offset is added; tm_mon 0 with offset 1
    // gives "01".
    std::snprintf(text, sizeof text, format, local.*field + offset);
    return text;
}

// Five characters: shorter numbers get leading zeros, longer ones are cut.
std::string FiveChars(int32_t value) {
    std::string text = std::to_string(value);
    // 42 becomes "00042"; 1234567 is cut to its leading digits, "12345".
    if (text.size() < 5) return std::string(5 - text.size(), '0') + text;
    return text.substr(0, 5);
}

struct MaskToken {
    std::string_view token;
    // Capture-less lambdas convert to this function pointer, which lets the table be constexpr.
    std::string (*value)(const FileValues& file);
    CaseRule rule;
};

// The tokens, in the order they are searched for and replaced.
constexpr MaskToken kMaskTokens[] = {
    {"%filename%", InputName, CaseRule::Keep},
    {"%filename[u]%", InputName, CaseRule::Upper},
    {"%filename[l]%", InputName, CaseRule::Lower},
    {"%filename[t]%", InputName, CaseRule::Title},
    {"%ext%", OutputFormatName, CaseRule::Keep},
    {"%ext[u]%", OutputFormatName, CaseRule::Upper},
    {"%ext[t]%", OutputFormatName, CaseRule::Title},
    {"%yyyy%", [](const FileValues& f) { return ClockField(f, &std::tm::tm_year, 1900, "%04d"); },
     CaseRule::Keep},
    {"%mm%", [](const FileValues& f) { return ClockField(f, &std::tm::tm_mon, 1, "%02d"); },
     CaseRule::Keep},
    {"%dd%", [](const FileValues& f) { return ClockField(f, &std::tm::tm_mday, 0, "%02d"); },
     CaseRule::Keep},
    {"%hh%", [](const FileValues& f) { return ClockField(f, &std::tm::tm_hour, 0, "%02d"); },
     CaseRule::Keep},
    {"%ii%", [](const FileValues& f) { return ClockField(f, &std::tm::tm_min, 0, "%02d"); },
     CaseRule::Keep},
    {"%ss%", [](const FileValues& f) { return ClockField(f, &std::tm::tm_sec, 0, "%02d"); },
     CaseRule::Keep},
    {"%bpp%", [](const FileValues& f) { return std::to_string(f.outputBitDepth); }, CaseRule::Keep},
    {"%width%", [](const FileValues& f) { return std::to_string(f.width); }, CaseRule::Keep},
    {"%height%", [](const FileValues& f) { return std::to_string(f.height); }, CaseRule::Keep},
    {"%rnd%", [](const FileValues& f) { return FiveChars(f.randomNumber); }, CaseRule::Keep},
    {"%n%", [](const FileValues& f) { return FiveChars(f.counter); }, CaseRule::Keep},
};

} // namespace

std::string StripExtension(const std::string& name) {
    return SplitExtension(name).stem;
}

std::string ReplaceMaskToken(const std::string& text, std::string_view token,
                             const FileValues& file) {
    // The token may come in any case. A token that is not in the table leaves the text unchanged.
    const std::string wanted = AsciiLower(token);
    const MaskToken* entry = nullptr;
    for (const MaskToken& t : kMaskTokens)
        if (t.token == wanted) entry = &t;
    if (!entry) return text;

    // Tokens are ASCII, so an ASCII lower-case copy keeps every byte position.
    const std::string lower = AsciiLower(text);
    // Matches are found in the lower-case copy but copied from the original, so literal text keeps
    // its case.
    size_t at = lower.find(wanted);
    if (at == std::string::npos) return text;
    // The value is made once, however many occurrences there are.
    const std::string value = ApplyCase(entry->value(file), entry->rule);
    std::string out;
    size_t from = 0;
    while (at != std::string::npos) {
        out.append(text, from, at - from);
        out += value;
        // The search resumes after each match, so the inserted value is not searched again within
        // this call.
        from = at + wanted.size();
        at = lower.find(wanted, from);
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string ExpandFilenameMask(const ConversionSettings& settings, const FileValues& given) {
    const FileValues file = WithMoment(given);
    // Lower-casing the whole mask puts its literal text in lower case, while values added
    // afterwards keep their own rules: "Shot_%FILENAME%" with input "Beach.jpg" gives
    // "shot_Beach".
    std::string mask = ToLowerText(settings.filenameMask);
    if (mask.empty()) mask = "%filename%.%ext%";
    for (char& c : mask)
        if (c == '\\') c = '/';
    for (const MaskToken& t : kMaskTokens)
        if (mask.find(t.token) != std::string::npos) mask = ReplaceMaskToken(mask, t.token, file);
    return mask;
}

std::string ExpandWatermarkText(const std::string& text, const FileValues& given) {
    size_t percents = 0;
    for (char c : text)
        if (c == '%') ++percents;
    // Fewer than two '%' cannot hold a token, so the clock is not read at all.
    if (percents < 2) return text;
    const FileValues file = WithMoment(given);
    // Tokens are detected only in the original text; a token that appears only inside an inserted
    // value is replaced only if the original text also contained it.
    const std::string lower = ToLowerText(text);
    std::string out = text;
    for (const MaskToken& t : kMaskTokens)
        if (lower.find(t.token) != std::string::npos) out = ReplaceMaskToken(out, t.token, file);
    return out;
}

std::string FinalOutputPath(const ConversionSettings& settings, const FileValues& file) {
    std::string path = file.outputFolder;
    // The pieces are joined as they stand, with no separator added between them.
    if (settings.keepSubfolders != 0) path += file.subFolder;
    return path + ExpandFilenameMask(settings, file);
}

std::vector<std::string_view> MaskTokens() {
    std::vector<std::string_view> tokens;
    for (const MaskToken& t : kMaskTokens)
        tokens.push_back(t.token);
    return tokens;
}

void SetNamingClock(NamingClock clock) {
    gClock.store(clock ? clock : TimeOfDay);
}

int64_t ReadNamingClock() {
    // Loads the current clock, then calls it.
    return gClock.load()();
}
