/*
 * Tests PrepareJob, which checks a conversion request from the command line or the window against
 * the global settings and, when every check passes, fills the global job. Each test starts from
 * ResetEngineJob and a temporary folder that holds a 4x3 BMP, a zero-byte .bmp, a .png holding
 * text, an output folder and a folder named like a picture. A case edits a fresh request or
 * gSettings, calls PrepareJob and compares the returned error with the texts JobErrorLine and
 * JobErrorText give for it. An optional callback hears each check as it is reached, which lets the
 * tests pin down the order of the checks.
 */
#include "bmp_writer.h"
#include "engine/job_preparation.h"
#include "draw/watermark.h"
#include "engine_fixture.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "text/text_table.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PrepareJobTest : public ::testing::Test {
  protected:
    // Every test, and every loop pass below, starts from a reset job so that settings changed by
    // an earlier case cannot leak into the next.
    void SetUp() override {
        ResetEngineJob();
        BuildTextTable();
        gJob.commandLineJob = 1;
        picture = temp.File("pic.bmp");
        WriteBmpFile(picture, TestPattern(4, 3));
        // A zero-byte file with a picture extension: the shared cases expect both front ends to
        // refuse it as kNoInputFile.
        WriteFile(temp.File("empty.bmp"), "");
        // A picture extension over text content. It serves as an input of another kind and as a
        // watermark image that cannot be loaded.
        WriteFile(temp.File("notes.png"), "not a picture");
        fs::create_directories(temp.File("out"));
        // A folder with a picture's name. The command line reads it as a folder of pictures and
        // finds none (kNothingToImport), while the window passes it.
        fs::create_directories(temp.File("dir.bmp"));
    }

    // Only the window's request names the output format "pcx"; the command line's leaves it empty,
    // yet FillsTheJob expects "pcx" in the job for both.
    JobRequest Request(JobSource source) const {
        return {source, picture, temp.File("out"), "", source == JobSource::kWindow ? "pcx" : ""};
    }

    TempFolder temp;
    std::string picture;
};

// One request both front ends refuse: a trace name, an edit applied before PrepareJob, the shared
// error, and the two texts expected for it.
struct BadRequest {
    const char* name;
    // The lambdas get the TempFolder as an argument, so they need no capture.
    std::function<void(JobRequest&, ConversionSettings&, const TempFolder&)> change;
    JobError error;
    // What each front end says: the command line's line and the window's warning.
    std::string commandLine;
    std::string window;
};

// Requests both front ends refuse, each with the same error; the texts are the ones the
// two front ends have always shown.
std::vector<BadRequest> SharedBadRequests(const TempFolder& temp) {
    // The window's texts hold full paths, which is why the list is built from the fixture's
    // folder. The folder in the text gets a trailing slash, so t.File("nowhere") is shown as its
    // path followed by "/".
    return {
        {"empty input file",
         [](JobRequest& r, ConversionSettings&, const TempFolder& t) {
             r.input = t.File("empty.bmp");
         },
         JobError::kNoInputFile, "Error: Invalid input file",
         "No input file(s) found. Please, add valid file(s) and try again!"},
        {"input without extension",
         [](JobRequest& r, ConversionSettings&, const TempFolder& t) {
             // This path has no extension and does not exist; both front ends give kNoInputFile
             // either way.
             r.input = t.File("picture");
         },
         JobError::kNoInputFile, "Error: Invalid input file",
         "No input file(s) found. Please, add valid file(s) and try again!"},
        {"missing output folder",
         [](JobRequest& r, ConversionSettings&, const TempFolder& t) {
             r.outputFolder = t.File("nowhere");
         },
         JobError::kInvalidOutputFolder, "Error: Invalid output folder",
         "The following output folder is invalid or doesn't exist:\r\n" + temp.File("nowhere/") +
             "\r\n\r\nPlease, correct the output path and try again!"},
        {"output folder that is a file",
         [](JobRequest& r, ConversionSettings&, const TempFolder& t) {
             // pic.bmp exists but is a file, so it is refused as an output folder.
             r.outputFolder = t.File("pic.bmp");
         },
         JobError::kInvalidOutputFolder, "Error: Invalid output folder",
         "The following output folder is invalid or doesn't exist:\r\n" + temp.File("pic.bmp/") +
             "\r\n\r\nPlease, correct the output path and try again!"},
        {"width 0",
         [](JobRequest&, ConversionSettings& s, const TempFolder&) {
             s.doImageResize = 1;
             // With the width at 0 the width check fails first, so the zeroed height is never
             // reached. The next case sets width 10 to get to the height check.
             s.imageWidth = 0;
             s.imageHeight = 0;
         },
         JobError::kInvalidWidth, "Error: Invalid width value", "Invalid resize width value!"},
        {"height 0",
         [](JobRequest&, ConversionSettings& s, const TempFolder&) {
             s.doImageResize = 1;
             s.imageWidth = 10;
             s.imageHeight = 0;
         },
         JobError::kInvalidHeight, "Error: Invalid height value", "Invalid resize height value!"},
        {"unknown font",
         [](JobRequest&, ConversionSettings& s, const TempFolder&) {
             // In these cases doWatermark 1 leads to the font check and 2 to the watermark image
             // checks.
             s.doWatermark = 1;
             s.font = "Brelvix Made Up Face";
         },
         JobError::kInvalidWatermarkFont, "Error: Invalid watermark font",
         "Unable to load selected font for a watermark: Brelvix Made Up Face"},
        {"empty watermark image",
         [](JobRequest&, ConversionSettings& s, const TempFolder&) {
             s.doWatermark = 2;
             s.image = "";
         },
         JobError::kEmptyWatermarkImage, "Error: Invalid watermark image",
         "Selected watermark image is invalid/empty!"},
        {"watermark image that is no picture",
         [](JobRequest&, ConversionSettings& s, const TempFolder& t) {
             s.doWatermark = 2;
             s.image = t.File("notes.png");
         },
         JobError::kInvalidWatermarkImage, "Error: Invalid watermark image",
         "Unable to load selected file as a watermark image: " + temp.File("notes.png")},
        // Only the first failing check counts.
        {"width 0 and a bad watermark image",
         [](JobRequest&, ConversionSettings& s, const TempFolder& t) {
             // Two faults at once: the width is checked before the watermark image, so
             // kInvalidWidth is returned.
             s.doImageResize = 1;
             s.imageWidth = 0;
             s.doWatermark = 2;
             s.image = t.File("notes.png");
         },
         JobError::kInvalidWidth, "Error: Invalid width value", "Invalid resize width value!"},
    };
}

} // namespace

// Runs each shared case once per front end, each time on a freshly reset job and settings.
TEST_F(PrepareJobTest, BothFrontEndsRefuseABadRequestWithTheSameError) {
    for (const BadRequest& c : SharedBadRequests(temp)) {
        for (JobSource source : {JobSource::kCommandLine, JobSource::kWindow}) {
            SCOPED_TRACE(std::string(c.name) +
                         (source == JobSource::kWindow ? " (window)" : " (command line)"));
            ResetEngineJob();
            JobRequest request = Request(source);
            // The edit changes the global gSettings in place; the ResetEngineJob two lines up
            // undoes it before the next pass.
            c.change(request, gSettings, temp);
            const PreparedJob prepared = PrepareJob(request, gSettings, gJob);
            EXPECT_EQ(prepared.error, c.error);
            // Both texts are asked for whatever the source is, so each text must depend only on
            // the error, the job and the settings.
            EXPECT_EQ(JobErrorLine(prepared.error, gJob, gSettings), c.commandLine);
            EXPECT_EQ(JobErrorText(prepared.error, gJob, gSettings), c.window);
        }
    }
}

// Where the front ends have always differed, they still do.
TEST_F(PrepareJobTest, FrontEndsKeepTheirOwnRules) {
    // Unlike BadRequest, each case here has a separate expected error for each front end. kNone
    // means that front end accepts the request.
    struct Case {
        const char* name;
        std::function<void(JobRequest&, ConversionSettings&)> change;
        JobError commandLine;
        JobError window;
    } cases[] = {
        // The window leaves a missing file to the job, which says why it fails.
        {"missing input",
         [&](JobRequest& r, ConversionSettings&) { r.input = temp.File("no.bmp"); },
         JobError::kNoInputFile, JobError::kNone},
        // The command line takes a folder's pictures; this one has none.
        {"input folder",
         [&](JobRequest& r, ConversionSettings&) { r.input = temp.File("dir.bmp"); },
         JobError::kNothingToImport, JobError::kNone},
        // The command line finds a file of another kind when it imports, after the checks,
        // and refuses it as an input of the job, which fails.
        {"other kind of file",
         [&](JobRequest& r, ConversionSettings&) { r.input = temp.File("notes.png"); },
         JobError::kNone, JobError::kNoInputFile},
        {"other kind of file and width 0",
         [&](JobRequest& r, ConversionSettings& s) {
             r.input = temp.File("notes.png");
             s.doImageResize = 1;
             s.imageWidth = 0;
         },
         JobError::kInvalidWidth, JobError::kNoInputFile},
        // The command line takes the input's folder for an empty one.
        {"empty output folder", [](JobRequest& r, ConversionSettings&) { r.outputFolder = ""; },
         JobError::kNone, JobError::kEmptyOutputFolder},
        {"output folder above", [](JobRequest& r, ConversionSettings&) { r.outputFolder = "../x"; },
         JobError::kIncorrectOutputFolder, JobError::kInvalidOutputFolder},
        {"brightness out of range",
         [](JobRequest&, ConversionSettings& s) {
             s.doImageColorCorrection = 1;
             s.imageBrightness = 101;
         },
         JobError::kInvalidValue, JobError::kNone},
        {"bit depth the format lacks", [](JobRequest&, ConversionSettings& s) { s.pcxBpp = 8; },
         JobError::kInvalidBitDepth, JobError::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (JobSource source : {JobSource::kCommandLine, JobSource::kWindow}) {
            ResetEngineJob();
            JobRequest request = Request(source);
            c.change(request, gSettings);
            const PreparedJob prepared = PrepareJob(request, gSettings, gJob);
            EXPECT_EQ(prepared.error, source == JobSource::kCommandLine ? c.commandLine : c.window);
        }
    }
    // The same bit-depth refusal, checked for the command line's text, which names the pcx-bpp
    // option.
    ResetEngineJob();
    gSettings.pcxBpp = 8;
    const PreparedJob prepared = PrepareJob(Request(JobSource::kCommandLine), gSettings, gJob);
    EXPECT_EQ(JobErrorLine(prepared.error, gJob, gSettings), "Error: Invalid pcx-bpp value");
}

// Both front ends must fill the job the same way for a valid request. Clearing outputFormat and
// pcxBpp first shows that the values come from the request and the settings.
TEST_F(PrepareJobTest, FillsTheJob) {
    for (JobSource source : {JobSource::kCommandLine, JobSource::kWindow}) {
        ResetEngineJob();
        gJob.outputFormat = "";
        // pcxBpp 0 yields output depth 0 with keepBitDepth 1; below, pcxBpp 24 yields depth 24
        // with keepBitDepth 0.
        gSettings.pcxBpp = 0;
        JobRequest request = Request(source);
        const PreparedJob prepared = PrepareJob(request, gSettings, gJob);
        ASSERT_EQ(prepared.error, JobError::kNone);
        EXPECT_EQ(gJob.currentInput, picture);
        // The output folder is stored with a trailing slash added.
        EXPECT_EQ(gJob.outputFolder, temp.File("out/"));
        EXPECT_EQ(gJob.outputFormat, "pcx");
        EXPECT_EQ(gJob.outputBitDepth, 0);
        EXPECT_EQ(gJob.keepBitDepth, 1);
        ASSERT_EQ(gJob.fileMap.size(), 1u);
        // fileMap holds exactly one entry, keyed by the input path, with an empty subfolder.
        EXPECT_EQ(gJob.fileMap.begin()->first, picture);
        EXPECT_EQ(gJob.fileMap.begin()->second.subFolder, "");
    }
    // A command line without an output folder writes beside the input; a relative folder
    // is taken from the current folder.
    ResetEngineJob();
    gSettings.pcxBpp = 24;
    JobRequest request = Request(JobSource::kCommandLine);
    request.outputFolder = "";
    ASSERT_EQ(PrepareJob(request, gSettings, gJob).error, JobError::kNone);
    EXPECT_EQ(gJob.outputFolder, temp.path);
    EXPECT_EQ(gJob.outputBitDepth, 24);
    EXPECT_EQ(gJob.keepBitDepth, 0);

    // The current folder is process-wide, so it is saved and set back. EXPECT failures do not
    // return early, so the reset at the end is always reached.
    const fs::path before = fs::current_path();
    fs::current_path(temp.path);
    // All three spellings resolve against the current folder to the same "<current>/out/".
    for (const char* relative : {"out", "./out", "out/"}) {
        ResetEngineJob();
        request.outputFolder = relative;
        EXPECT_EQ(PrepareJob(request, gSettings, gJob).error, JobError::kNone) << relative;
        EXPECT_EQ(gJob.outputFolder, fs::current_path().string() + "/out/") << relative;
    }
    fs::current_path(before);
}

// The command line's listing hears of each check before it is made, and of no check after
// the one that fails.
TEST_F(PrepareJobTest, ReachesTheChecksInOrderUpToTheFirstFailure) {
    using Reached = std::pair<JobError, std::string>;
    std::vector<Reached> reached;
    auto note = [&](JobError check, std::string_view group) {
        reached.emplace_back(check, std::string(group));
    };
    // With unchanged settings every check is reached in turn, and kNone is heard last as the end
    // of the checks.
    PrepareJob(Request(JobSource::kCommandLine), gSettings, gJob, note);
    const std::vector<Reached> all = {{JobError::kNoInputFile, ""},
                                      {JobError::kIncorrectOutputFolder, ""},
                                      {JobError::kInvalidOutputFolder, ""},
                                      {JobError::kInvalidConversionType, ""},
                                      {JobError::kInvalidValue, "Input"},
                                      {JobError::kInvalidValue, "Output"},
                                      {JobError::kInvalidBitDepth, ""},
                                      {JobError::kInvalidValue, "Transform"},
                                      {JobError::kInvalidValue, "Adjustment"},
                                      {JobError::kInvalidValue, "Frame"},
                                      {JobError::kInvalidValue, "Watermark"},
                                      {JobError::kInvalidWatermarkFont, ""},
                                      {JobError::kEmptyWatermarkImage, ""},
                                      {JobError::kInvalidWatermarkImage, ""},
                                      {JobError::kInvalidValue, "Advanced"},
                                      {JobError::kNothingToImport, ""},
                                      {JobError::kNone, ""}};
    EXPECT_EQ(reached, all);

    // A refused value ends the checks at its group, with the error of its option.
    struct Refusal {
        const char* name;
        std::function<void(ConversionSettings&)> change;
        JobError error;
        size_t reachedChecks;
        std::string line;
    } refusals[] = {
        {"height 0",
         [](ConversionSettings& s) {
             s.doImageResize = 1;
             s.imageWidth = 5;
             s.imageHeight = 0;
         },
         JobError::kInvalidHeight, 8, "Error: Invalid height value"},
        {"brightness 101",
         [](ConversionSettings& s) {
             s.doImageColorCorrection = 1;
             s.imageBrightness = 101;
         },
         JobError::kInvalidValue, 9, "Error: Invalid brightness value"},
        {"gamma 10",
         [](ConversionSettings& s) {
             s.doImageColorCorrection = 1;
             s.imageGamma = 10.0f;
         },
         JobError::kInvalidValue, 9, "Error: Invalid gamma value"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        ResetEngineJob();
        reached.clear();
        r.change(gSettings);
        const PreparedJob prepared =
            PrepareJob(Request(JobSource::kCommandLine), gSettings, gJob, note);
        EXPECT_EQ(prepared.error, r.error);
        // The overload that takes the whole PreparedJob can name the option that failed, so
        // brightness and gamma get different lines for the same kInvalidValue.
        EXPECT_EQ(JobErrorLine(prepared, gJob, gSettings), r.line);
        EXPECT_EQ(reached, std::vector<Reached>(all.begin(), all.begin() + r.reachedChecks));
    }

    // The window makes only its own checks.
    ResetEngineJob();
    reached.clear();
    PrepareJob(Request(JobSource::kWindow), gSettings, gJob, note);
    for (const Reached& check : reached)
        EXPECT_TRUE(MakesCheck(JobSource::kWindow, check.first) || check.first == JobError::kNone);
    EXPECT_EQ(reached.front().first, JobError::kNoInputFile);
    EXPECT_EQ(reached.back().first, JobError::kNone);
}

// The font a text watermark needs is made with the job and goes with it.
TEST_F(PrepareJobTest, TheJobOwnsItsWatermarkFont) {
    // doWatermark 1 makes preparation load this font for the text watermark.
    gSettings.doWatermark = 1;
    gSettings.font = "DejaVu Sans";
    {
        const PreparedJob prepared = PrepareJob(Request(JobSource::kWindow), gSettings, gJob);
        ASSERT_EQ(prepared.error, JobError::kNone);
        EXPECT_TRUE(prepared.madeFont);
        EXPECT_TRUE(WatermarkFontExists());
    }
    EXPECT_FALSE(WatermarkFontExists());
    {
        // A check after the font that fails frees it as well.
        JobRequest request = Request(JobSource::kCommandLine);
        // dir.bmp fails kNothingToImport, the last check and well after the font check. The font
        // made before it must still be freed by the time the scope ends.
        request.input = temp.File("dir.bmp");
        const PreparedJob prepared = PrepareJob(request, gSettings, gJob);
        EXPECT_EQ(prepared.error, JobError::kNothingToImport);
    }
    EXPECT_FALSE(WatermarkFontExists());
}
