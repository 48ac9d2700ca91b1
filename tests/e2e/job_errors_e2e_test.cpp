// Bad requests through both front ends: the real executable's command line, and the job
// preparation the window's Convert command runs. Each request gets the same error from
// both, in the texts each front end has always shown.
#include "cli_harness.h"

#include "engine/job_preparation.h"
#include "formats/formats.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "text/text_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Each row holds one bad request in two forms. The command-line words go to the real executable.
// The setter edits the window's request and settings into the same bad state. `error` is what
// PrepareJob must return for the window's form, and `windowText` is the message the window must
// show for it.
struct BadRequest {
    const char* name;
    std::vector<std::string> args; // after -i pic.bmp -o out, unless they name -i first
    // The same request as the window makes it: its fields and its settings.
    std::function<void(JobRequest&, ConversionSettings&, const CliSandbox&)> window;
    JobError error;
    std::string windowText;
};

} // namespace

TEST(JobErrors, BothFrontEndsGiveTheSameErrorForABadRequest) {
    CliSandbox sandbox;
    WriteBmpFile(sandbox.Path("pic.bmp"), TestPattern(6, 4));
    WriteFile(sandbox.Path("empty.bmp"), "");
    WriteFile(sandbox.Path("notes.png"), "no picture at all");
    MakeFolders(sandbox.Path("out"));
    // An empty input file and an input without an extension share this message, so two rows use
    // it.
    const std::string noInput = "No input file(s) found. Please, add valid file(s) and try again!";

    const BadRequest cases[] = {
        {"empty input file",
         {"-i", "empty.bmp", "-o", "out"},
         [](JobRequest& r, ConversionSettings&, const CliSandbox& s) {
             r.input = s.Path("empty.bmp");
         },
         JobError::kNoInputFile,
         noInput},
        {"input without extension",
         {"-i", "picture", "-o", "out"},
         [](JobRequest& r, ConversionSettings&, const CliSandbox& s) {
             r.input = s.Path("picture");
         },
         JobError::kNoInputFile,
         noInput},
        {"missing output folder",
         {"-i", "pic.bmp", "-o", "nowhere"},
         [](JobRequest& r, ConversionSettings&, const CliSandbox& s) {
             // The folder is given here without a trailing slash, yet the expected message shows
             // it as "nowhere/".
             r.outputFolder = s.Path("nowhere");
         },
         JobError::kInvalidOutputFolder,
         "The following output folder is invalid or doesn't exist:\r\n" + sandbox.Path("nowhere/") +
             "\r\n\r\nPlease, correct the output path and try again!"},
        {"width 0",
         {"--width=0", "--height=100"},
         [](JobRequest&, ConversionSettings& s, const CliSandbox&) {
             // Set to 1 here to match giving --width and --height on the command line, so that the
             // width check is reached in both front ends.
             s.doImageResize = 1;
             s.imageWidth = 0;
             s.imageHeight = 100;
         },
         JobError::kInvalidWidth,
         "Invalid resize width value!"},
        {"height 0",
         {"--width=100", "--height=0"},
         [](JobRequest&, ConversionSettings& s, const CliSandbox&) {
             s.doImageResize = 1;
             s.imageWidth = 100;
             s.imageHeight = 0;
         },
         JobError::kInvalidHeight,
         "Invalid resize height value!"},
        {"unknown font",
         {"--wm-text=Hello", "--wm-font=Brelvix Made Up Face"},
         [](JobRequest&, ConversionSettings& s, const CliSandbox&) {
             // A text watermark uses 1 here, matching --wm-text, and the image rows below use 2,
             // matching --wm-image.
             s.doWatermark = 1;
             s.text = "Hello";
             s.font = "Brelvix Made Up Face";
         },
         JobError::kInvalidWatermarkFont,
         "Unable to load selected font for a watermark: Brelvix Made Up Face"},
        {"empty watermark image",
         {"--wm-image=\"\""},
         [](JobRequest&, ConversionSettings& s, const CliSandbox&) {
             s.doWatermark = 2;
             // An empty path must give kEmptyWatermarkImage, not the error for a file that will
             // not load, which the next row expects.
             s.image = "";
         },
         JobError::kEmptyWatermarkImage,
         "Selected watermark image is invalid/empty!"},
        {"watermark image that is no picture",
         {"--wm-image=notes.png"},
         [](JobRequest&, ConversionSettings& s, const CliSandbox& c) {
             s.doWatermark = 2;
             // notes.png holds plain text, so it cannot load as a picture, and the expected
             // message names its full sandbox path.
             s.image = c.Path("notes.png");
         },
         JobError::kInvalidWatermarkImage,
         "Unable to load selected file as a watermark image: " + sandbox.Path("notes.png")},
    };

    // PrepareJob, JobErrorLine and JobErrorText run inside this process, so these tables are set
    // up once, before the first row.
    BuildFormatTables();
    ResetJob();
    BuildTextTable();
    for (const BadRequest& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        // Rows that start with -i give their own input and output. The others get a good start in
        // front of them, so {"--width=0", "--height=100"} runs as -i pic.bmp -o out --width=0
        // --height=100.
        if (args.front() != "-i") args.insert(args.begin(), {"-i", "pic.bmp", "-o", "out"});
        const CommandResult r = sandbox.Run(args);
        EXPECT_EQ(r.status, 1);
        // Standard output must stop after "Preparing...", because every error is found before any
        // conversion starts.
        EXPECT_EQ(r.out, Banner() + "Preparing...\n");

        // Resetting for every row keeps one row's watermark or resize settings from leaking into
        // the next.
        ResetJob();
        ResetSettings(false);
        JobRequest request{JobSource::kWindow, sandbox.Path("pic.bmp"), sandbox.Path("out"), "",
                           "pcx"};
        // The window's request starts as the good request, pic.bmp into out as pcx, and the row's
        // setter changes only what makes it bad.
        c.window(request, gSettings, sandbox);
        const PreparedJob prepared = PrepareJob(request, gSettings, gJob);
        EXPECT_EQ(prepared.error, c.error);
        // The command line's standard error must be exactly the one-line form of the error the
        // window got, which ties both front ends to the same check.
        EXPECT_EQ(r.err, JobErrorLine(prepared.error, gJob, gSettings) + "\n");
        EXPECT_EQ(JobErrorText(prepared.error, gJob, gSettings), c.windowText);
    }
    // No row may leave anything in out, because every row fails before a file is written.
    EXPECT_EQ(RunCommand("ls -A " + ShellQuote(sandbox.Path("out"))).out, "");
}

// The debug listing stops where the check that fails is made.
TEST(JobErrors, DebugListingEndsAtTheFailedCheck) {
    CliSandbox sandbox;
    WriteBmpFile(sandbox.Path("pic.bmp"), TestPattern(6, 4));
    MakeFolders(sandbox.Path("out"));
    // With -d each checked value is listed in order, and height 0 fails before brightness is
    // reached, so brightness appears nowhere in the output.
    CommandResult r = sandbox.Run({"-i", "pic.bmp", "-o", "out", "-d", "-q", "--width=100",
                                   "--height=0", "--brightness=500"});
    // Under -d the error line has its own wording, not the window's "Invalid resize height
    // value!".
    EXPECT_EQ(r.err, "Error: Invalid height value\n");
    EXPECT_EQ(r.out, "Input: pic.bmp\n"
                     "Output: out\n"
                     "Conversion: pcx\n"
                     "PCX BPP: 0\n"
                     "Width: 100 pixels\n"
                     "Height: 0 pixels\n");
    // Contrast is checked after the flips and brightness, so their values are listed as 0 before
    // the listing stops.
    r = sandbox.Run({"-i", "pic.bmp", "-o", "out", "-d", "-q", "--contrast=500"});
    EXPECT_EQ(r.err, "Error: Invalid contrast value\n");
    EXPECT_EQ(r.out, "Input: pic.bmp\n"
                     "Output: out\n"
                     "Conversion: pcx\n"
                     "PCX BPP: 0\n"
                     "Flip Horizontal: 0\n"
                     "Flip Vertical: 0\n"
                     "Brightness: 0\n"
                     "Contrast: 500\n");
}
