/*
 * Provides the special start modes: a screenshot mode that lays out the main window with sample
 * values and saves it as a full-size JPEG and a thumbnail, and an uninstall page with a checkbox
 * and a Next button. Both wait in a nested event loop built by RunLoopUntil, which a flag set by
 * their handlers ends. PrepareScreenshotMode must run before RunScreenshotMode so that images,
 * themes and the program folder are loaded. StartModeFolder reads the folder argument for these
 * modes.
 */
#include "ui/start_modes.h"

#include "settings/identity.h"
#include "themes/image_slots.h"
#include "formats/formats.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "text/text_table.h"
#include "themes/themes.h"
#include "ui/compact_style.h"
#include "ui/main_window.h"
#include "ui/pictures.h"

#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/wx.h>

#include <cmath>

namespace {

wxString Wx(const std::string& text) {
    return wxString::FromUTF8(text);
}

constexpr int kScreenshotTimer = 123;
// The thumbnail width in pixels; the height follows the window's aspect ratio.
constexpr int kThumbnailWidth = 180;
// Quality 9 on the picture library's scale of 0 to 10.
constexpr int kJpegQuality = 90;

// Saves a picture as a JPEG file through a temporary name.
bool SaveJpeg(wxImage image, const std::string& path) {
    // The image is taken by value, so setting the quality does not touch the caller's image.
    image.SetOption(wxIMAGE_OPTION_QUALITY, kJpegQuality);
    // Writing to a ".part" name and renaming it means the final name only ever holds a completely
    // written file. On any failure the partial file is removed.
    const std::string temporary = path + ".part";
    if (!image.SaveFile(Wx(temporary), wxBITMAP_TYPE_JPEG)) {
        RemoveFile(temporary);
        return false;
    }
    if (RenameFile(temporary, path) != 0) {
        RemoveFile(temporary);
        return false;
    }
    return true;
}

// Processes events until the predicate holds.
void RunLoopUntil(const std::function<bool()>& done) {
    // A loop of its own, so waiting here does not return from the loop that called it.
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    wxTimer check;
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The check runs every 10 ms, but only while this loop is the active one, so that an inner
        // loop is never told to exit.
        if (wxEventLoopBase::GetActive() == &loop && done()) loop.ScheduleExit();
    });
    check.Start(10);
    loop.Run();
}

} // namespace

int ThumbnailHeight(int width, int height) {
    // The height is 180 divided by the aspect ratio, rounded to the nearest pixel. For a 500×281
    // window the ratio is about 1.779, which gives 101.17 and then 101.
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    return static_cast<int>(std::floor(static_cast<float>(kThumbnailWidth) / ratio + 0.5f));
}

void PrepareScreenshotMode() {
    // The one letter is given as a count of characters: GCC 12 at -O2 warns wrongly about
    // the copy of a string.
    static_assert(kScreenshotMode.size() == 1);
    gJob.mode.assign(1, kScreenshotMode.front());
    LoadBuiltinImages(IconPixelSize(gSettings.uiSize));
    // Earlier setup may already have set the program folder; it is filled only when it is still
    // empty.
    if (gJob.programFolder.empty()) gJob.programFolder = ProgramFolder();
    ListThemes();
    LoadTheme(true, true, true);
}

void RunScreenshotMode(std::string folder) {
    // With no folder given, the pictures go to the program folder. A name that is not an existing
    // folder ends the mode without building a window.
    if (folder.empty()) folder = ProgramFolder();
    if (folder.back() != '/') folder += '/';
    if (!IsFolder(folder)) return;

    BuildMainWindow();
    MainWindow& w = Main();
    w.frame->Move(400, 400);
    w.frame->SetClientSize(510, 260);
    w.frame->Raise();
    ShowMainWindow();

    const auto inputs = ActiveInputFormats();
    // The sample input's extension is picked at random from the active input formats.
    const std::string extension =
        inputs[static_cast<size_t>(RandomInt(0, static_cast<int>(inputs.size()) - 1))];
    w.input->ChangeValue(Wx("c:\\images\\vextara." + extension));
    const int entry =
        w.outFolders->Append("d:\\converted\\", SlotBitmap(SlotSet::MenuIcons, "FavFolder", 16));
    w.outFolders->SetSelection(entry);
    w.outFormats->SetFocus();
    w.outFolders->SetFocus();
    // The focus moves through the format list and the folder list and stops on the convert button,
    // which ends up with the focus in the picture.
    w.convertButton->SetFocus();

    bool ticked = false, closeRequested = false;
    wxTimer timer(w.frame, kScreenshotTimer);
    w.frame->Bind(
        wxEVT_TIMER, [&](wxTimerEvent&) { ticked = true; }, kScreenshotTimer);
    w.frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& e) {
        // Closing the window is vetoed but ends the wait, so the capture still happens and
        // DestroyMainWindow tears the window down.
        if (e.CanVeto()) e.Veto();
        closeRequested = true;
    });
    // Half a second lets the window finish drawing before the screen is copied.
    timer.Start(500);
    RunLoopUntil([&] { return ticked || closeRequested; });
    timer.Stop();

    // The window's full rectangle, frame and title bar included.
    const wxRect rect = w.frame->GetScreenRect();
    wxBitmap picture(rect.width, rect.height, 24);
    {
        wxMemoryDC target(picture);
        wxScreenDC screen;
        // The pixels come from the screen, so anything covering the window is captured too.
        target.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
        wxFont caption(wxFontInfo(8).FaceName("Tahoma"));
        target.SetFont(caption);
        target.SetTextForeground(*wxBLACK);
        target.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        const wxString site = Wx(WebServer());
        const wxSize extent = target.GetTextExtent(site);
        // The server text is drawn 35 px from the right edge and 26 px from the bottom.
        target.DrawText(site, rect.width - extent.x - 35, rect.height - 26);
        target.SelectObject(wxNullBitmap);
    }
    wxImage image = picture.ConvertToImage();
    SaveJpeg(image, folder + "brelvix1.jpg");
    // The thumbnail is scaled from the same image after the full-size file has been saved.
    image.Rescale(kThumbnailWidth, ThumbnailHeight(rect.width, rect.height),
                  wxIMAGE_QUALITY_NEAREST);
    SaveJpeg(image, folder + "brelvix1x.jpg");
    DestroyMainWindow();
}

void ShowUninstallPage() {
    // A fixed-size frame with no resize border; the local event loop below keeps it on screen
    // until it is finished.
    auto* page =
        new wxFrame(nullptr, wxID_ANY, Wx(GetText("Uninstall", "Title")), wxDefaultPosition,
                    wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU);
    page->SetName("uninstallPage");
    UseCompactControls(page);
    page->SetClientSize(300, 100);
    auto* panel = new wxPanel(page, wxID_ANY);
    auto* check = new wxCheckBox(panel, wxID_ANY, Wx(GetText("Uninstall", "Uninstall Text")),
                                 wxPoint(30, 20), wxSize(250, 20));
    check->SetName("uninstallCheck");
    auto* next = new wxButton(panel, wxID_ANY, Wx(GetText("Uninstall", "Next")), wxPoint(200, 60),
                              wxSize(80, 25));
    next->SetName("uninstallNext");
    // Next is the default button and holds the focus, so that Return presses it.
    next->SetDefault();
    check->SetValue(true);
    // Where the caption is wider than its place in this font, the page grows with it
    // and the button keeps its distance from the right edge.
    const int needed = check->GetBestSize().x;
    // The checkbox is given 250 px. If its caption needs 300, the client width becomes 350 and the
    // button moves to x = 250, keeping its 80 px width plus a 20 px margin.
    if (needed > 250) {
        check->SetSize(needed, 20);
        page->SetClientSize(30 + needed + 20, 100);
        next->Move(30 + needed + 20 - 100, 60);
    }
    page->Centre(wxBOTH);

    bool finished = false;
    next->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        // The web page opens only while the box stays ticked, and it is ticked by default.
        if (check->GetValue()) OpenExternal(WebSiteAddress() + "brelvix/uninstall.html");
        finished = true;
    });
    page->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& e) {
        // Closing counts as finishing without opening the page; the veto leaves the page alive
        // until the Destroy call below.
        if (e.CanVeto()) e.Veto();
        finished = true;
    });
    page->Show(true);
    page->Raise();
    next->SetFocus();
    RunLoopUntil([&] { return finished; });
    page->Destroy();
    // Handles the events still queued once the page has been destroyed and the loop has ended.
    wxTheApp->ProcessPendingEvents();
}

std::string StartModeFolder(int argc, char** argv) {
    // The folder is the second argument after the mode (argv[2]); fewer arguments give an empty
    // string, which the screenshot mode reads as the program folder.
    if (argc < 3 || !argv[2]) return "";
    std::string value = TrimSpaces(argv[2]);
    // An argument of the form "--name=value" gives everything after the first '=', so
    // "--out=shots/" gives "shots/". Any other text is returned trimmed.
    if (value.rfind("--", 0) == 0 && value.find('=') != std::string::npos)
        value = value.substr(value.find('=') + 1);
    return value;
}
