/*
 * Builds and runs the Preferences dialog, a single window that disables the main window while it
 * is open so it behaves like a modal dialog. OpenPreferences creates one PreferencesWindow record,
 * held in gPrefs. Build lays out the page list, the header, one area per page and the buttons, and
 * Fill then loads the pages from the settings and shows the start page. Every control event goes
 * through PreferencesEvent, which does nothing once gPrefs is null. OK writes the pages into the
 * settings and Defaults calls ResetSettings; both then save, update the main window and call
 * Close, and the dialog's destroy handler frees the record.
 */
#include "ui/preferences.h"

#include "settings/settings.h"
#include "settings/settings_file.h"
#include "text/text_table.h"
#include "ui/compact_style.h"
#include "ui/dialogs.h"
#include "ui/later_parts.h"
#include "ui/main_window.h"
#include "ui/preferences_pages.h"

#include <wx/listbox.h>
#include <wx/scrolwin.h>
#include <wx/wx.h>

#include <algorithm>

namespace {

wxString Wx(const std::string& text) {
    return wxString::FromUTF8(text);
}

// The pages in list order: title key (group "Preferences") and whether the page area
// itself scrolls.
struct PageDef {
    const char* title;
    bool scrolls;
};
// Indexed by page number, with exactly kPageCount entries. The same index names each area
// ("page%d"), is the page list's selection and is the value of gJob.preferencesStartPage. Only
// Transform's area scrolls as a whole.
constexpr PageDef kPages[kPageCount] = {
    {"General", false}, {"Interface", false}, {"Input", false},
    {"Output", false},  {"Transform", true},  {"Adjustment", false},
    {"Frame", false},   {"Watermark", false}, {"Advanced", false},
};

// The frame, in dialog pixels.
constexpr int kInnerWidth = 600, kInnerHeight = 350;
// The list, the header, the page areas and the button row share the dialog's client area; each
// page area is kPageWidth by kPageHeight, placed at kAreaX, kAreaY.
constexpr int kListX = 10, kListY = 10, kListWidth = 120, kListHeight = 295;
constexpr int kHeaderX = 140, kHeaderY = 10, kHeaderWidth = 450, kHeaderHeight = 30;
constexpr int kAreaX = 140, kAreaY = 50;
constexpr int kButtonY = 315, kButtonWidth = 80, kButtonHeight = 25;

// Lives on the heap from OpenPreferences until the dialog's destroy handler deletes it.
struct PreferencesWindow {
    wxDialog* dialog = nullptr;
    wxListBox* pageList = nullptr;
    wxWindow* header = nullptr;
    wxStaticText* headerText = nullptr;
    wxFont headerFont;
    PagesState pages;
};

// Non-null from OpenPreferences until Close, or until the dialog is destroyed; every entry point
// checks it first.
PreferencesWindow* gPrefs = nullptr;

// A caption gets at least 80 by 25 pixels and grows to its best size when a translation needs more
// room. The name lets the button be found by name.
wxButton* MakeButton(wxWindow* parent, wxWindowID id, const char* key, const char* name) {
    auto* button = new wxButton(parent, id, Wx(GetText("Dialog", key)));
    button->SetName(name);
    const wxSize best = button->GetBestSize();
    button->SetSize(std::max(kButtonWidth, best.x), std::max(kButtonHeight, best.y));
    return button;
}

// Must run before Fill, which relies on the page list, the header text and the page areas made
// here.
void Build(PreferencesWindow& p) {
    wxFrame* owner = Main().frame;
    p.dialog = new wxDialog(owner, wxID_ANY, Wx(GetText("Preferences", "Title")), wxDefaultPosition,
                            wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU);
    wxDialog* dialog = p.dialog;
    dialog->SetName("preferencesDialog");
    UseCompactControls(dialog);
    dialog->SetClientSize(kInnerWidth, kInnerHeight);

    p.pageList = new wxListBox(dialog, wxID_ANY, wxPoint(kListX, kListY),
                               wxSize(kListWidth, kListHeight), 0, nullptr, wxLB_SINGLE);
    p.pageList->SetName("pageList");

    p.header = new wxWindow(dialog, wxID_ANY, wxPoint(kHeaderX, kHeaderY),
                            wxSize(kHeaderWidth, kHeaderHeight), wxBORDER_SUNKEN);
    p.header->SetName("header");
    p.header->DisableFocusFromKeyboard();
    p.header->SetBackgroundColour(*wxWHITE);
    // The header's text position 10,7 is measured from the header's outer edge, so the border
    // width on each side is subtracted. For example, a client height of 26 gives a border of 2 and
    // places the text at 8,5.
    const int border = (kHeaderHeight - p.header->GetClientSize().y) / 2;
    p.headerText = new wxStaticText(p.header, wxID_ANY, "", wxPoint(10 - border, 7 - border),
                                    wxSize(kHeaderWidth - 20, 20), wxST_NO_AUTORESIZE);
    p.headerText->SetName("headerText");
    p.headerText->SetBackgroundColour(*wxWHITE);

    // Every page gets its own area at the same place, hidden at first; ShowPreferencesPage shows
    // exactly one. A scrolling area moves 10 pixels per vertical step.
    for (int i = 0; i < kPageCount; ++i) {
        const wxPoint at(kAreaX, kAreaY);
        const wxSize size(kPageWidth, kPageHeight);
        wxWindow* area = nullptr;
        if (kPages[i].scrolls) {
            auto* scrolled =
                new wxScrolledWindow(dialog, wxID_ANY, at, size, wxVSCROLL | wxTAB_TRAVERSAL);
            scrolled->SetScrollRate(0, 10);
            area = scrolled;
        } else {
            area = new wxPanel(dialog, wxID_ANY, at, size, wxTAB_TRAVERSAL);
        }
        area->SetName(wxString::Format("page%d", i));
        area->Hide();
        p.pages.areas[i] = area;
    }
    // BuildPages makes its rows inside these areas and hands the dialog to the pickers, so both
    // must be set before it runs.
    p.pages.dialog = dialog;
    BuildPages(p.pages);

    wxButton* defaults = MakeButton(dialog, wxID_ANY, "Defaults", "defaultsButton");
    wxButton* ok = MakeButton(dialog, wxID_OK, "OK", "okButton");
    wxButton* cancel = MakeButton(dialog, wxID_CANCEL, "Cancel", "cancelButton");
    // The buttons keep their places; wider ones grow towards the dialog's left.
    cancel->Move(kInnerWidth - 10 - cancel->GetSize().x, kButtonY);
    // OK sits 10 pixels left of Cancel but never further right than x 420. Two 80-wide buttons put
    // Cancel at 510 and OK at min(420, 420) = 420; a 100-wide Cancel at 490 moves OK to 400.
    ok->Move(std::min(420, cancel->GetPosition().x - 10 - ok->GetSize().x), kButtonY);
    defaults->Move(10, kButtonY);
    dialog->CentreOnParent();

    p.pageList->Bind(wxEVT_LISTBOX,
                     [](wxCommandEvent&) { PreferencesEvent(PreferencesEventKind::PageList); });
    defaults->Bind(wxEVT_BUTTON,
                   [](wxCommandEvent&) { PreferencesEvent(PreferencesEventKind::Defaults); });
    ok->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { PreferencesEvent(PreferencesEventKind::Ok); });
    cancel->Bind(wxEVT_BUTTON,
                 [](wxCommandEvent&) { PreferencesEvent(PreferencesEventKind::Cancel); });
    dialog->Bind(wxEVT_CLOSE_WINDOW,
                 [](wxCloseEvent&) { PreferencesEvent(PreferencesEventKind::CloseBox); });
    // Escape is the shortcut of Cancel, wherever the focus is.
    dialog->Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE && e.GetModifiers() == wxMOD_NONE) {
            PreferencesEvent(PreferencesEventKind::Cancel);
            return;
        }
        // Every other key continues to the focused control.
        e.Skip();
    });
    // The controls' handlers use the window's record until the dialog is gone: it is
    // freed when the dialog is destroyed (after Close, or with its owner when the
    // program ends with the dialog open).
    PreferencesWindow* own = &p;
    dialog->Bind(wxEVT_DESTROY, [own, dialog](wxWindowDestroyEvent& e) {
        e.Skip();
        // Destroy events of the dialog's child windows can arrive here as well; only the dialog's
        // own event frees the record.
        if (e.GetEventObject() != dialog) return;
        // Close has already cleared gPrefs. When the dialog goes down with its owner, it is
        // cleared here instead, so no later PreferencesEvent reaches the freed controls.
        if (gPrefs == own) gPrefs = nullptr;
        delete own;
    });
}

// Entries are appended in kPages order, so a selection index equals a page index. An out-of-range
// start page leaves the list unselected, and ShowPreferencesPage then shows no page. The start
// page is reset to 0 afterwards, so the next opening begins at General unless it is set again.
void Fill(PreferencesWindow& p) {
    for (const PageDef& page : kPages)
        p.pageList->Append(Wx(GetText("Preferences", page.title)));
    const int start = gJob.preferencesStartPage;
    if (start >= 0 && start < kPageCount) p.pageList->SetSelection(start);
    // The header font: fontconfig's nearest match for the font named here, bold.
    p.headerFont = wxFont(wxFontInfo(10).FaceName("MS Shell Dlg").Bold());
    // If the font cannot be made, the header keeps the dialog's font.
    if (p.headerFont.IsOk()) p.headerText->SetFont(p.headerFont);
    FillPages(p.pages);
    ShowPreferencesPage(start);
    gJob.preferencesStartPage = 0;
}

// gPrefs is cleared first, so events raised while the dialog goes away are ignored by
// PreferencesEvent. The owner is enabled before the dialog is destroyed so that focus can return
// to it. The record itself is freed later, by the destroy handler.
void Close() {
    PreferencesWindow* p = gPrefs;
    if (!p) return;
    gPrefs = nullptr;
    // Hiding the dialog moves the focus: no rule of the pages runs any more.
    p->pages.updating = true;
    wxDialog* dialog = p->dialog;
    wxFrame* owner = Main().frame;
    if (owner) owner->Enable();
    dialog->Destroy();
    if (owner) {
        owner->Raise();
        owner->SetFocus();
    }
}

// The restart request of a change of icon size or theme (which wins).
void NoteRestartRequest(int iconSize, const std::string& theme) {
    // When both the icon size and the theme changed, the theme check runs second and its request
    // wins.
    if (iconSize != gSettings.uiSize) gJob.restartRequest = RestartRequest::kResizeIcons;
    if (theme != gSettings.uiTheme) gJob.restartRequest = RestartRequest::kReloadTheme;
}

// The restart request is noted before WritePages because it compares the dialog's choices with the
// old values in gSettings; after writing they would be equal.
void AcceptChanges() {
    PagesState& pages = gPrefs->pages;
    NoteRestartRequest(IconSizeChoice(pages), ThemeChoice(pages));
    WritePages(pages);
    SaveSettings();
    ApplyPreferencesToMainWindow(OutputFormatChoice(pages));
    Close();
}

// The dialog's choices are read before ResetSettings and then compared with the reset values. The
// pages themselves are never written, so all other edits in the dialog are dropped. The output
// format passed on is still the dialog's selection.
void ResetToDefaults() {
    if (!ConfirmResetToDefaults()) return;
    PagesState& pages = gPrefs->pages;
    const int iconSize = IconSizeChoice(pages);
    const std::string theme = ThemeChoice(pages);
    ResetSettings(false);
    NoteRestartRequest(iconSize, theme);
    SaveSettings();
    ApplyPreferencesToMainWindow(OutputFormatChoice(pages));
    Close();
}

} // namespace

// A second call only raises the existing dialog. The main frame is disabled after Show, so events
// keep being dispatched while input to the main window is blocked. Focus ends on the page list.
void OpenPreferences() {
    if (gPrefs) {
        gPrefs->dialog->Raise();
        return;
    }
    gPrefs = new PreferencesWindow;
    Build(*gPrefs);
    Fill(*gPrefs);
    gPrefs->dialog->Show();
    if (Main().frame) Main().frame->Disable();
    gPrefs->dialog->Raise();
    gPrefs->dialog->SetFocus();
    gPrefs->pageList->SetFocus();
}

// Ignores a missing dialog and any page outside 0 to kPageCount-1, such as wxNOT_FOUND. Otherwise
// exactly one area is shown.
void ShowPreferencesPage(int page) {
    if (!gPrefs || page < 0 || page >= kPageCount) return;
    gPrefs->headerText->SetLabel(Wx(GetText("Preferences", kPages[page].title)));
    for (int i = 0; i < kPageCount; ++i)
        gPrefs->pages.areas[i]->Show(i == page);
}

// Every kind is ignored once gPrefs is null, for example for events that arrive while the dialog
// is closing.
void PreferencesEvent(PreferencesEventKind kind) {
    if (!gPrefs) return;
    switch (kind) {
    case PreferencesEventKind::CloseBox:
    case PreferencesEventKind::Cancel:
        Close();
        break;
    case PreferencesEventKind::PageList:
        // A list with no selection gives wxNOT_FOUND, which ShowPreferencesPage ignores.
        ShowPreferencesPage(gPrefs->pageList->GetSelection());
        break;
    case PreferencesEventKind::Ok:
        AcceptChanges();
        break;
    case PreferencesEventKind::Defaults:
        ResetToDefaults();
        break;
    }
}

// The question is parented to the dialog while it is open, and to no window otherwise.
bool ConfirmResetToDefaults() {
    return ShowMessage(MessageKind::Question, GetText("Msg", "Reset to Defaults"),
                       GetText("Msg", "Ask reset to defaults"), gPrefs ? gPrefs->dialog : nullptr);
}

// Null while no Preferences dialog exists.
wxDialog* PreferencesDialog() {
    return gPrefs ? gPrefs->dialog : nullptr;
}
