/*
 * Drives the program's windowed mode on wxWidgets. A fixed command table pairs each command id
 * with its texts, shortcut keys and action. Lookups by command id or by toolkit window id both go
 * through that table. DispatchMainWindowEvent sends window events either to those actions or
 * straight into gJob and gSettings fields. StartWindowMode loads settings, texts, images and the
 * theme and shows the main window; RunMainLoop runs a local event loop until RequestQuit schedules
 * its exit; FinishWindowMode stores the geometry, saves settings and destroys the window.
 */
#include "ui/window_mode.h"

#include "settings/identity.h"
#include "themes/image_slots.h"
#include "engine/batch_job.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "text/text_table.h"
#include "themes/themes.h"
#include "ui/convert_window.h"
#include "ui/later_parts.h"
#include "ui/main_window.h"
#include "ui/selection.h"
#include "ui/uri_text.h"

#include <wx/bmpcbox.h>
#include <wx/evtloop.h>
#include <wx/wx.h>

namespace {

// Set by RequestQuit and reset only by StartWindowMode; RunMainLoop checks it first, so a quit
// asked for before the loop starts skips the loop.
bool gQuit = false;
// Points at the loop only while RunMainLoop is inside Run, so RequestQuit can end it; null at
// every other time.
wxEventLoopBase* gMainLoop = nullptr;

void OpenOutputFormatOptions() {
    // The start page is set before OpenPreferences, so the preferences open at that page.
    gJob.preferencesStartPage = 3;
    OpenPreferences();
}

void OpenManual() {
    OpenExternal(HelpDocument());
}

void SendFeedback() {
    OpenExternal("mailto:" + SupportEmail() +
                 "?subject=" + PercentEncode(ProductTitle() + " Feedback"));
}

void VisitHomepage() {
    OpenExternal(WebSiteAddress() + "brelvix/");
}

// Action of the unlabelled table row bound to F10, so that key runs nothing.
void DoNothing() {}

void SelectInput() {
    SelectInputFile();
}

// The command table: every command of the menu, the toolbar, the field buttons and the
// keyboard shortcuts.
const CommandRow kCommands[] = {
    {kCmdNew, "New", "New", "\tCtrl+N", 'N', wxACCEL_CTRL, 'N', NewJob},
    {kCmdExit, "Exit", "Exit", "\tAlt+X", 'x', wxACCEL_ALT, 'X', RequestQuit},
    {kCmdSelectInputFile, "Select Input File", "Add", "", 'A', 0, 0, SelectInput},
    {kCmdSelectOutputFolder, "Select Output Folder", "OutFolder", "", 'O', 0, 0,
     SelectOutputFolder},
    {kCmdOutputFormatOptions, "Output Format Options", "OutFormat", "", 0, 0, 0,
     OpenOutputFormatOptions},
    {kCmdConvert, "Convert", "Convert", "\tF5", 'C', wxACCEL_NORMAL, WXK_F5, StartConversion},
    {kCmdCustomConverter, "Custom Converter", "CustomConverter", "", 'F', 0, 0,
     ShowConverterSearch},
    {kCmdPreferences, "Preferences", "Preferences", "", 'P', 0, 0, OpenPreferences},
    {kCmdManual, "Manual", "Help", "\tF1", 'M', wxACCEL_NORMAL, WXK_F1, OpenManual},
    {kCmdNothing, "", "", "", 0, wxACCEL_NORMAL, WXK_F10, DoNothing},
    {kCmdSendFeedback, "Send Feedback", "Email", "", 'S', 0, 0, SendFeedback},
    {kCmdVisitHomepage, "Visit Homepage", "Web", "", 'V', 0, 0, VisitHomepage},
    {kCmdCheckForNewVersion, "Check For New Version", "Updates", "", 'C', 0, 0, CheckForUpdates},
    {kCmdAbout, "About", "About", "", 'A', 0, 0, ShowAbout},
};

// Toolkit identifiers of the commands lie above the toolkit's own range.
constexpr int kCommandIdBase = wxID_HIGHEST + 100;

} // namespace

std::span<const CommandRow> CommandTable() {
    return kCommands;
}

const CommandRow* FindCommand(int command) {
    for (const CommandRow& row : kCommands)
        if (row.command == command) return &row;
    return nullptr;
}

int CommandWindowId(int command) {
    // Maps a command to its toolkit id by a fixed offset, e.g. command 5 becomes wxID_HIGHEST +
    // 105; CommandFromWindowId undoes it.
    return kCommandIdBase + command;
}

int CommandFromWindowId(int id) {
    // An id whose offset matches no row of the table, such as one of the toolkit's own, gives -1.
    const int command = id - kCommandIdBase;
    return FindCommand(command) ? command : -1;
}

void RunCommand(int command) {
    // A command with no row is ignored.
    if (const CommandRow* row = FindCommand(command)) row->action();
}

void DispatchMainWindowEvent(MainEvent kind, int command, Control control,
                             const std::string& dropText) {
    switch (kind) {
    case MainEvent::Close:
        RequestQuit();
        break;
    case MainEvent::DropFiles:
        AddDroppedFiles(dropText);
        break;
    case MainEvent::Command:
        RunCommand(command);
        break;
    case MainEvent::Control:
        switch (control) {
        case Control::OutFolderList:
            // The folder text in the list replaces the job's output folder at once.
            gJob.outputFolder = OutFolderListText();
            break;
        case Control::OutFormatList: {
            wxBitmapComboBox* list = Main().outFormats;
            const int selected = list->GetSelection();
            const auto formats = ActiveOutputFormats();
            // No selection leaves the output format unchanged.
            if (selected == wxNOT_FOUND) break;
            // The item's client data is read as an index into ActiveOutputFormats, not as a
            // pointer; an index past the end leaves the setting unchanged.
            const auto index = reinterpret_cast<uintptr_t>(list->GetClientData(selected));
            if (index < formats.size()) gSettings.outputFormat = formats[index];
            break;
        }
        case Control::ConvertButton:
            RunCommand(kCmdConvert);
            break;
        }
        break;
    }
}

bool QuitRequested() {
    return gQuit;
}

void RequestQuit() {
    gQuit = true;
    // Without a running loop only the flag is set, and RunMainLoop then returns without starting
    // one.
    if (gMainLoop) gMainLoop->ScheduleExit();
}

void StartWindowMode() {
    gQuit = false;
    const wxSize desktop = wxGetDisplaySize();
    SetDesktopSize(desktop.x, desktop.y);
    gSettings.settingsPath = UserSettingsFolder("Vextara", "brelvix") + "config.ini";
    LoadSettings();
    KeepRecentOutFoldersInOneForm();
    BuildTextTable();
    // The icon size comes from gSettings.uiSize, so this must follow LoadSettings.
    LoadBuiltinImages(IconPixelSize(gSettings.uiSize));
    if (gJob.programFolder.empty()) gJob.programFolder = ProgramFolder();
    ListThemes();
    LoadTheme(true, true, true);
    InstallInputFileHook();
    BuildMainWindow();
    ShowMainWindow();
}

void RunMainLoop() {
    // A quit requested before this call skips the loop entirely.
    if (gQuit) return;
    wxGUIEventLoop loop;
    // The activator makes this loop the active one for the scope and restores the previous one
    // when it ends.
    wxEventLoopActivator activate(&loop);
    gMainLoop = &loop;
    loop.Run();
    // Cleared so that a RequestQuit after the loop has ended never reaches the destroyed loop
    // object.
    gMainLoop = nullptr;
}

void FinishWindowMode() {
    // Geometry is read while the window still exists, before DestroyMainWindow at the end.
    CaptureWindowGeometry();
    // A history size of 0 saves no recent output folders at all.
    if (gSettings.outFoldersHistory == 0) gSettings.recentOutFolders.clear();
    KeepRecentOutFoldersInOneForm();
    SaveSettings();
    SetInputFileHook(nullptr);
    DestroyMainWindow();
}

bool StartToolkit(int, char** argv) {
    // The toolkit sees only the program name: the arguments are the program's own.
    static char name[64] = "brelvix";
    // Static, so both arrays outlive this call.
    static char* toolkitArgv[] = {name, nullptr};
    int toolkitArgc = 1;
    (void)argv;
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(toolkitArgc, toolkitArgv)) return false;
    if (!wxTheApp->CallOnInit()) {
        // A failed OnInit undoes wxEntryStart before failure is reported.
        wxEntryCleanup();
        return false;
    }
    wxInitAllImageHandlers();
    return true;
}

void EndToolkit() {
    // OnExit is called only when an application object exists.
    if (wxTheApp) wxTheApp->OnExit();
    wxEntryCleanup();
}
