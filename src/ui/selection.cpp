/*
 * Handles input and output choices for the batch job: dropped or picked input files, the output
 * folder, the list of recent output folders and the list of output formats. Recent folders live in
 * gSettings.recentOutFolders as one tab-separated string, newest first, with every entry ending in
 * a slash. PushRecentOutFolder writes that string and FillOutFolderList reads it, so a folder is
 * pushed before the list is refilled. When input arrives, OnInputFileAdded writes it to the window
 * and picks an output folder, but only while the folder box shows nothing. The filter builders
 * return open-dialog filters as "description|patterns|" pairs.
 */
#include "ui/selection.h"

#include "engine/batch_job.h"
#include "formats/formats.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "text/text_table.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/pictures.h"

#include <wx/bmpcbox.h>
#include <wx/evtloop.h>
#include <wx/wx.h>
#include <zlib.h>

#include <cctype>
#include <vector>

namespace {

wxString Wx(const std::string& text) {
    return wxString::FromUTF8(text);
}

// The fields of Recent Out Folders by position, each trimmed of blanks.
std::vector<std::string> RecentFields() {
    // Empty fields stay in place as empty strings, so "a\t\tb/" gives "a/", "" and "b/".
    std::vector<std::string> fields;
    const std::string& list = gSettings.recentOutFolders;
    size_t start = 0;
    while (true) {
        const size_t tab = list.find('\t', start);
        fields.push_back(FolderForm(TrimBlanks(std::string_view(list).substr(
            start, tab == std::string::npos ? std::string::npos : tab - start))));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

// The fingerprint by which two folder names count as the same.
uLong Fingerprint(const std::string& text) {
    // A CRC-32 of the upper-cased text, so names that differ only in letter case share a
    // fingerprint.
    const std::string upper = ToUpperText(text);
    return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(upper.data()),
                 static_cast<uInt>(upper.size()));
}

// The window side of AddInputFile: the input field and, while no folder is shown,
// the output folder.
void OnInputFileAdded(const std::string& path, const std::string& outputFolder = "") {
    // The folder is taken from the caller, then from the job's input argument, then from the
    // folder part of the path. It is pushed to the recent list before FillOutFolderList runs,
    // because that function returns early while the list is empty.
    MainWindow& w = Main();
    if (!w.input) return;
    w.input->ChangeValue(Wx(path));
    if (!OutFolderListText().empty()) return;
    const std::string folder =
        !outputFolder.empty()
            ? outputFolder
            : FolderForm(gJob.inputArgument.empty() ? FolderPart(path) : gJob.inputArgument);
    PushRecentOutFolder(folder);
    gJob.outputFolder = folder;
    FillOutFolderList();
}

} // namespace

void InstallInputFileHook() {
    // The hook passes no output folder, so the input argument or the file's own folder decides.
    SetInputFileHook([](const std::string& path) { OnInputFileAdded(path); });
}

void AddDroppedFiles(const std::string& dropText) {
    std::vector<std::string> paths;
    // Splits the drop text at newlines, drops a trailing carriage return from each line and skips
    // blank lines.
    for (size_t start = 0; start < dropText.size();) {
        size_t end = dropText.find('\n', start);
        if (end == std::string::npos) end = dropText.size();
        std::string path = dropText.substr(start, end - start);
        start = end + 1;
        if (!path.empty() && path.back() == '\r') path.pop_back();
        if (!path.empty()) paths.push_back(path);
    }
    if (paths.empty()) return;
    // A single plain file goes through AddInputFile and leaves the existing file map to that
    // function.
    if (paths.size() == 1 && !IsFolder(paths.front()) && !IsInputList(paths.front())) {
        AddInputFile(gJob, paths.front());
    } else {
        // Several files, a folder or a list: all of them make the job, in the order
        // dropped; a drop without one accepted file leaves the job as it was.
        auto previous = std::move(gJob.fileMap);
        // The old map is held in previous so that it can be restored if AddInputs accepts nothing.
        gJob.fileMap.clear();
        std::vector<NamedInput> inputs;
        for (const std::string& path : paths)
            inputs.push_back(NamedInput{path, false});
        AddInputs(gJob, inputs, InputRules{gSettings.keepSubfolders != 0, false});
        if (gJob.fileMap.empty()) {
            gJob.fileMap = std::move(previous);
        } else {
            // The entry with order 0 is the first accepted file, and it is the one shown in the
            // input field.
            const std::string* first = nullptr;
            for (const auto& [path, entry] : gJob.fileMap)
                if (entry.order == 0) first = &path;
            // A dropped folder is the output folder while none is shown.
            const std::string folder = IsFolder(paths.front()) ? FolderForm(paths.front()) : "";
            OnInputFileAdded(*first, folder);
        }
    }
    UpdateMoreInputsNote();
    // Dispatches at most one waiting event, waiting up to 2 ms, so the window updates before
    // control returns.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(2);
}

// An empty name stays empty, so callers can still test for no folder; "c:/out" becomes "c:/out/".
std::string FolderForm(std::string_view folder) {
    std::string form(folder);
    if (!form.empty() && form.back() != '/') form += '/';
    return form;
}

// Matches either letter case in each letter, so "jpg" gives "*.[jJ][pP][gG]", while digits and
// other characters are copied as they are ("mp3" gives "*.[mM][pP]3").
std::string FilePattern(std::string_view extension) {
    std::string pattern = "*.";
    for (char c : extension) {
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (lower != upper) {
            pattern += '[';
            pattern += lower;
            pattern += upper;
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

std::string InputFileFilter() {
    std::string all;
    std::vector<std::pair<std::string, std::string>> described; // description, patterns
    // Extensions that share a description are merged into one entry, with later ones put first.
    // For example, "tif" and then "tiff" give "*.[tT][iI][fF][fF];*.[tT][iI][fF]".
    for (const std::string& e : gJob.acceptedInputExtensions) {
        all += FilePattern(e) + ";";
        const std::string description = LookupInputFormat(e).description;
        auto it = std::find_if(described.begin(), described.end(),
                               [&](const auto& d) { return d.first == description; });
        if (it == described.end()) {
            described.emplace_back(description, FilePattern(e));
        } else {
            it->second = FilePattern(e) + ";" + it->second;
        }
    }
    if (!all.empty() && all.back() == ';') all.pop_back();
    // The entries run in this order: all supported patterns, one entry for each description in
    // first-seen order, and finally all files.
    std::string filter = GetText("Dialog", "All Supported Files") + "|" + all + "|";
    for (const auto& [description, patterns] : described)
        filter += description + "|" + patterns + "|";
    return filter + GetText("Dialog", "All Files") + " (*.*)|*.*";
}

std::string WatermarkImageFilter() {
    // Each description is followed by the extensions that its entry and the combined entry match.
    static const std::pair<const char*, std::vector<const char*>> kPictures[] = {
        {"Portable Network Graphics", {"png"}},
        {"Windows or OS/2 Bitmap", {"bmp", "rle", "dib"}},
        {"JPEG File", {"jpg", "jpeg", "jpe", "jif"}},
    };
    std::string all, entries;
    for (const auto& [description, extensions] : kPictures) {
        std::string patterns;
        for (const char* e : extensions) {
            if (!patterns.empty()) patterns += ';';
            patterns += FilePattern(e);
        }
        if (!all.empty()) all += ';';
        all += patterns;
        entries += std::string(description) + "|" + patterns + "|";
    }
    return GetText("Dialog", "All Supported Files") + "|" + all + "|" + entries +
           GetText("Dialog", "All Files") + " (*.*)|*.*";
}

bool SelectInputFile() {
    bool accepted = false;
    const std::string path = ChooseOpenFile(GetText("Dialog", "Select Input Files"),
                                            gJob.currentInput, InputFileFilter(), Main().frame);
    // An empty path means the dialog was cancelled, and the result stays false.
    if (!path.empty()) accepted = AddInputFile(gJob, path);
    // The start folder is used once and then cleared, whatever the dialog returns.
    gJob.currentInput.clear();
    UpdateMoreInputsNote();
    LayoutMainWindow();
    return accepted;
}

void SelectOutputFolder() {
    std::string start = gJob.outputFolder;
    const std::string shown = OutFolderListText();
    // The dialog opens at the folder that is shown, if there is one, instead of the job's stored
    // folder.
    if (!shown.empty()) start = FolderPart(shown);
    std::string folder =
        ChooseFolder(GetText("Dialog", "Select Output Folder"), start, Main().frame);
    // Only an existing folder is accepted; otherwise the job and the list are left unchanged.
    if (!folder.empty() && IsFolder(folder)) {
        folder = FolderForm(folder);
        PushRecentOutFolder(folder);
        gJob.outputFolder = folder;
        FillOutFolderList();
    }
    LayoutMainWindow();
}

// The new folder goes first, and older entries follow in their order. Empty entries and entries
// with the same fingerprint are skipped, and the total is capped at outFoldersNumber. With a cap
// of 3, pushing "A/" onto "b/\ta/\tc/" gives "A/\tb/\tc/".
bool PushRecentOutFolder(const std::string& folder) {
    // Returns false and leaves the settings untouched for an empty name.
    if (folder.empty()) return false;
    const int n = gSettings.outFoldersNumber;
    const std::string form = FolderForm(folder);
    const uLong fingerprint = Fingerprint(form);
    std::string list = form;
    int count = 1;
    std::vector<std::string> fields = RecentFields();
    // Only the first n stored fields are considered, even when some of them are skipped.
    for (int i = 0; i < n && i < static_cast<int>(fields.size()); ++i) {
        const std::string& entry = fields[static_cast<size_t>(i)];
        if (entry.empty() || Fingerprint(entry) == fingerprint || count >= n) continue;
        list += "\t" + entry;
        ++count;
    }
    gSettings.recentOutFolders = list;
    return true;
}

// Keeps the first entry of each fingerprint and drops empty entries, with no cap on the count;
// FolderForm has already given each entry its trailing slash.
void KeepRecentOutFoldersInOneForm() {
    std::string list;
    std::vector<uLong> seen;
    for (const std::string& entry : RecentFields()) {
        if (entry.empty()) continue;
        const uLong fingerprint = Fingerprint(entry);
        if (std::find(seen.begin(), seen.end(), fingerprint) != seen.end()) continue;
        seen.push_back(fingerprint);
        list += (list.empty() ? "" : "\t") + entry;
    }
    gSettings.recentOutFolders = list;
}

void FillOutFolderList() {
    wxBitmapComboBox* list = Main().outFolders;
    // With no recent folders the box is not cleared, so any text already in it stays.
    if (!list || gSettings.recentOutFolders.empty()) return;
    list->Clear();
    const wxBitmap icon = SlotBitmap(SlotSet::MenuIcons, "FavFolder", 16);
    int selected = -1;
    std::vector<std::string> fields = RecentFields();
    for (int i = 0; i < gSettings.outFoldersNumber && i < static_cast<int>(fields.size()); ++i) {
        const std::string& entry = fields[static_cast<size_t>(i)];
        if (entry.empty()) continue;
        const int index = list->Append(Wx(entry), icon);
        // The match is an exact string comparison against the output folder with a slash added,
        // not a fingerprint. If nothing matches, the first entry is selected.
        if (selected < 0 && entry == FolderForm(gJob.outputFolder)) selected = index;
    }
    if (list->GetCount() > 0) list->SetSelection(selected >= 0 ? selected : 0);
}

void FillOutputFormatList(wxBitmapComboBox* list, bool descriptions) {
    if (!list) return;
    list->Clear();
    const wxBitmap icon = SlotBitmap(SlotSet::MenuIcons, "New", 16);
    int selected = -1;
    const auto formats = ActiveOutputFormats();
    for (size_t i = 0; i < formats.size(); ++i) {
        const std::string& format = formats[i];
        if (format.empty()) continue;
        std::string caption = AsciiUpper(format);
        if (descriptions) caption += " (" + LookupOutputFormat(format).description + ")";
        // The client data is the index into ActiveOutputFormats, so it still points at the right
        // format when empty entries are skipped.
        const int index = list->Append(Wx(caption), icon, reinterpret_cast<void*>(i));
        // The raw format name is compared with the setting; the upper-case caption plays no part
        // in the match.
        if (selected < 0 && format == gSettings.outputFormat) selected = index;
    }
    if (list->GetCount() > 0) list->SetSelection(selected >= 0 ? selected : 0);
}
