// The update check as the window shows it, against a server on 127.0.0.1 that each test
// starts: the box each reply gives, the product page on Yes, the busy cursor, the
// question at start and the date it leaves in config.ini.
#include "settings/identity.h"
#include "process_state.h"
#include "formats/formats.h"
#include "http_test_server.h"
#include "net/http_client.h"
#include "net/update_check.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "text/text_table.h"
#include "ui/dialogs.h"
#include "ui/later_parts.h"
#include "ui/main_window.h"
#include "ui/start_modes.h"
#include "ui/window_mode.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/utils.h>
#include <wx/wx.h>

#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Builds a raw HTTP/1.0 200 reply with a text/plain header and the body after the blank line, so
// Ok("") is a well-formed reply whose body is empty.
std::string Ok(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

// The kind, title and text a message box must show; the four constants below are every box the
// update check is expected to give.
struct Box {
    MessageKind kind;
    std::string title, text;
};
const Box kNewVersion{MessageKind::Question, "New Update",
                      "A new version of Vextara BMP to PCX is available! Are you ready to "
                      "download it right now?"};
const Box kUpToDate{MessageKind::Information, "No Update",
                    "There is no update of Vextara BMP to PCX yet. You're using the most recent "
                    "version."};
const Box kFailure{MessageKind::Error, "Error", "Internet connection problems!"};
const Box kAsk{MessageKind::Question, "Check for Updates", "Do you want to check for updates?"};

// The recorder keeps the kind as an int, so the enum is cast before comparing; each field gets its
// own check so a failure names the field that differed.
void ExpectBox(const SeenMessage& seen, const Box& box) {
    EXPECT_EQ(seen.kind, static_cast<int>(box.kind));
    EXPECT_EQ(seen.title, box.title);
    EXPECT_EQ(seen.text, box.text);
}

// Points the update check at a server for as long as it lives.
struct UpdateServerScope {
    // Overwrite is 1, so each loop iteration's scope replaces the previous authority instead of
    // keeping the first one set.
    explicit UpdateServerScope(const std::string& authority) {
        setenv("BRELVIX_UPDATE_SERVER", authority.c_str(), 1);
    }
    ~UpdateServerScope() { RestoreUpdateServer(); }
};

class UpdateCheckWindowTest : public ::testing::Test {
  protected:
    // Every test runs with this time limit on HTTP, except the silent-server test, which sets it
    // back to 0 to measure the default wait.
    void SetUp() override { SetHttpTimeLimit(2000); }
    // Only a started window is finished, since some tests never call Start and others finish the
    // window themselves; the time limit and server are reset so no later test inherits them.
    void TearDown() override {
        if (Main().frame) FinishWindowMode();
        SetHttpTimeLimit(0);
        RestoreUpdateServer();
    }
    // Waits until the frame exists and is actually on screen, so commands and the start-up
    // question run against a shown window.
    void Start() {
        StartWindowMode();
        ASSERT_TRUE(RunUntil([] { return Main().frame && Main().frame->IsShownOnScreen(); }));
    }
    // A settings file with these two values, read by the next start.
    void WriteUpdateSettings(int32_t range, int32_t date) {
        // The folder is created first because the config path may not exist yet in a fresh
        // session; range 1 and date 1000 give "[General]\nUpdate Range=1\nUpdate Date=1000\n".
        MakeFolders(FolderPart(folders.ConfigPath()));
        WriteFile(folders.ConfigPath(), "[General]\nUpdate Range=" + std::to_string(range) +
                                            "\nUpdate Date=" + std::to_string(date) + "\n");
    }
    // The recorder takes the place of real message boxes and of opening web pages; answerYes is
    // the answer it gives to every question.
    SessionFolders folders;
    DialogRecorder dialogs;
};

} // namespace

// One window serves all cases; each case gets its own server and scope, which end with the
// iteration. A leading space or 4000 trailing bytes still count as a new version, while a missing
// header end, an empty body, a 404 or a 301 each count as a failure.
TEST_F(UpdateCheckWindowTest, EachReplyGivesItsBox) {
    Start();
    struct Case {
        const char* name;
        std::string reply;
        const Box& box;
    } cases[] = {
        {"251", Ok("251"), kNewVersion},
        {"250", Ok("250"), kUpToDate},
        {"007", Ok("007"), kUpToDate},
        {"2.6", Ok("2.6"), kUpToDate},
        {"abc", Ok("abc"), kFailure},
        {"1000", Ok("1000"), kUpToDate},
        {" 251", Ok(" 251"), kNewVersion},
        {"empty body", Ok(""), kFailure},
        {"no header end", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n251", kFailure},
        {"longer than the buffer", Ok("251" + std::string(4000, 'x')), kNewVersion},
        {"404 page", "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n404 Not Found",
         kFailure},
        {"301", "HTTP/1.1 301 Moved Permanently\r\nLocation: http://other/\r\n\r\n301 Moved",
         kFailure},
    };
    // The recorder is cleared per case and answers No, so the new-version question never opens a
    // page; one request per case shows the check neither retries on failure nor follows the 301.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer server(c.reply);
        UpdateServerScope scope(server.Authority());
        dialogs.messages.clear();
        dialogs.opened.clear();
        dialogs.answerYes = false;
        RunCommand(kCmdCheckForNewVersion);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        ExpectBox(dialogs.messages[0], c.box);
        EXPECT_TRUE(dialogs.opened.empty());
        EXPECT_EQ(server.Requests().size(), 1u);
    }
}

// onRequest runs while the server is handling the request, so busyWhileAsked records the cursor
// state during the download; the final check shows the busy state is ended once the box has been
// answered.
TEST_F(UpdateCheckWindowTest, YesOpensTheProductPageAndTheWindowWaitsBusy) {
    Start();
    HttpTestServer server(Ok("260"));
    bool busyWhileAsked = false;
    server.onRequest = [&] { busyWhileAsked = wxIsBusy(); };
    UpdateServerScope scope(server.Authority());
    dialogs.answerYes = true;
    RunCommand(kCmdCheckForNewVersion);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    ExpectBox(dialogs.messages[0], kNewVersion);
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{WebSiteAddress() + "brelvix/"});
    EXPECT_TRUE(busyWhileAsked);
    EXPECT_FALSE(wxIsBusy());
}

// Three ways to get no reply: a port that refuses, a server that closes at once, and a name that
// cannot resolve.
TEST_F(UpdateCheckWindowTest, FailuresWithoutAReplyGiveTheFailureBox) {
    Start();
    HttpTestServer closing("", HttpTestServer::Behaviour::CloseAtOnce);
    // The 64-character label is over the 63 characters a DNS label allows, and .invalid is a
    // reserved top-level name.
    const std::string unresolvable = std::string(64, 'a') + ".invalid"; // fails without a query
    for (const std::string& authority :
         {"127.0.0.1:" + std::to_string(RefusedPort()), closing.Authority(), unresolvable}) {
        SCOPED_TRACE(authority);
        UpdateServerScope scope(authority);
        dialogs.messages.clear();
        RunCommand(kCmdCheckForNewVersion);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        ExpectBox(dialogs.messages[0], kFailure);
    }
}

// The one case in real time: a server that accepts and never answers.
TEST_F(UpdateCheckWindowTest, ASilentServerGivesTheFailureBoxAfterTenSeconds) {
    // Undoes the fixture's time limit so the check waits its default time; the bounds of 9.9 and
    // 13 seconds leave room for clock and scheduling slack around ten seconds.
    Start();
    SetHttpTimeLimit(0);
    HttpTestServer server("", HttpTestServer::Behaviour::Silent);
    UpdateServerScope scope(server.Authority());
    const auto start = Clock::now();
    RunCommand(kCmdCheckForNewVersion);
    const auto waited = Clock::now() - start;
    ASSERT_EQ(dialogs.messages.size(), 1u);
    ExpectBox(dialogs.messages[0], kFailure);
    EXPECT_GE(waited, std::chrono::milliseconds(9900));
    EXPECT_LT(waited, std::chrono::milliseconds(13000));
}

// Each case writes its own settings, starts a fresh window that reads them, and finishes it. The
// server is set up only to show it is never asked, because every question is answered No.
TEST_F(UpdateCheckWindowTest, TheQuestionAtStartFollowsTheInterval) {
    constexpr int32_t kDay = 86400;
    HttpTestServer server(Ok("250"));
    UpdateServerScope scope(server.Authority());
    struct Case {
        const char* name;
        int32_t range;
        int32_t daysAgo; // of the last check, in seconds when negative
        bool asks;
    } cases[] = {
        {"never, for years", 5, 3000, false},
        {"every day, two days ago", 0, 2, true},
        {"every day, an hour ago", 0, -3600, false},
        {"every week, eight days ago", 1, 8, true},
        {"every week, six days ago", 1, 6, false},
        {"out of range acts as 30 days, 31 days ago", 9, 31, true},
        {"out of range acts as 30 days, 29 days ago", 9, 29, false},
        {"every 180 days, 181 days ago", 4, 181, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A positive count is days and a negative one is seconds: 2 gives 172800 seconds, -3600
        // gives 3600 seconds, and 3000 days gives 259200000, still inside int32.
        const int32_t ago = c.daysAgo < 0 ? -c.daysAgo : c.daysAgo * kDay;
        const int32_t last = LocalDateNow() - ago;
        WriteUpdateSettings(c.range, last);
        dialogs.messages.clear();
        dialogs.answerYes = false;
        Start();
        if (c.asks) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            ExpectBox(dialogs.messages[0], kAsk);
            // No moves the date all the same, so the question is not asked again.
            EXPECT_GE(gSettings.updateDate, LocalDateNow() - 5);
            // Running the periodic check again right after the No shows that the moved date
            // suppresses a second question: the count stays at one.
            PeriodicUpdateCheck();
            EXPECT_EQ(dialogs.messages.size(), 1u);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
            // Without the question the date is left exactly as written.
            EXPECT_EQ(gSettings.updateDate, last);
        }
        // Finishing here lets the next case start a new window that reads the next settings file;
        // TearDown then finds no frame.
        FinishWindowMode();
    }
    EXPECT_TRUE(server.Requests().empty()); // every answer was No
}

// Range 2 with the last check 40 days ago makes the question due. Yes leads to one request whose
// reply of 250 gives the up-to-date box, so the two boxes come in that order.
TEST_F(UpdateCheckWindowTest, YesChecksAndTheDateReachesTheSettingsFile) {
    HttpTestServer server(Ok("250"));
    UpdateServerScope scope(server.Authority());
    WriteUpdateSettings(2, LocalDateNow() - 40 * 86400);
    dialogs.answerYes = true;
    Start();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    ExpectBox(dialogs.messages[0], kAsk);
    ExpectBox(dialogs.messages[1], kUpToDate);
    EXPECT_EQ(server.Requests().size(), 1u);
    const int32_t moved = gSettings.updateDate;
    EXPECT_GE(moved, LocalDateNow() - 5);
    FinishWindowMode();
    // The file is read only after the window has finished, so this covers the moved date having
    // reached config.ini by then.
    EXPECT_EQ(StoredValue(folders.ConfigPath(), "General", "Update Date"), std::to_string(moved));
}

// Screenshot mode runs from command-line state; range 0 with date 0 would make the question due
// anywhere else, so no box and no request show that this mode skips the check. The picture file
// shows the mode did run.
TEST_F(UpdateCheckWindowTest, TheScreenshotModeNeverAsks) {
    HttpTestServer server(Ok("251"));
    UpdateServerScope scope(server.Authority());
    ResetProcessState(StartMode::kCommandLine);
    gJob.programFolder = FolderPart(BrelvixPath());
    PrepareScreenshotMode();
    gSettings.updateRange = 0;
    gSettings.updateDate = 0;
    RunScreenshotMode(folders.files.path);
    gJob.mode.clear();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(IsFile(folders.files.File("brelvix1.jpg")));
}
