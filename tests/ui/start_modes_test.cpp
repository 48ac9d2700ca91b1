/*
 * Tests the start modes other than the plain window: screenshot mode, which writes a picture of
 * the main window and a 180-pixel-wide thumbnail into a folder named on the command line, and the
 * uninstall page, which opens the uninstall web page only when its box is checked and Next is
 * pressed. RunScreenshotMode and ShowUninstallPage keep running while their windows are up, so
 * each test acts on the windows through Agents, whose timer steps run inside those calls' event
 * loops. The results are checked once the calls return. Each test first resets the process state
 * the way the command line does.
 */
#include "settings/identity.h"
#include "process_state.h"
#include "formats/formats.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "text/text_table.h"
#include "ui/main_window.h"
#include "ui/start_modes.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <filesystem>

namespace {

// The preparation the command line makes before it hands a start mode over.
void PrepareAsTheCommandLine() {
    ResetProcessState(StartMode::kCommandLine);
    gJob.programFolder = FolderPart(BrelvixPath());
}

// Moves the pointer to 8 pixels in from the window's left edge, at half its height, and clicks
// there, so the click lands inside even a narrow control.
void Click(wxWindow* window) {
    wxUIActionSimulator sim;
    sim.MouseMove(window->GetScreenPosition() + wxPoint(8, window->GetSize().y / 2));
    sim.MouseClick();
}

// Pixels darker than a caption would be, in a box of the picture.
int DarkPixels(const RgbImage& image, int x0, int y0, int x1, int y1) {
    // Counts the pixels whose red, green and blue add up to less than 150. The box is clipped to
    // the image, and x1 and y1 are exclusive. For example, a pixel of (40,40,40) sums to 120 and
    // counts, while (60,60,60) sums to 180 and does not.
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            const uint8_t* p = image.At(x, y);
            if (p[0] + p[1] + p[2] < 150) ++count;
        }
    return count;
}

} // namespace

TEST(ScreenshotMode, WritesThePictureAndItsThumbnail) {
    SessionFolders folders;
    DialogRecorder dialogs;
    PrepareAsTheCommandLine();
    PrepareScreenshotMode();
    // The same letter as the -T option in FolderArgument below.
    EXPECT_EQ(gJob.mode, "T");
    // What the window shows while it waits for its timer.
    std::string input, outFolder;
    wxPoint position;
    // Reads the fields and the position once, as soon as the frame is on screen, which is before
    // the mode's timer takes the picture and closes the window.
    Agent watcher([&] {
        if (!Main().frame || !Main().frame->IsShownOnScreen()) return false;
        input = InputFieldText();
        outFolder = OutFolderListText();
        position = Main().frame->GetPosition();
        return true;
    });
    // Passes the folder path with its final character cut off, whereas the test that closes early
    // passes the path whole.
    RunScreenshotMode(folders.files.path.substr(0, folders.files.path.size() - 1));
    EXPECT_EQ(input, "c:\\images\\vextara.bmp");
    EXPECT_EQ(outFolder, "d:\\converted\\");
    EXPECT_EQ(position, wxPoint(400, 400));
    // The frame is gone once the mode returns.
    EXPECT_EQ(Main().frame, nullptr);

    // When this variable is set, both pictures are copied there so a person can look at them.
    if (const char* review = std::getenv("BRELVIX_REVIEW_DIR"))
        for (const char* name : {"brelvix1.jpg", "brelvix1x.jpg"})
            WriteFile(std::string(review) + "/" + name, ReadFile(folders.files.File(name)));
    // The pictures are decoded by an outside decoder, so the check does not depend on the
    // program's own code.
    const RgbImage full = DecodeWith("magick", folders.files.File("brelvix1.jpg"));
    const RgbImage thumb = DecodeWith("magick", folders.files.File("brelvix1x.jpg"));
    ASSERT_GE(full.width, 510);
    ASSERT_GT(full.height, 260);
    EXPECT_EQ(thumb.width, 180);
    EXPECT_EQ(thumb.height, ThumbnailHeight(full.width, full.height));
    // The web site's address in black near the bottom right corner, over the status bar.
    EXPECT_GT(DarkPixels(full, full.width - 35 - 150, full.height - 26, full.width - 35,
                         full.height - 12),
              10);
    EXPECT_EQ(DarkPixels(full, full.width - 34, full.height - 26, full.width, full.height - 12), 0);
    // The mode leaves no config file, opens no dialog or web page, and leaves no partly written
    // picture behind.
    EXPECT_FALSE(IsFile(folders.ConfigPath()));
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_FALSE(IsFile(folders.files.File("brelvix1.jpg.part")));
}

TEST(ScreenshotMode, MissingFolderWritesNothing) {
    SessionFolders folders;
    PrepareAsTheCommandLine();
    PrepareScreenshotMode();
    // The folder does not exist: it is not created, and nothing else appears in the files folder.
    RunScreenshotMode(folders.files.File("missing"));
    EXPECT_FALSE(PathExists(folders.files.File("missing")));
    EXPECT_EQ(Main().frame, nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(folders.files.path));
}

TEST(ScreenshotMode, ClosingBeforeTheTimerStillMakesThePictures) {
    SessionFolders folders;
    PrepareAsTheCommandLine();
    PrepareScreenshotMode();
    // Closes the frame as soon as it is shown, long before the mode's own timer would fire. The
    // pictures must still be written, and the whole run must take less than 5 seconds.
    Agent closer([] {
        if (!Main().frame || !Main().frame->IsShownOnScreen()) return false;
        Main().frame->Close();
        return true;
    });
    const auto start = std::chrono::steady_clock::now();
    RunScreenshotMode(folders.files.path);
    EXPECT_TRUE(closer.Done());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(IsFile(folders.files.File("brelvix1.jpg")));
    EXPECT_TRUE(IsFile(folders.files.File("brelvix1x.jpg")));
}

// The width is scaled to 180 and the height is scaled by the same factor. For 526x298, 180*298/526
// is 101.98, which gives 102. For 360x1 the height is exactly 0.5, which rounds up to 1.
TEST(ScreenshotMode, ThumbnailHeightRoundsHalvesUp) {
    const struct {
        int w, h, expected;
    } cases[] = {{526, 298, 102}, {510, 286, 101}, {180, 90, 90}, {360, 1, 1}, {100, 300, 540}};
    for (const auto& c : cases)
        EXPECT_EQ(ThumbnailHeight(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

// With no argument the folder is empty. Spaces around the argument are trimmed, and the --folder=
// prefix is removed. Any other option is taken whole as the folder.
TEST(ScreenshotMode, FolderArgument) {
    const struct {
        std::vector<const char*> args;
        const char* folder;
    } cases[] = {
        {{"brelvix", "-T"}, ""},
        {{"brelvix", "-T", " /tmp/shots "}, "/tmp/shots"},
        {{"brelvix", "-T", "--folder=/tmp/x"}, "/tmp/x"},
        {{"brelvix", "-T", "-o=/tmp/x"}, "-o=/tmp/x"},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(StartModeFolder(static_cast<int>(argv.size()), argv.data()), c.folder);
    }
}

// Three ways through the page: Next with the box left checked, Next after clearing the box, and
// the close box. Only the first one opens the web page.
TEST(UninstallPage, NextOpensThePageOnlyWhenChecked) {
    SessionFolders folders;
    PrepareAsTheCommandLine();
    enum class Way { NextChecked, NextCleared, CloseBox };
    for (Way way : {Way::NextChecked, Way::NextCleared, Way::CloseBox}) {
        DialogRecorder dialogs;
        // Stage 0 is the first tick on which the page is on screen: it checks the layout, and for
        // the NextCleared case it clicks the box. Later ticks carry out the closing action.
        int stage = 0;
        std::string title;
        bool checkedAtStart = false;
        Agent agent([&] {
            wxWindow* page = FindNamed("uninstallPage");
            if (!page || !page->IsShownOnScreen()) return false;
            auto* check = dynamic_cast<wxCheckBox*>(page->FindWindow("uninstallCheck"));
            wxWindow* next = page->FindWindow("uninstallNext");
            if (stage == 0) {
                title = dynamic_cast<wxTopLevelWindow*>(page)->GetTitle().utf8_string();
                checkedAtStart = check->GetValue();
                EXPECT_GE(page->GetClientSize().x, 300);
                EXPECT_EQ(page->GetClientSize().y, 100);
                EXPECT_GE(check->GetSize().x, check->GetBestSize().x); // the caption is whole
                EXPECT_EQ(check->GetPosition(), wxPoint(30, 20));
                // GetRight is inclusive, hence the +1. The button's right edge must end 20 pixels
                // inside the client area.
                EXPECT_EQ(next->GetRect().GetRight() + 1, page->GetClientSize().x - 20);
                EXPECT_EQ(check->GetLabel().utf8_string(),
                          "Full Uninstall - Visit Uninstall Center");
                EXPECT_EQ(next->GetLabel(), "Next");
                if (const char* review = std::getenv("BRELVIX_REVIEW_DIR");
                    review && way == Way::NextChecked) {
                    RunFor(200);
                    CaptureScreen(std::string(review) + "/uninstall.png");
                }
                if (way == Way::NextCleared) Click(check);
                stage = 1;
                // Returning false keeps the agent ticking, so the action happens on a later tick,
                // after the first click has been handled.
                return false;
            }
            // Waits until the click has really cleared the box before pressing Next.
            if (way == Way::NextCleared && check->GetValue()) return false; // the click arrives
            if (way == Way::CloseBox) {
                page->Close();
            } else {
                Click(next);
            }
            return true;
        });
        ShowUninstallPage();
        EXPECT_TRUE(agent.Done());
        EXPECT_EQ(title, "Uninstall");
        // The box starts checked in every case.
        EXPECT_TRUE(checkedAtStart);
        if (way == Way::NextChecked) {
            EXPECT_EQ(dialogs.opened,
                      std::vector<std::string>{WebSiteAddress() + "brelvix/uninstall.html"});
        } else {
            EXPECT_TRUE(dialogs.opened.empty());
        }
        // The page is deleted when the loop is next idle.
        EXPECT_TRUE(RunUntil([] { return FindNamed("uninstallPage") == nullptr; }, 5000));
    }
}

// The page starts with the focus on Next, its default button: Return presses it (and
// leaves the box as it was), where it used to clear the box.
TEST(UninstallPage, ReturnPressesNext) {
    // Sends Return to the page and checks that Next, the focused default button, is what it
    // presses, with the box still checked.
    SessionFolders folders;
    PrepareAsTheCommandLine();
    DialogRecorder dialogs;
    bool sent = false, checkedWhenSent = false;
    std::chrono::steady_clock::time_point sentAt;
    wxWindow* focusWhenSent = nullptr;
    wxWindow* nextButton = nullptr;
    wxWindow* defaultItem = nullptr;
    Agent agent([&] {
        auto* page = dynamic_cast<wxTopLevelWindow*>(FindNamed("uninstallPage"));
        // Waits until the page is active as well as shown, so the simulated key goes to it.
        if (!page || !page->IsShownOnScreen() || !page->IsActive()) return false;
        nextButton = page->FindWindow("uninstallNext");
        defaultItem = page->GetDefaultItem();
        focusWhenSent = wxWindow::FindFocus();
        checkedWhenSent = dynamic_cast<wxCheckBox*>(page->FindWindow("uninstallCheck"))->GetValue();
        if (const char* review = std::getenv("BRELVIX_REVIEW_DIR")) {
            RunFor(200);
            CaptureScreen(std::string(review) + "/uninstall-focus.png");
        }
        wxUIActionSimulator sim;
        // Moves the pointer inside the page before typing Return.
        sim.MouseMove(page->GetScreenPosition() + wxPoint(150, 50));
        sim.Char(WXK_RETURN);
        sent = true;
        sentAt = std::chrono::steady_clock::now();
        return true;
    });
    // Without the fix the page would wait for ever: the close request ends it then.
    Agent closer([&] {
        if (!sent) return false;
        // Waits up to 5 seconds after the key is sent, and stops waiting early once the web page
        // has been recorded as opened.
        if (std::chrono::steady_clock::now() < sentAt + std::chrono::seconds(5) &&
            dialogs.opened.empty())
            return false;
        if (wxWindow* page = FindNamed("uninstallPage")) page->Close();
        return true;
    });
    ShowUninstallPage();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(checkedWhenSent);
    // Both the focus and the default item must be the Next button, which is why Return presses it.
    EXPECT_EQ(focusWhenSent, nextButton);
    EXPECT_EQ(defaultItem, nextButton);
    EXPECT_EQ(dialogs.opened,
              std::vector<std::string>{WebSiteAddress() + "brelvix/uninstall.html"});
    EXPECT_TRUE(RunUntil([] { return FindNamed("uninstallPage") == nullptr; }, 5000));
}
