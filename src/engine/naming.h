// Output file names: the filename mask, its tokens, and the same tokens inside a
// watermark text.
#pragma once

#include "engine/file_values.h"
#include "settings/settings.h"

#include <string>
#include <string_view>
#include <vector>

// The tokens show the file's values: its input name, the output format, its bit depth
// and size as they stand, the job's random number and counter, and the file's moment
// (the clock as read when its conversion started; read here when it was not).
//
// Output folder, the file's sub-folder when sub-folders are kept, and the expanded mask.
std::string FinalOutputPath(const ConversionSettings& settings, const FileValues& file);
// The file name of the file from the filename mask. The mask's "\" separators come out
// as "/", so a mask may name a sub-folder either way.
std::string ExpandFilenameMask(const ConversionSettings& settings, const FileValues& file);
// A watermark text with its tokens replaced; its literal text keeps its letter case.
std::string ExpandWatermarkText(const std::string& text, const FileValues& file);
// Every occurrence of the token, found without regard to letter case, replaced by its
// value. A text that is no token leaves the text unchanged.
std::string ReplaceMaskToken(const std::string& text, std::string_view token,
                             const FileValues& file);
// The name without its last extension and dot.
std::string StripExtension(const std::string& name);
// The filename-mask tokens, in the order they are searched for and replaced.
std::vector<std::string_view> MaskTokens();

// The clock the date and time tokens read: seconds since the epoch. The time of day by
// default; tests put a clock of their own here (nullptr restores the default).
using NamingClock = int64_t (*)();
void SetNamingClock(NamingClock clock);
// One reading of that clock, for a file's moment.
int64_t ReadNamingClock();
