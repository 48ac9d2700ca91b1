/*
 * Tests how output names and paths are made. ExpandFilenameMask and ExpandWatermarkText replace
 * %...% tokens with values JobFileValues takes from the global job, and FinalOutputPath,
 * TemporaryOutputPath and UniqueStem build paths from those values. The Naming fixture resets the
 * job and gives it the output folder /out/ and the input /pictures/Holiday.BMP, and each case sets
 * the mask or job fields before comparing the expansion. Date tokens are checked either against
 * the local clock or against a clock set with SetNamingClock that advances one second per read,
 * which reveals how many reads one expansion makes.
 */
#include "engine/convert.h"
#include "engine/naming.h"
#include "engine_fixture.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <cstdio>
#include <ctime>
#include <regex>

namespace {

class Naming : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetEngineJob();
        gJob.outputFolder = "/out/";
        gJob.currentSubFolder = "";
        gJob.currentInput = "/pictures/Holiday.BMP";
    }
};

struct MaskCase {
    const char* input;
    const char* mask;
    const char* expected;
};

TEST_F(Naming, MaskTokensAndTheirCaseRules) {
    // Rules these cases show: token names ignore case, [u]/[l]/[t] set upper, lower or title case,
    // and unknown or unclosed tokens stay as written. Token syntax inside the file name is not
    // expanded again. Only the last dot ends the name. An empty mask gives name.ext. Literal mask
    // text is lowercased ("Photo_" gives "photo_"), and a backslash becomes a slash.
    const MaskCase cases[] = {
        {"/p/Holiday.BMP", "%FILENAME%_%ext[U]%", "Holiday_PCX"},
        {"/p/mY pHoTo.bmp", "%filename[t]%", "My photo"},
        {"/p/mY pHoTo.bmp", "%filename[u]%", "MY PHOTO"},
        {"/p/mY pHoTo.bmp", "%filename[l]%", "my photo"},
        {"/p/Holiday.BMP", "%ext[t]%", "Pcx"},
        {"/p/Holiday.BMP", "%ext%", "pcx"},
        {"/p/a%ext%b.bmp", "%filename%", "apcxb"},
        {"/p/Holiday.BMP", "x%foo%.%ext%", "x%foo%.pcx"},
        {"/p/Holiday.BMP", "", "Holiday.pcx"},
        {"/p/Holiday.BMP", "Photo_%FileName%.%EXT%", "photo_Holiday.pcx"},
        {"/p/Holiday.BMP", "%filename%", "Holiday"},
        {"/p/photo.final.bmp", "%filename%.%ext%", "photo.final.pcx"},
        {"/p/dir.x/Holiday.BMP", "%filename%.%ext%", "Holiday.pcx"},
        {"/p/%filename%.bmp", "%filename%-%filename%", "%filename%-%filename%"},
        {"/p/émile.bmp", "%filename[u]%", "ÉMILE"},
        {"/p/éCOLE.bmp", "%filename[t]%", "École"},
        {"/p/ÉCOLE.bmp", "%filename[l]%", "école"},
        {"/p/Holiday.BMP", "Sub\\%filename%.%ext%", "sub/Holiday.pcx"},
        {"/p/Holiday.BMP", "a/b/%filename%", "a/b/Holiday"},
    };
    for (const MaskCase& c : cases) {
        gJob.currentInput = c.input;
        gSettings.filenameMask = c.mask;
        EXPECT_EQ(ExpandFilenameMask(gSettings, JobFileValues(gJob)), c.expected)
            << c.input << " with " << c.mask;
    }
}

TEST_F(Naming, NumbersAreFilledToFiveCharacters) {
    struct Case {
        const char* mask;
        int32_t counter, random;
        const char* expected;
    };
    // %n% is the counter padded with zeros to five digits (42 gives 00042). %rnd% keeps the first
    // five digits, so 123456 gives 12345.
    const Case cases[] = {
        {"%n%", 1, 7, "00001"},
        {"%n%", 42, 7, "00042"},
        {"%rnd%", 1, 12345, "12345"},
        {"%rnd%", 1, 123456, "12345"},
        {"%rnd%_%n%", 2, 99999, "99999_00002"},
    };
    for (const Case& c : cases) {
        gJob.counter = c.counter;
        gJob.randomNumber = c.random;
        gSettings.filenameMask = c.mask;
        EXPECT_EQ(ExpandFilenameMask(gSettings, JobFileValues(gJob)), c.expected) << c.mask;
    }
}

TEST_F(Naming, SizeAndDepthFields) {
    gJob.outputWidth = 640;
    gJob.outputHeight = 480;
    gJob.outputBitDepth = 24;
    gSettings.filenameMask = "%filename%_%WIDTH%x%height%_%bpp%.%ext%";
    EXPECT_EQ(ExpandFilenameMask(gSettings, JobFileValues(gJob)), "Holiday_640x480_24.pcx");
    gJob.outputWidth = -3;
    gSettings.filenameMask = "%width%";
    // A negative size is printed as is, with no padding.
    EXPECT_EQ(ExpandFilenameMask(gSettings, JobFileValues(gJob)), "-3");
}

// Formats the local time now; 64 bytes is enough for the formats used here.
std::string LocalStamp(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

TEST_F(Naming, DateTokensHaveTwoDigits) {
    gSettings.filenameMask = "%yyyy%-%mm%-%dd% %hh%.%ii%.%ss%";
    // Stamps are taken before and after, since a second may tick during expansion; the name must
    // equal one of them.
    const std::string before = LocalStamp("%Y-%m-%d %H.%M.%S");
    const std::string name = ExpandFilenameMask(gSettings, JobFileValues(gJob));
    const std::string after = LocalStamp("%Y-%m-%d %H.%M.%S");
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}\.\d{2}\.\d{2})")))
        << name;
    EXPECT_TRUE(name == before || name == after) << name << " not " << before;
}

// A clock that moves on a second each time it is read, from the last second of a year
// in local time: a name that read it more than once would mix two years.
int64_t gTicks = 0;
// mktime reads tm_mon 11 as December, and tm_isdst -1 lets it decide daylight time. The result is
// 23:59:59 on the last day of 2024, in local time.
int64_t LastSecondOfTheYear() {
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 59;
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}
// The first call returns that second and the second call returns the first second of 2025, so a
// second read would show up as a mixed year.
int64_t TickingClock() {
    return LastSecondOfTheYear() + gTicks++;
}

class NamingClockTicks : public Naming {
  protected:
    void SetUp() override {
        Naming::SetUp();
        gTicks = 0;
        SetNamingClock(TickingClock);
    }
    // Takes the ticking clock away again so later tests do not read it.
    void TearDown() override { SetNamingClock(nullptr); }
};

TEST_F(NamingClockTicks, EveryTokenOfANameAndAWatermarkShowsOneReading) {
    struct Case {
        bool watermark;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {false, "%yyyy%-%mm%-%dd% %hh%.%ii%.%ss%", "2024-12-31 23.59.59"},
        {false, "%ss%%ii%%hh%%dd%%mm%%yyyy%_%ss%.%ext%", "59592331122024_59.pcx"},
        {true, "%dd%.%mm%.%yyyy% %hh%:%ii%:%ss% (%yyyy%)", "31.12.2024 23:59:59 (2024)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        gTicks = 0;
        gSettings.filenameMask = c.text;
        const std::string expanded = c.watermark
                                         ? ExpandWatermarkText(c.text, JobFileValues(gJob))
                                         : ExpandFilenameMask(gSettings, JobFileValues(gJob));
        EXPECT_EQ(expanded, c.expected);
        // One tick means every date token in the text came from a single reading.
        EXPECT_EQ(gTicks, 1); // read once for the whole text
    }
    // A file whose moment was read keeps it, however late its name is made.
    FileValues file = JobFileValues(gJob);
    // With moment already set, expansion uses it and never reads the clock, so gTicks stays at 5.
    file.moment = LastSecondOfTheYear();
    gTicks = 5;
    gSettings.filenameMask = "%yyyy%%ss%";
    EXPECT_EQ(ExpandFilenameMask(gSettings, file), "202459");
    EXPECT_EQ(ExpandWatermarkText("%ii%:%ss%", file), "59:59");
    EXPECT_EQ(gTicks, 5);
}

TEST_F(NamingClockTicks, AConversionReadsTheClockOnceForItsName) {
    TempFolder temp;
    ASSERT_TRUE(SaveBmp(MakePatternImage(5, 3), temp.File("in.bmp")));
    gJob.currentInput = temp.File("in.bmp");
    gJob.outputFolder = temp.path;
    for (bool wholePicture : {false, true}) {
        SCOPED_TRACE(wholePicture ? "whole picture" : "streamed");
        gTicks = 0;
        gSettings.filenameMask = "%yyyy%%mm%%dd%%hh%%ii%%ss%_%ss%%yyyy%";
        FileValues file = JobFileValues(gJob);
        // Both conversion modes must read the clock once for the name and store that reading in
        // file.moment.
        ASSERT_EQ(ConvertFile(gSettings, file, {}, ConvertMode{wholePicture, 1}), Reason::kNone);
        EXPECT_EQ(FilePart(file.outputPath), "20241231235959_592024");
        EXPECT_EQ(file.moment, LastSecondOfTheYear());
        // The converted file is deleted so the next pass starts without it.
        std::remove(file.outputPath.c_str());
    }
}

TEST_F(Naming, WatermarkTextKeepsItsLiteralCase) {
    gJob.outputWidth = 640;
    gJob.outputHeight = 480;
    gJob.outputBitDepth = 24;
    const std::string day = LocalStamp("%d.%m");
    struct Case {
        std::string text, expected;
    };
    // Unlike the filename mask, literal text keeps its case. A lone % or an unclosed token stays
    // as written, and an empty text stays empty.
    const Case cases[] = {
        {"50% off", "50% off"},
        {"100%", "100%"},
        {"%filename", "%filename"},
        {"Shot on %DD%.%MM%", "Shot on " + day},
        {"Hello %Filename% World", "Hello Holiday World"},
        {"Size %WIDTH%x%height% at %bpp%", "Size 640x480 at 24"},
        {"%foo% and %ext[u]%", "%foo% and PCX"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandWatermarkText(c.text, JobFileValues(gJob)), c.expected) << c.text;
}

TEST_F(Naming, ReplaceMaskTokenIgnoresCaseAndUnknownTokens) {
    // Only the given token is replaced, matched without regard to case. "%foo%" is no known token,
    // so it stays.
    EXPECT_EQ(ReplaceMaskToken("%FILENAME% and %Filename%", "%filename%", JobFileValues(gJob)),
              "Holiday and Holiday");
    EXPECT_EQ(ReplaceMaskToken("a %foo% b", "%foo%", JobFileValues(gJob)), "a %foo% b");
    EXPECT_EQ(ReplaceMaskToken("no tokens", "%ext%", JobFileValues(gJob)), "no tokens");
    EXPECT_EQ(ReplaceMaskToken("%EXT[U]%", "%ext[u]%", JobFileValues(gJob)), "PCX");
}

TEST_F(Naming, StripExtension) {
    // Cuts at the last dot only: ".bmp" leaves an empty name and "name." leaves "name".
    const std::pair<const char*, const char*> cases[] = {
        {"photo.final.bmp", "photo.final"},
        {".bmp", ""},
        {"name.", "name"},
        {"", ""},
        {"noext", "noext"},
        {"a.b", "a"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(StripExtension(name), expected) << name;
}

TEST_F(Naming, FinalOutputPathKeepsSubFoldersOnlyWhenAsked) {
    gJob.currentSubFolder = "trip/";
    gSettings.keepSubfolders = 1;
    // The job's subfolder goes between the output folder and the name only when keepSubfolders is
    // set.
    EXPECT_EQ(FinalOutputPath(gSettings, JobFileValues(gJob)), "/out/trip/Holiday.pcx");
    gSettings.keepSubfolders = 0;
    EXPECT_EQ(FinalOutputPath(gSettings, JobFileValues(gJob)), "/out/Holiday.pcx");
}

// The ten letters of the date value decoded back into the number.
int64_t DecodeStemDate(const std::string& letters) {
    int64_t value = 0;
    for (char c : letters)
        value = value * 10 + (c - 'a');
    return value;
}

TEST_F(Naming, UniqueStemWritesTheDateAsLettersAndFiveRandomOnes) {
    const int32_t before = LocalDateNow();
    const std::string stem = UniqueStem("pre", ".suf");
    const int32_t after = LocalDateNow();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(stem, m, std::regex(R"(pre([a-j]{10})[a-z]{5}\.suf)"))) << stem;
    const int64_t date = DecodeStemDate(m[1].str());
    // The date the stem carries must lie between the readings taken just before and just after it
    // was made.
    EXPECT_GE(date, before);
    EXPECT_LE(date, after);

    bool differed = false;
    // Two random stems can match by chance, so up to ten pairs are tried and one differing pair is
    // enough.
    for (int i = 0; i < 10 && !differed; ++i)
        differed = UniqueStem("", "") != UniqueStem("", "");
    EXPECT_TRUE(differed);
}

TEST_F(Naming, TemporaryPathIsInTheFinalFilesFolder) {
    struct Case {
        int keepSubfolders;
        const char* mask;
        const char* expected;
    };
    // The temporary file goes in the final file's folder, including any folder part of the mask.
    // "../" is kept as written rather than resolved.
    const Case cases[] = {
        {1, "%filename%.%ext%", R"(/out/trip/brelvix[a-j]{10}[a-z]{5}\.pcx)"},
        {0, "%filename%.%ext%", R"(/out/brelvix[a-j]{10}[a-z]{5}\.pcx)"},
        // A mask with a folder part: the folder of the final file.
        {1, "sub/%filename%.%ext%", R"(/out/trip/sub/brelvix[a-j]{10}[a-z]{5}\.pcx)"},
        {0, "../%filename%.%ext%", R"(/out/\.\./brelvix[a-j]{10}[a-z]{5}\.pcx)"},
    };
    gJob.currentSubFolder = "trip/";
    for (const Case& c : cases) {
        gSettings.keepSubfolders = c.keepSubfolders;
        gSettings.filenameMask = c.mask;
        // TemporaryOutputPath works from the job's outputPath, so the final path is stored there
        // first.
        gJob.outputPath = FinalOutputPath(gSettings, JobFileValues(gJob));
        const std::string path = TemporaryOutputPath(JobFileValues(gJob));
        EXPECT_TRUE(std::regex_match(path, std::regex(c.expected))) << path;
    }
}

} // namespace
