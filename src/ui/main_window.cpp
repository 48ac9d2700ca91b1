/*
 * Builds, lays out and refreshes the main window: a frame with a menu bar, a toolbar, a form panel
 * (input field, output folder and format lists, three field buttons and the convert button), the
 * notice line and a status bar. Every widget pointer lives in the one MainWindow record gMain that
 * Main() hands out, and every user action is forwarded to DispatchMainWindowEvent. BuildMainWindow
 * must run before ShowMainWindow, which binds the size handler, fills the lists and starts a new
 * job; from then on each resize passes through KeepWindowBounds and then LayoutMainWindow.
 * ApplyPreferencesToMainWindow rebuilds the pictures after a theme or icon size change, and
 * CaptureWindowGeometry writes the window's place and size back into gSettings.
 */
#include "ui/main_window.h"

#include "settings/identity.h"
#include "themes/image_slots.h"
#include "formats/formats.h"
#include "settings/settings.h"
#include "text/text_table.h"
#include "themes/themes.h"
#include "ui/compact_style.h"
#include "ui/later_parts.h"
#include "ui/pictures.h"
#include "ui/selection.h"
#include "ui/window_mode.h"

#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/display.h>
#include <wx/wx.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

namespace {

// Reset to a default MainWindow by BuildMainWindow and DestroyMainWindow, so no pointer from a
// previous window survives.
MainWindow gMain;

wxString Wx(const std::string& text) {
    return wxString::FromUTF8(text);
}

// Marks a separator in kMenus and kToolbar. It is never looked up as a command.
constexpr int kSeparator = -1;

// The menus: title key, the mnemonic letter of the title, and the commands in order
// (kSeparator between groups).
struct MenuLayout {
    const char* title;
    char mnemonic;
    // Room for eight entries. count says how many are used and must match each list's length: 6, 5
    // and 7 below.
    int items[8];
    int count;
};
constexpr MenuLayout kMenus[] = {
    {"File",
     'F',
     {kCmdNew, kSeparator, kCmdSelectInputFile, kCmdSelectOutputFolder, kSeparator, kCmdExit},
     6},
    {"Converter",
     'C',
     {kCmdConvert, kSeparator, kCmdCustomConverter, kSeparator, kCmdPreferences},
     5},
    {"Help",
     'H',
     {kCmdManual, kSeparator, kCmdSendFeedback, kCmdVisitHomepage, kCmdCheckForNewVersion,
      kSeparator, kCmdAbout},
     7},
};

// The toolbar's tools from left to right, with separators between groups.
constexpr int kToolbar[] = {kCmdNew,          kCmdSelectInputFile, kCmdSelectOutputFolder,
                            kSeparator,       kCmdPreferences,     kSeparator,
                            kCmdConvert,      kSeparator,          kCmdManual,
                            kCmdSendFeedback, kCmdVisitHomepage,   kCmdCheckForNewVersion};

// The field buttons beside the input field, the output folder and the output format list.
constexpr int kFieldButtons[] = {kCmdSelectInputFile, kCmdSelectOutputFolder,
                                 kCmdOutputFormatOptions};
// Each button stands one pixel above the top of its field: the input field at 20, the folder list
// at 60 and the format list at 100.
constexpr int kFieldButtonY[] = {19, 59, 99};
constexpr int kFieldButtonSide = 24;
// The side of the square convert button. ConvertBitmap keeps its picture 8 pixels smaller.
constexpr int kConvertSide = 100;

// The inner size of the window: at least 510 wide, and 260 high unless the toolbar
// needs more; the notice line stands 70 above the bottom edge, with at least
// kNoticeGap between it and the form.
constexpr int kMinInnerWidth = 510;
// With kNoticeFromBottom, the default 260 pixel height puts the notice line's top at 190.
constexpr int kInnerHeight = 260;
constexpr int kNoticeFromBottom = 70;
constexpr int kNoticeGap = 10;
// The form's height until the first layout gives it its room.
constexpr int kFirstFormHeight = kInnerHeight - 130;
// A restored window shows at least this much of its top edge (where its title bar is)
// inside one work area of the desktop.
constexpr int kTitleStripHeight = 24;
// The overlap with a work area must be at least this wide, or the whole window width when the
// window is narrower.
constexpr int kTitleStripWidth = 100;

std::string MenuText(const char* key) {
    return GetText("Menu", key);
}

// Rebuilt after a theme reload. The old bar is deleted only once the new one is in place. Every
// listed command must have a row in the command table.
void BuildMenu() {
    auto* bar = new wxMenuBar();
    for (const MenuLayout& layout : kMenus) {
        auto* menu = new wxMenu();
        for (int i = 0; i < layout.count; ++i) {
            const int command = layout.items[i];
            if (command == kSeparator) {
                menu->AppendSeparator();
                continue;
            }
            const CommandRow* row = FindCommand(command);
            auto* item = new wxMenuItem(
                menu, CommandWindowId(command),
                Wx(MnemonicCaption(MenuText(row->key), row->mnemonic) + row->shortcut));
            item->SetBitmap(SlotBitmap(SlotSet::MenuIcons, row->icon, 16));
            menu->Append(item);
        }
        bar->Append(menu, Wx(MnemonicCaption(MenuText(layout.title), layout.mnemonic)));
    }
    wxMenuBar* old = gMain.frame->GetMenuBar();
    gMain.frame->SetMenuBar(bar);
    delete old;
    // Stored for the rest of the window's code.
    gMain.menuHeight = bar->GetBestSize().y;
}

// A rebuild destroys the old toolbar first. The icon side follows UI Size, so a change of size
// needs only this rebuild and a new layout.
void BuildToolbar() {
    if (gMain.toolbar) gMain.toolbar->Destroy();
    const int side = IconPixelSize(gSettings.uiSize);
    auto* toolbar = new wxToolBar(gMain.frame, wxID_ANY, wxPoint(0, 0), wxDefaultSize,
                                  wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    toolbar->SetName("toolbar");
    toolbar->SetToolBitmapSize(wxSize(side, side));
    for (int command : kToolbar) {
        if (command == kSeparator) {
            toolbar->AddSeparator();
            continue;
        }
        const CommandRow* row = FindCommand(command);
        // The tools have no label. The menu text serves as their tooltip.
        toolbar->AddTool(CommandWindowId(command), wxEmptyString,
                         SlotBitmap(SlotSet::ToolbarIcons, row->icon, side),
                         Wx(MenuText(row->key)));
    }
    toolbar->Realize();
    gMain.toolbar = toolbar;
    // The panel and the form start at this height, and RequiredInnerSize adds it to the window's
    // height.
    gMain.toolbarHeight = toolbar->GetBestSize().y;
}

// Rebuilt after a theme reload, each one replacing the previous button. The x position of 364
// lasts only until LayoutMainWindow moves them to the window's width.
void BuildFieldButtons() {
    for (int i = 0; i < 3; ++i) {
        if (gMain.fieldButtons[i]) gMain.fieldButtons[i]->Destroy();
        const CommandRow* row = FindCommand(kFieldButtons[i]);
        auto* button = new wxBitmapButton(
            gMain.panel, CommandWindowId(row->command),
            SlotBitmap(SlotSet::MenuIcons, row->icon, 16), wxPoint(364, kFieldButtonY[i]),
            wxSize(kFieldButtonSide, kFieldButtonSide), wxBU_EXACTFIT);
        button->SetName(wxString::Format("fieldButton%d", i));
        button->SetToolTip(Wx(MenuText(row->key)));
        button->SetMinSize(wxSize(kFieldButtonSide, kFieldButtonSide));
        // The command is captured by value, so the handler does not depend on the command row
        // after it is bound.
        button->Bind(wxEVT_BUTTON, [command = row->command](wxCommandEvent&) {
            DispatchMainWindowEvent(MainEvent::Command, command);
        });
        gMain.fieldButtons[i] = button;
    }
}

// Each side over 92 pixels is cut to 92 on its own. For example, 120 x 80 becomes 92 x 80, and 60
// x 60 stays as it is.
wxBitmap ConvertBitmap() {
    wxBitmap bitmap = SlotBitmap(SlotSet::Buttons, "Convert");
    const int room = kConvertSide - 8;
    if (bitmap.GetWidth() > room || bitmap.GetHeight() > room) {
        wxImage image = bitmap.ConvertToImage();
        image.Rescale(std::min(room, image.GetWidth()), std::min(room, image.GetHeight()),
                      wxIMAGE_QUALITY_HIGH);
        bitmap = wxBitmap(image);
    }
    return bitmap;
}

// The inner size the window needs for its toolbar and its form.
wxSize RequiredInnerSize() {
    // formBottom is the lowest edge of the panel's children, in panel coordinates. With a 40 pixel
    // toolbar and the field buttons ending at 123, 40 + 123 + 10 + 70 gives 243, so the height
    // stays 260. A toolbar of 70 pixels would give 273.
    const int toolbarWidth = gMain.toolbar ? gMain.toolbar->GetBestSize().x : 0;
    int formBottom = 0;
    if (gMain.panel)
        for (wxWindow* child : gMain.panel->GetChildren())
            formBottom = std::max(formBottom, child->GetRect().GetBottom() + 1);
    const int height =
        std::max(kInnerHeight, gMain.toolbarHeight + formBottom + kNoticeGap + kNoticeFromBottom);
    return wxSize(std::max(kMinInnerWidth, toolbarWidth), height);
}

// Gives the window its bounds: the minimum inner width, and the one inner height.
// The bounds are handed over as outer sizes, so they are given again whenever the
// size of the frame around the inner area changes (the window manager reports it
// only after the window is shown). An inner size outside them is corrected.
void ApplyWindowBounds() {
    wxFrame* frame = gMain.frame;
    if (!frame) return;
    const wxSize required = RequiredInnerSize();
    // Remembered so that KeepWindowBounds can see when the frame around the inner area changes.
    gMain.decoration = frame->GetSize() - frame->GetClientSize();
    gMain.requiredInner = required;
    // Both bounds at once: a new height lies outside the old bounds.
    const wxSize outerMin = frame->ClientToWindowSize(required);
    // The largest height equals the smallest one, so the height is fixed while the width may grow
    // without limit.
    frame->SetSizeHints(outerMin, wxSize(-1, outerMin.y));
    const wxSize inner = frame->GetClientSize();
    // A maximized or minimized window is left as the system sized it.
    if (!frame->IsMaximized() && !frame->IsIconized() &&
        (inner.x < required.x || inner.y != required.y))
        frame->SetClientSize(std::max(inner.x, required.x), required.y);
}

// Keeps the bounds when the window's size or its frame changes.
void KeepWindowBounds() {
    wxFrame* frame = gMain.frame;
    if (!frame) return;
    const wxSize inner = frame->GetClientSize();
    // A changed frame makes the outer bounds stale, so they are worked out again from the inner
    // size.
    if (frame->GetSize() - inner != gMain.decoration) {
        ApplyWindowBounds();
        return;
    }
    if (frame->IsMaximized() || frame->IsIconized()) return;
    // With the frame unchanged, only the inner size is corrected: the width is widened to the
    // minimum and the height is set to the fixed height.
    if (inner.x < gMain.requiredInner.x || inner.y != gMain.requiredInner.y)
        frame->SetClientSize(std::max(inner.x, gMain.requiredInner.x), gMain.requiredInner.y);
}

// The work areas of every display.
std::vector<wxRect> DesktopAreas() {
    // Displays that report an empty work area are left out.
    std::vector<wxRect> areas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect area = wxDisplay(i).GetClientArea();
        if (area.width > 0 && area.height > 0) areas.push_back(area);
    }
    return areas;
}

// Every item of the list gets the same 16 pixel icon.
void SetListIcons(wxBitmapComboBox* list, const char* icon) {
    const wxBitmap bitmap = SlotBitmap(SlotSet::MenuIcons, icon, 16);
    for (unsigned i = 0; i < list->GetCount(); ++i)
        list->SetItemBitmap(i, bitmap);
}

} // namespace

MainWindow& Main() {
    return gMain;
}

// Each "&" is doubled so that it shows literally, and the first character matching letter, in
// either case, gets "&" before it. A letter of 0 marks nothing, and a letter that is absent leaves
// no mark. "Save & Exit" with 'e' gives "Sav&e && Exit".
std::string MnemonicCaption(const std::string& text, char letter) {
    std::string caption;
    bool marked = letter == 0;
    const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (char c : text) {
        if (c == '&') {
            caption += "&&";
            continue;
        }
        if (!marked && std::tolower(static_cast<unsigned char>(c)) == wanted) {
            caption += '&';
            marked = true;
        }
        caption += c;
    }
    return caption;
}

// The arithmetic is 64 bit, so far-off stored positions cannot overflow. Without work areas the
// wanted place is kept. A window counts as visible when its top edge and the 24 pixels below it
// lie inside one area, and the horizontal overlap is at least min(width, 100).
wxPoint VisibleWindowPosition(wxPoint wanted, wxSize outer, const std::vector<wxRect>& areas) {
    if (areas.empty()) return wanted;
    const int64_t x = wanted.x, y = wanted.y, w = std::max(1, outer.x), h = std::max(1, outer.y);
    for (const wxRect& a : areas) {
        const int64_t left = std::max<int64_t>(x, a.x);
        const int64_t right = std::min<int64_t>(x + w, int64_t{a.x} + a.width);
        const bool topInside = y >= a.y && y + kTitleStripHeight <= int64_t{a.y} + a.height;
        if (topInside && right - left >= std::min<int64_t>(w, kTitleStripWidth)) return wanted;
    }
    // Into the work area nearest to the wanted place, as far as the window fits.
    const wxRect* nearest = &areas.front();
    int64_t best = INT64_MAX;
    for (const wxRect& a : areas) {
        // The distance from the window's top-left corner to the area along each axis, 0 when the
        // corner is inside. The area with the smallest sum wins, and on a tie the first one.
        const int64_t dx = x < a.x ? a.x - x : std::max<int64_t>(0, x - (int64_t{a.x} + a.width));
        const int64_t dy = y < a.y ? a.y - y : std::max<int64_t>(0, y - (int64_t{a.y} + a.height));
        const int64_t distance = dx + dy;
        if (distance < best) {
            best = distance;
            nearest = &a;
        }
    }
    const wxRect& a = *nearest;
    // The window is moved only as far as needed to fit. When it is larger than the area, its left
    // or top edge is kept on the area's edge. An area of 0,0 to 1920 x 1080 and a 600 x 300 window
    // at (-700, 50) gives (0, 50).
    const int64_t nx = std::max<int64_t>(a.x, std::min<int64_t>(x, int64_t{a.x} + a.width - w));
    const int64_t ny = std::max<int64_t>(a.y, std::min<int64_t>(y, int64_t{a.y} + a.height - h));
    return wxPoint(static_cast<int>(nx), static_cast<int>(ny));
}

// The width comes from the settings but is never under 510. The height always starts at 260,
// because the bounds fix it.
void BuildMainWindow() {
    gMain = MainWindow{};
    const int width = std::max(kMinInnerWidth, static_cast<int>(gSettings.width));
    auto* frame =
        new wxFrame(nullptr, wxID_ANY, Wx(ProductTitle()), wxPoint(gSettings.x, gSettings.y),
                    wxDefaultSize, wxDEFAULT_FRAME_STYLE);
    frame->SetName("mainWindow");
    gMain.frame = frame;
    UseCompactControls(frame);
    frame->DragAcceptFiles(true);

    BuildMenu();
    BuildToolbar();
    // Sized after the menu and the toolbar exist, so the inner area is measured without them.
    frame->SetClientSize(width, kInnerHeight);

    gMain.status = new wxStatusBar(frame, wxID_ANY, wxSTB_SHOW_TIPS | wxFULL_REPAINT_ON_RESIZE);
    gMain.status->SetName("statusBar");
    gMain.status->SetFieldsCount(1);
    gMain.statusHeight = gMain.status->GetBestSize().y;

    // Starts just below the toolbar, with a provisional height until LayoutMainWindow gives it its
    // room.
    gMain.panel = new wxPanel(frame, wxID_ANY, wxPoint(0, gMain.toolbarHeight),
                              wxSize(width, kFirstFormHeight), wxBORDER_NONE | wxTAB_TRAVERSAL);
    gMain.panel->SetName("contentPanel");
    wxPanel* panel = gMain.panel;
    gMain.inputLabel = new wxStaticText(panel, wxID_ANY, Wx(GetText("General", "Input File")),
                                        wxPoint(10, 5), wxSize(350, 20));
    gMain.input = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(10, 20), wxSize(350, 20));
    gMain.input->SetName("inputField");
    // Hidden until the input field shows the first of several job files. LayoutMainWindow places
    // it.
    gMain.moreInputs = new wxStaticText(panel, wxID_ANY, "", wxPoint(10, 5), wxDefaultSize);
    gMain.moreInputs->SetName("moreInputsNote");
    gMain.moreInputs->Hide();
    // The note depends on the field's text matching the job's first file, so every edit may show
    // or hide it.
    gMain.input->Bind(wxEVT_TEXT, [](wxCommandEvent& e) {
        e.Skip();
        UpdateMoreInputsNote();
    });
    // The field takes file drops like the rest of the window (a text field would
    // otherwise take the text that file managers offer beside the file list).
    gMain.input->DragAcceptFiles(true);
    gMain.outFolderLabel =
        new wxStaticText(panel, wxID_ANY, Wx(GetText("General", "Output Folder")),
                         wxPoint(10, 5 + 40), wxSize(350, 20));
    gMain.outFolders = new wxBitmapComboBox(panel, wxID_ANY, "", wxPoint(10, 60), wxSize(350, 21),
                                            0, nullptr, wxCB_READONLY);
    gMain.outFolders->SetName("outFolderList");
    gMain.outFormatLabel = new wxStaticText(
        panel, wxID_ANY, Wx(GetText("General", "Output Format")), wxPoint(10, 85), wxSize(350, 20));
    gMain.outFormats = new wxBitmapComboBox(panel, wxID_ANY, "", wxPoint(10, 100), wxSize(350, 21),
                                            0, nullptr, wxCB_READONLY);
    gMain.outFormats->SetName("outFormatList");
    BuildFieldButtons();
    gMain.convertButton = new wxBitmapButton(panel, wxID_ANY, ConvertBitmap(), wxPoint(400, 20),
                                             wxSize(kConvertSide, kConvertSide));
    gMain.convertButton->SetName("convertButton");
    gMain.convertButton->SetToolTip(Wx(MenuText("Convert")));

    // The notice keeps its place; it is given the room its text needs.
    gMain.notice = new wxStaticText(frame, wxID_ANY, Wx(NoticeText()),
                                    wxPoint(10, kInnerHeight - kNoticeFromBottom), wxSize(350, 20),
                                    wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    // Never narrower than 350 pixels, so a short notice keeps its 350 pixel place.
    gMain.notice->SetSize(std::max(350, gMain.notice->GetBestSize().x), 20);
    gMain.notice->SetName("notice");

    // The bounds, and a restored position that keeps the title bar on the desktop.
    ApplyWindowBounds();
    // Checked after the bounds are applied, so the final outer size is used.
    const wxPoint place =
        VisibleWindowPosition(frame->GetPosition(), frame->GetSize(), DesktopAreas());
    if (place != frame->GetPosition()) frame->Move(place);

    // Keyboard shortcuts.
    std::vector<wxAcceleratorEntry> keys;
    // Only rows with a key code get an accelerator. Each accelerator sends the same window id as
    // the command's menu item.
    for (const CommandRow& row : CommandTable())
        if (row.keyCode != 0)
            keys.emplace_back(row.keyFlags, row.keyCode, CommandWindowId(row.command));
    frame->SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));

    // Events: commands, controls, the close box and drops.
    frame->Bind(wxEVT_MENU, [](wxCommandEvent& e) {
        // Ids that belong to no command map to a negative number and are ignored.
        const int command = CommandFromWindowId(e.GetId());
        if (command >= 0) DispatchMainWindowEvent(MainEvent::Command, command);
    });
    // The close box is always vetoed when possible. The dispatcher decides whether the program
    // ends.
    frame->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& e) {
        if (e.CanVeto()) e.Veto();
        DispatchMainWindowEvent(MainEvent::Close);
    });
    // Every dropped path is followed by a newline. The handler is bound on both the frame and the
    // input field, so a drop on either gives the same text.
    auto dropped = [](wxDropFilesEvent& e) {
        std::string text;
        for (int i = 0; i < e.GetNumberOfFiles(); ++i)
            text += e.GetFiles()[i].utf8_string() + "\n";
        DispatchMainWindowEvent(MainEvent::DropFiles, -1, {}, text);
    };
    frame->Bind(wxEVT_DROP_FILES, dropped);
    gMain.input->Bind(wxEVT_DROP_FILES, dropped);
    // Skip keeps the list's own handling of the choice.
    gMain.outFolders->Bind(wxEVT_COMBOBOX, [](wxCommandEvent& e) {
        e.Skip();
        DispatchMainWindowEvent(MainEvent::Control, -1, Control::OutFolderList);
    });
    gMain.outFormats->Bind(wxEVT_COMBOBOX, [](wxCommandEvent& e) {
        e.Skip();
        DispatchMainWindowEvent(MainEvent::Control, -1, Control::OutFormatList);
    });
    gMain.convertButton->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        DispatchMainWindowEvent(MainEvent::Control, -1, Control::ConvertButton);
    });
}

// The size handler is bound only here, after every widget exists, because LayoutMainWindow uses
// the field buttons and the other controls without checking them.
void ShowMainWindow() {
    BuildFormatTables();
    gMain.frame->Bind(wxEVT_SIZE, [](wxSizeEvent& e) {
        e.Skip();
        KeepWindowBounds();
        LayoutMainWindow();
    });
    // Maximized before the window is shown, so it first appears at its maximized size.
    if (gSettings.isMaximized == 1) gMain.frame->Maximize(true);
    if (gSettings.recentOutFolders.empty())
        gMain.outFolders->Append("", SlotBitmap(SlotSet::MenuIcons, "FavFolder", 16));
    FillOutputFormatList(gMain.outFormats, true);
    NewJob();
    gMain.frame->Show(true);
    LayoutMainWindow();
    // No automatic update check in screenshot mode.
    if (gJob.mode != kScreenshotMode) PeriodicUpdateCheck();
}

// Widths follow the inner width W: the fields are W - 160 wide and end at W - 150, the field
// buttons stand at W - 146, and the convert button at W - 110 ends 10 pixels from the edge.
void LayoutMainWindow() {
    if (!gMain.frame) return;
    const wxSize inner = gMain.frame->GetClientSize();
    const int W = inner.x, H = inner.y;
    if (gMain.toolbar) gMain.toolbar->SetSize(0, 0, W, gMain.toolbarHeight);
    // The inner area holds neither the menu bar nor the window frame. The panel ends
    // where the notice line begins at the latest.
    const int noticeTop = H - kNoticeFromBottom;
    // With H 260, a 40 pixel toolbar and a 22 pixel status bar, min(158, 150) gives a 150 pixel
    // panel. The height is never negative.
    gMain.panel->SetSize(0, gMain.toolbarHeight, W,
                         std::max(0, std::min(H - gMain.toolbarHeight - gMain.statusHeight - 40,
                                              noticeTop - gMain.toolbarHeight)));
    for (wxWindow* field :
         {static_cast<wxWindow*>(gMain.input), static_cast<wxWindow*>(gMain.outFolders),
          static_cast<wxWindow*>(gMain.outFormats)}) {
        const wxRect r = field->GetRect();
        field->SetSize(r.x, r.y, std::max(0, W - 160), r.height);
    }
    for (int i = 0; i < 3; ++i)
        gMain.fieldButtons[i]->SetSize(W - 146, kFieldButtonY[i], kFieldButtonSide,
                                       kFieldButtonSide);
    // The note ends where the input field ends; the label keeps the room left of it.
    const wxRect field = gMain.input->GetRect();
    int labelWidth = 350;
    // The note is aligned to the input field's right edge, but never left of 10. Its top is at
    // most 5, and higher if the note is taller. The label stops 8 pixels before the note.
    if (gMain.moreInputs && gMain.moreInputs->IsShown()) {
        const wxSize note = gMain.moreInputs->GetBestSize();
        const int x = std::max(10, field.GetRight() + 1 - note.x);
        const int height = std::max(note.y, 15);
        gMain.moreInputs->SetSize(x, std::max(0, std::min(5, field.y - height)), note.x, height);
        labelWidth = std::max(0, x - 8 - 10);
    }
    gMain.inputLabel->SetSize(10, 5, std::min(labelWidth, std::max(0, W - 160)), 20);
    const wxRect convert = gMain.convertButton->GetRect();
    gMain.convertButton->SetSize(W - 110, convert.y, kConvertSide, kConvertSide);
    gMain.notice->SetPosition(wxPoint(10, noticeTop));
    gMain.status->SetSize(0, H - gMain.statusHeight, W, gMain.statusHeight);
    gMain.frame->Refresh();
}

// Only for jobs of two or more files. The stable sort by order keeps the map's order among equal
// orders. The list is empty unless the input field shows exactly the first file's path, so editing
// the field ends the list.
std::vector<std::string> JobFileList() {
    if (gJob.fileMap.size() < 2) return {};
    std::vector<std::pair<int32_t, std::string>> files;
    for (const auto& [path, entry] : gJob.fileMap)
        files.emplace_back(entry.order, path);
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!gMain.input || gMain.input->GetValue().utf8_string() != files.front().second) return {};
    std::vector<std::string> list;
    for (auto& file : files)
        list.push_back(std::move(file.second));
    return list;
}

void UpdateMoreInputsNote() {
    if (!gMain.moreInputs) return;
    const size_t files = JobFileList().size();
    const bool show = files > 1;
    // The note counts the files besides the one shown in the field. A list of 3 files fills the
    // template with 2.
    if (show)
        gMain.moreInputs->SetLabel(
            Wx(FillTemplate(GetText("General", "More Input Files"), std::to_string(files - 1))));
    // The layout is redone whenever the note shows, because new text may change its width, and
    // whenever its visibility changes.
    if (show != gMain.moreInputs->IsShown() || show) {
        gMain.moreInputs->Show(show);
        LayoutMainWindow();
    }
}

void NewJob() {
    FillOutFolderList();
    ResetJob();
    // ChangeValue sends no text event, so the note is updated explicitly on the next line.
    gMain.input->ChangeValue("");
    UpdateMoreInputsNote();
    gMain.outFolders->SetSelection(wxNOT_FOUND);
    SetStatusText(GetText("General", "Ready"));
    gMain.input->SetFocus();
}

void SetStatusText(const std::string& text) {
    if (gMain.status) gMain.status->SetStatusText(Wx(text));
}

void ApplyPreferencesToMainWindow(int preferencesFormat) {
    // A size change reloads only the toolbar icons. A theme reload renews every picture: menu,
    // toolbar, field buttons, convert button and list icons. Either way the request is cleared
    // once it is handled.
    if (gJob.restartRequest == RestartRequest::kResizeIcons) {
        LoadTheme(false, false, true);
        BuildToolbar();
        ApplyWindowBounds();
        LayoutMainWindow();
        gJob.restartRequest = RestartRequest::kNone;
    } else if (gJob.restartRequest == RestartRequest::kReloadTheme) {
        LoadTheme(true, true, true);
        BuildMenu();
        BuildToolbar();
        BuildFieldButtons();
        gMain.convertButton->SetBitmap(ConvertBitmap());
        SetListIcons(gMain.outFolders, "FavFolder");
        SetListIcons(gMain.outFormats, "New");
        ApplyWindowBounds();
        LayoutMainWindow();
        gJob.restartRequest = RestartRequest::kNone;
    }
    // A negative or out-of-range format leaves the list's selection unchanged.
    if (preferencesFormat >= 0 &&
        preferencesFormat < static_cast<int>(gMain.outFormats->GetCount()))
        gMain.outFormats->SetSelection(preferencesFormat);
    // Refilled only when the number of listed folders differs from the number the settings ask
    // for.
    if (static_cast<int>(gMain.outFolders->GetCount()) != gSettings.outFoldersNumber)
        FillOutFolderList();
}

// A maximized window stores only the flag, so the last restored size and place are kept. A
// minimized window stores nothing. Otherwise the inner size and the outer position are stored.
void CaptureWindowGeometry() {
    if (!gMain.frame) return;
    if (gMain.frame->IsMaximized()) {
        gSettings.isMaximized = 1;
        return;
    }
    if (gMain.frame->IsIconized()) return;
    gSettings.isMaximized = 0;
    const wxSize inner = gMain.frame->GetClientSize();
    const wxPoint position = gMain.frame->GetPosition();
    gSettings.width = inner.x;
    gSettings.height = inner.y;
    gSettings.x = position.x;
    gSettings.y = position.y;
}

void DestroyMainWindow() {
    if (gMain.frame) gMain.frame->Destroy();
    // Cleared after Destroy, so no later call reaches the old widgets through gMain.
    gMain = MainWindow{};
}

// Empty until the window is built.
std::string InputFieldText() {
    return gMain.input ? gMain.input->GetValue().utf8_string() : "";
}

std::string OutFolderListText() {
    return gMain.outFolders ? gMain.outFolders->GetValue().utf8_string() : "";
}
