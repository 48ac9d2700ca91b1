// The streamed conversion's threads (one reading, several encoding, one writing): the
// file they write is the one a single thread writes, and a failed write stops them all
// and leaves nothing behind. Named for the worker tests, so the thread-sanitizer build
// runs them.
#include "engine/convert.h"
#include "job_file.h"
#include "engine/pcx_output.h"
#include "engine_fixture.h"
#include "platform/threads.h"
#include "settings/settings.h"

#include <filesystem>
#include <string>

namespace {

class WorkerStreamedRows : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetEngineJob();
        input = temp.File("large.bmp");
        // Large enough (over a megapixel) for the threads to be used.
        ASSERT_TRUE(SaveBmp(MakePatternImage(1203, 905), input));
    }
    void TearDown() override {
        SetPcxWriteLimit(-1);
        LimitThreadsForTests(-1);
    }

    // Converts with the mode; the bytes written, empty when none.
    std::string Convert(const ConvertMode& mode, Reason expected = Reason::kNone) {
        const std::string out = temp.File("out/");
        std::error_code ec;
        std::filesystem::remove_all(out, ec);
        std::filesystem::create_directory(out, ec);
        gJob.currentInput = input;
        gJob.outputFolder = out;
        EXPECT_EQ(ConvertJobFile(mode), expected);
        const std::vector<std::string> names = FolderNames(out);
        if (expected != Reason::kNone) {
            EXPECT_TRUE(names.empty());
        }
        return names.size() == 1 ? ReadFile(out + names[0]) : std::string();
    }

    TempFolder temp;
    std::string input;
};

TEST_F(WorkerStreamedRows, ThreadsWriteTheBytesOfOneThread) {
    gSettings.doImageFlipHorizontal = 1;
    gSettings.doImageGreyscale = 1;
    const std::string whole = Convert({.wholePicture = true});
    ASSERT_GT(whole.size(), size_t{1} << 20);
    for (int threads : {1, 2, 4})
        EXPECT_TRUE(Convert({.encodeThreads = threads}) == whole) << threads << " threads";
}

// Where fewer threads start than asked (none, the writer alone, the writer and one
// encoder), the file is still written, to the same bytes.
TEST_F(WorkerStreamedRows, FewerThreadsThanAskedWriteTheSameBytes) {
    const std::string whole = Convert({.wholePicture = true});
    ASSERT_GT(whole.size(), size_t{1} << 20);
    for (int most : {0, 1, 2}) {
        LimitThreadsForTests(most);
        EXPECT_TRUE(Convert({.encodeThreads = 4}) == whole) << most << " threads started";
    }
}

TEST_F(WorkerStreamedRows, FullDiskStopsEveryThread) {
    const auto size = static_cast<int64_t>(Convert({.encodeThreads = 3}).size());
    ASSERT_GT(size, int64_t{1} << 20);
    for (int64_t limit : {int64_t{0}, int64_t{100000}, size / 2, size - 1}) {
        SetPcxWriteLimit(limit);
        Convert({.encodeThreads = 3}, Reason::kDiskFull);
    }
}

} // namespace
