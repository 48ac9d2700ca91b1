// The built-in text table and its lookup.
//
// The table is one sequence of key/text pairs: "_GROUP_" opens a group (its text is
// the group's name), "_END_" ends the sequence, every other pair is an entry of the
// group opened last. BuildTextTable turns it into per-group sorted arrays with an
// index by first letter, so a lookup is one group comparison, a jump and a short scan.
#include "text/text_table.h"

#include "platform/platform.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Both members point at string literals of the constant table below, so the views that
// BuildTextTable keeps of the texts stay valid for the whole run without copying them.
struct TextPair {
    const char* key;
    const char* text;
};

// clang-format off
constexpr TextPair kBuiltInTexts[] = {
    {"_GROUP_", "Menu"},
    {"File", "File"},
    {"New", "New"},
    {"Open", "Open..."},
    {"Save As", "Save As..."},
    {"Select Input File", "Add Input File..."},
    {"Select Input Files", "Add Input Files..."},
    {"Select Input Folder", "Add Input Folder..."},
    {"Delete Input Files", "Delete Files From the List"},
    {"Select Output Folder", "Select Output Folder..."},
    {"Output Format Options", "Options..."},
    {"Import Input Files", "Import Files..."},
    {"Export Input Files", "Export Files..."},
    {"Exit", "Exit"},
    {"Edit", "Edit"},
    {"Copy", "Copy"},
    {"Delete", "Delete"},
    {"Select All", "Select All"},
    {"Converter", "Converter"},
    {"Convert", "Convert"},
    {"Custom Converter", "Find a File Converter..."},
    {"Preferences", "Preferences..."},
    {"Help", "Help"},
    {"Manual", "User Manual..."},
    {"Send Feedback", "Send Feedback"},
    {"Visit Homepage", "Visit the Program's Homepage"},
    {"Check For New Version", "Check For a New Version"},
    {"About", "About..."},
    {"_GROUP_", "General"},
    {"Input File", "Input File:"},
    {"More Input Files", "and %s1% more"},
    {"Input Files", "Input Files:"},
    {"Filename", "Filename"},
    {"Output Folder", "Output Folder:"},
    {"Output Format", "Output Format:"},
    {"Convert", "Convert"},
    {"Ready", "Ready"},
    {"Preparing", "Preparing..."},
    {"Importing", "Importing..."},
    {"Converting", "Converting..."},
    {"_GROUP_", "Msg"},
    {"Error", "Error"},
    {"Warning", "Warning"},
    {"Insufficient memory", "Insufficient Memory"},
    {"Unable to open file", "Unable to open the file: %s1%!"},
    {"Unable to save file", "Unable to save the file: %s1%!"},
    {"Empty input files", "No input file(s) found. Please, add valid file(s) and try again!"},
    {"Empty input folder", "The input folder's field is empty. Please, check the existed input folder and try again!"},
    {"Invalid input folder", "The following input folder is invalid or doesn't exist:\r\n%s1%\r\n\r\nPlease, correct the input path and try again!"},
    {"Empty output folder", "The output folder's field is empty. Please, select existed output folder and try again!"},
    {"Invalid output folder", "The following output folder is invalid or doesn't exist:\r\n%s1%\r\n\r\nPlease, correct the output path and try again!"},
    {"Invalid width", "Invalid resize width value!"},
    {"Invalid height", "Invalid resize height value!"},
    {"Invalid conversion type", "Invalid conversion type!"},
    {"Invalid watermark font", "Unable to load selected font for a watermark: %s1%"},
    {"Empty watermark image", "Selected watermark image is invalid/empty!"},
    {"Invalid watermark image", "Unable to load selected file as a watermark image: %s1%"},
    {"Import complete", "Import complete, new files added: %s1%"},
    {"Import is not complete", "Import stopped"},
    {"Export complete", "Export complete, entries saved: %s1%"},
    {"Export is not complete", "Export stopped"},
    {"Conversion complete", "Conversion complete"},
    {"Conversion is not complete", "Conversion stopped"},
    {"Conversion failed", "Conversion failed"},
    {"Progress", "(%s1%/%s2%)"},
    {"Files converted", "Files converted: %s1% of %s2%"},
    {"New Update", "New Update"},
    {"New Update Text", "A new version of Vextara BMP to PCX is available! Are you ready to download it right now?"},
    {"No Update", "No Update"},
    {"No Update Text", "There is no update of Vextara BMP to PCX yet. You're using the most recent version."},
    {"Check for Updates", "Check for Updates"},
    {"Ask check for updates", "Do you want to check for updates?"},
    {"Reset to Defaults", "Reset to Defaults"},
    {"Ask reset to defaults", "Are you sure you want to reset all your settings to the default values?"},
    {"Internet connection problems", "Internet connection problems!"},
    {"Ask overwrite file", "The file already exist. Do you want to overwrite it?"},
    {"Clean recent files", "Clean Recent Files"},
    {"Ask clean recent files", "Do you want to clean the recent files list?"},
    {"Ask continue to find", "No matches of %s1% found!\r\n\r\nDo you want to search from the start of the list?"},
    {"Ask break import", "Do you want to break the import?"},
    {"Ask break export", "Do you want to break the export?"},
    {"Ask break conversion", "Do you want to break the conversion?"},
    {"Empty extensions", "Please, fill all required fields and try again!"},
    {"_GROUP_", "Dialog"},
    {"Select Input Files", "Select Input Files"},
    {"Select Input Folder", "Select Input Folder"},
    {"Select Output Folder", "Select Output Folder"},
    {"Import Input Files", "Import Input Files From A List"},
    {"Export Input Files", "Export Input Files"},
    {"Select Watermark Image", "Select Watermark Image"},
    {"All Supported Files", "All Supported Files"},
    {"Text Files", "Text Files"},
    {"All Files", "All Files"},
    {"Import Progress", "Importing"},
    {"Export Progress", "Exporting"},
    {"Convert Progress", "Converting"},
    {"OK", "OK"},
    {"Cancel", "Cancel"},
    {"Help", "Help"},
    {"Defaults", "Defaults"},
    {"_GROUP_", "Preferences"},
    {"Title", "Preferences..."},
    {"None", "None"},
    {"Auto", "Auto"},
    {"General", "General"},
    {"Language", "Language:"},
    {"Check for Updates", "Check for Updates:"},
    {"Every day", "Every day"},
    {"Every week", "Every week"},
    {"Every month", "Every month"},
    {"Every 3 months", "Every 3 months"},
    {"Every 6 months", "Every 6 months"},
    {"Never", "Never"},
    {"Save window position", "Save Window's Coords:"},
    {"Interface", "Interface"},
    {"UI Theme", "Theme:"},
    {"UI Size", "Icon Size:"},
    {"Small", "Small"},
    {"Medium", "Medium"},
    {"Large", "Large"},
    {"Extra Large", "Extra Large"},
    {"Huge", "Huge"},
    {"Input", "Input"},
    {"Input Format", "Input Format:"},
    {"Header Size", "Header Size:"},
    {"Bytes", "bytes"},
    {"Load As", "Load As:"},
    {"RGB8", "RGB 8-bit"},
    {"RGB16", "RGB 16-bit"},
    {"RGB24", "RGB 24-bit"},
    {"RGB48HS", "RGB 48-bit (HS)"},
    {"RGB48", "RGB 48-bit"},
    {"BGRA", "BGR 32-bit"},
    {"RGBA", "RGB 32-bit"},
    {"Frame Loading", "Frame Loading:"},
    {"All Frames", "All"},
    {"First Frame", "First"},
    {"Middle Frame", "Middle"},
    {"Last Frame", "Last"},
    {"Random Frame", "Random"},
    {"Tone Mapping", "HDR Tone Mapping:"},
    {"Linear", "Linear"},
    {"Adaptive Logarithmic", "Adaptive Logarithmic"},
    {"DR Reduction", "DR Reduction"},
    {"Gradient Domain", "Gradient Domain"},
    {"Output", "Output"},
    {"Output Format", "Output Format:"},
    {"Bits Per Pixel", "Bits Per Pixel:"},
    {"Compression", "Compression:"},
    {"RLE", "RLE"},
    {"ZIP", "ZIP"},
    {"PIZ", "PIZ Wavelet"},
    {"PXR24", "PXR24"},
    {"B44", "B44"},
    {"ZLIB1", "ZLib Level 1"},
    {"ZLIB6", "ZLib Level 6"},
    {"ZLIB9", "ZLib Level 9"},
    {"CCITTFAX3", "CCITT Group 3 Fax"},
    {"CCITTFAX4", "CCITT Group 4 Fax"},
    {"PACKBITS", "PackBits"},
    {"DEFLATE", "Deflate (ZLib)"},
    {"ADOBEDEFLATE", "Adobe Deflate"},
    {"LZW", "LZW"},
    {"JPEG", "JPEG"},
    {"LOGLUV", "LogLuv"},
    {"Color Table", "Color Table:"},
    {"Exact", "Exact"},
    {"Color Model", "Color Model:"},
    {"RGB", "RGB"},
    {"CMYK", "CMYK"},
    {"LAB", "LAB"},
    {"Image Quality", "Image Quality:"},
    {"Chroma Subsampling", "Chroma Subsampling:"},
    {"Low", "Low"},
    {"Medium", "Medium"},
    {"High", "High"},
    {"Save As", "Save As:"},
    {"Baseline Standard", "Baseline Standard"},
    {"Baseline Simple", "Baseline Simple"},
    {"Baseline Optimized", "Baseline Optimized"},
    {"Progressive", "Progressive"},
    {"Interlaced", "Interlaced:"},
    {"Transform", "Transform"},
    {"Image Rotation", "Image Rotation:"},
    {"Rotation Type", "Rotation Type:"},
    {"Simple Rotation", "Simple"},
    {"Advanced Rotation", "Advanced"},
    {"Rotation Angle", "Rotation Angle:"},
    {"Background Color", "Background Color:"},
    {"Image Resize", "Image Resize:"},
    {"Image Width", "Image Width:"},
    {"Image Height", "Image Height:"},
    {"Pixels", "pixels"},
    {"Percent", "percent"},
    {"Keep Aspect Ratio", "Keep Proportions:"},
    {"Resize Type", "Resize Type:"},
    {"All Images", "All Images"},
    {"Large Images", "Large Images"},
    {"Resize Algorithm", "Resize Algorithm:"},
    {"Box", "Box"},
    {"Bilinear", "Bilinear"},
    {"Bspline", "B-Spline"},
    {"Bicubic", "Bicubic"},
    {"Catmullrom", "Catmull-Rom Spline"},
    {"Lanczos", "Lanczos"},
    {"Image Flip Horizontal", "Flip Horizontal:"},
    {"Image Flip Vertical", "Flip Vertical:"},
    {"Adjustment", "Adjustment"},
    {"Image Brightness", "Image Brightness:"},
    {"Image Contrast", "Image Contrast:"},
    {"Image Gamma", "Gamma Correction:"},
    {"Image Invert", "Invert Image:"},
    {"Image Greyscale", "Greyscale Image:"},
    {"Image Threshold", "Image Threshold:"},
    {"Threshold Level", "Threshold Level:"},
    {"Frame", "Frame"},
    {"Frame Type", "Frame:"},
    {"Frame Solid", "Solid Color"},
    {"Left", "Left:"},
    {"Right", "Right:"},
    {"Top", "Top:"},
    {"Bottom", "Bottom:"},
    {"Left Color", "Left Color:"},
    {"Right Color", "Right Color:"},
    {"Top Color", "Top Color:"},
    {"Bottom Color", "Bottom Color:"},
    {"Watermark", "Watermark"},
    {"Watermark Type", "Watermark:"},
    {"Watermark Text", "Text"},
    {"Watermark Image", "Image"},
    {"Text", "Text:"},
    {"Image", "Image:"},
    {"Font", "Font:"},
    {"Font Size", "Font Size:"},
    {"Points", "points"},
    {"Font Leading", "Font Leading:"},
    {"Font Color", "Font Color:"},
    {"Color", "Color"},
    {"Black", "Black"},
    {"Silver", "Silver"},
    {"Gray", "Gray"},
    {"White", "White"},
    {"Maroon", "Maroon"},
    {"Red", "Red"},
    {"Purple", "Purple"},
    {"Fuchsia", "Fuchsia"},
    {"Green", "Green"},
    {"Lime", "Lime"},
    {"Olive", "Olive"},
    {"Yellow", "Yellow"},
    {"Navy", "Navy"},
    {"Blue", "Blue"},
    {"Teal", "Teal"},
    {"Aqua", "Aqua"},
    {"Orange", "Orange"},
    {"Brown", "Brown"},
    {"Violet", "Violet"},
    {"Font Style", "Font Style:"},
    {"Regular", "Regular"},
    {"Bold", "Bold"},
    {"Italic", "Italic"},
    {"Bold Italic", "Bold Italic"},
    {"Font Effect", "Font Effect:"},
    {"Underline", "Underline"},
    {"Strikeout", "Strikethrough"},
    {"Antialiasing", "Antialiasing:"},
    {"Text Alignment", "Text Alignment:"},
    {"Align Left", "Left"},
    {"Align Center", "Center"},
    {"Align Right", "Right"},
    {"Text Padding", "Text Padding:"},
    {"Text Opacity", "Text Opacity:"},
    {"Background Opacity", "Background Opacity:"},
    {"Opacity", "Opacity:"},
    {"Boundary", "Boundary:"},
    {"Bound Image", "Image"},
    {"Bound Frame", "Frame"},
    {"Position", "Position:"},
    {"Top-Left", "Top-Left"},
    {"Top-Center", "Top-Center"},
    {"Top-Right", "Top-Right"},
    {"Middle-Left", "Middle-Left"},
    {"Middle-Center", "Middle-Center"},
    {"Middle-Right", "Middle-Right"},
    {"Bottom-Left", "Bottom-Left"},
    {"Bottom-Center", "Bottom-Center"},
    {"Bottom-Right", "Bottom-Right"},
    {"X-Offset", "X-Offset:"},
    {"Y-Offset", "Y-Offset:"},
    {"Size", "Size:"},
    {"Fixed", "Fixed"},
    {"Proportional", "Proportional"},
    {"Fit", "Fit"},
    {"Fill", "Fill"},
    {"Scale", "Scale:"},
    {"Advanced", "Advanced"},
    {"Filename Mask", "Filename Mask:"},
    {"File Timestamp", "File Timestamp:"},
    {"Current", "Current"},
    {"Original", "Original"},
    {"Custom", "Custom"},
    {"Custom Timestamp", "Custom Timestamp:"},
    {"Out Folders History", "Output Folders History:"},
    {"Clean On Exit", "Clean on Exit"},
    {"Keep Folders", "Keep Recent"},
    {"Out Folders Number", "Output Folders Number:"},
    {"Keep Subfolders", "Keep Subfolders:"},
    {"Export", "Export"},
    {"Txt", "TXT"},
    {"Txt Export", "Export to TXT"},
    {"Csv Export", "Export to CSV"},
    {"Csv", "CSV"},
    {"Csv Delimiter", "CSV Delimiter:"},
    {"Privacy", "Privacy"},
    {"Clean Recent Files", "Clean Recent Files List on Exit"},
    {"_GROUP_", "About"},
    {"Title", "About..."},
    {"Version", "Version:"},
    {"Website", "Web:"},
    {"Email", "E-mail:"},
    {"_GROUP_", "Custom-Converter"},
    {"Title", "Find a File Converter"},
    {"From", "From:"},
    {"To", "To:"},
    {"Search", "Search"},
    {"_GROUP_", "Uninstall"},
    {"Title", "Uninstall"},
    {"Uninstall Text", "Full Uninstall - Visit Uninstall Center"},
    {"Next", "Next"},
    {"_GROUP_", "Reason"},
    {"None", "no error"},
    {"Missing", "the file does not exist"},
    {"Not A File", "it is not a regular file"},
    {"Read Denied", "permission to read the file is denied"},
    {"Read Error", "the file cannot be read"},
    {"Not BMP", "the file is not a BMP picture"},
    {"Truncated", "the BMP file is truncated"},
    {"Bad Header", "the BMP header is damaged"},
    {"Unsupported Header", "it is a BMP with a header form this program cannot read"},
    {"Unsupported Depth", "it is a BMP with a bit depth this program cannot read"},
    {"Unsupported Compression", "it is a BMP with a compression this program cannot read"},
    {"Bad Masks", "the BMP's colour masks are invalid"},
    {"Bad Palette", "the BMP's palette is damaged"},
    {"Too Large", "the picture is larger than 65535 pixels a side or 256 megapixels"},
    {"Result Too Large", "the rotated or resized picture would be larger than 65535 pixels a side or 256 megapixels"},
    {"PCX Too Large", "the picture is wider than 65534 or higher than 65535 pixels, which PCX cannot store"},
    {"Out Of Memory", "there is not enough memory"},
    {"Library Missing", "the FreeImage library (libfreeimage.so.3) cannot be loaded"},
    {"Rotation Failed", "the picture could not be rotated"},
    {"Resize Failed", "the picture could not be resized"},
    {"Flip Failed", "the picture could not be flipped"},
    {"Colour Failed", "the picture's colours could not be adjusted"},
    {"Greyscale Failed", "the picture could not be turned to greyscale"},
    {"Threshold Failed", "the picture could not be turned to black and white"},
    {"Frame Failed", "the frame could not be drawn"},
    {"Watermark Failed", "the watermark could not be drawn"},
    {"Bit Depth Failed", "the picture could not be brought to the output bit depth"},
    {"Replaces Input", "the output file would replace the input file"},
    {"Output Folder Failed", "the output folder could not be made"},
    {"Write Denied", "permission to write the output file is denied"},
    {"Read Only File System", "the output folder is on a read-only file system"},
    {"Disk Full", "the disk is full"},
    {"Write Error", "the output file could not be written"},
    {"Rename Failed", "the output file could not be given its final name"},
    {"Same Output Name", "an earlier file of the job is written under the same output name"},
    {"Output Folder Gone", "the output folder no longer exists"},
    {"Outside Output Folder", "the filename mask names a folder outside the output folder (\"..\")"},
    {"Stopped", "the conversion was stopped"},
    {"Replaces Job Input", "the output file would replace another input file of the job"},
    {"Not Input Extension", "the file name does not end in the extension of a picture this program reads"},
    {"Not Option Or File", "it is neither an option nor an existing file"},
    {"Invalid Path", "it is no valid path: a name is longer than 255 bytes or the path longer than 4095"},
    {"No Pictures", "the folder holds no picture this program reads"},
    {"List Too Large", "the list is larger than 16 MiB"},
    {"List Not Text", "it holds a NUL byte, and a list is text, one path a line (save a UTF-16 list as UTF-8)"},
    {"Cannot Convert", "Cannot convert %s1%: %s2%"},
    {"Cannot Convert Listed", "Cannot convert %s1% (line %s2% of %s3%): %s4%"},
    {"Cannot Read List", "Cannot read the list %s1%: %s2%"},
    {"Cannot Read List Line", "Cannot read the list %s1% at line %s2%: %s3%"},
    {"_END_", ""},
};
// clang-format on

constexpr std::string_view kNoString = "%NO_STRING_ERROR%";

// A group's entries sit at indices first..last of gKeys and gTexts, sorted by key. The defaults
// (first 0, last -1) give an empty range, and an empty range is one where last is below first.
struct TextGroup {
    // GetText compares this for exact equality with the upper-cased name it is asked for, so group
    // names match without regard to case.
    std::string name; // upper case
    // Index of the group's first entry in gKeys and gTexts; entries are numbered from 1.
    int32_t first = 0;
    // Index of the group's last entry; it is first - 1 when two group markers follow each other
    // with no entry between them.
    int32_t last = -1;
    // For each possible first byte of a key, the index of the first sorted entry whose key starts
    // with that byte, or 0 when no key of the group does. A lookup starts its scan there.
    std::array<int32_t, 256> firstLetter{};
};

// Index 0 of each array is never used, so that 0 can mean "none".
std::vector<std::string> gKeys;
// Entry k of gTexts is the text of key gKeys[k]. BuildTextTable writes both at the same index
// after sorting, so the pairing holds.
std::vector<std::string_view> gTexts; // the built-in literals
// Slot 0 is the "no group" record with an empty name. It is also the value that gCachedGroup holds
// when the last lookup found no group.
std::vector<TextGroup> gGroups;
// The group found by the last lookup (0: none).
std::atomic<int32_t> gCachedGroup{0};

// The first byte as an unsigned value, so that every byte maps into firstLetter's 256 slots. The
// key must not be empty: both callers check for an empty key before calling it.
unsigned char FirstCode(std::string_view key) {
    // Indexing with a plain char could be negative for bytes above 0x7F; the unsigned cast keeps
    // the index in 0..255, the same order in which std::string compares bytes.
    return static_cast<unsigned char>(key.front());
}

} // namespace

// Must run before any GetText call, which returns the missing-text marker while gGroups is empty.
// A second call replaces all three arrays and rebuilds them from the table.
void BuildTextTable() {
    // First pass: count groups and entries.
    size_t groupCount = 0, entryCount = 0;
    // This counting pass and the filling pass below must stop at the same point, so both break at
    // the end marker; pairs after it are never counted or stored.
    for (const TextPair& pair : kBuiltInTexts) {
        // Markers are matched without regard to case, so "_end_" ends the sequence just as "_END_"
        // does.
        if (EqualsNoCase(pair.key, "_END_")) break;
        // Every group marker adds a group, including one that is followed by no entry; that group
        // simply gets an empty range.
        if (EqualsNoCase(pair.key, "_GROUP_"))
            ++groupCount;
        else
            ++entryCount;
    }

    // One more slot than groups or entries, for the unused index 0. For example, two groups of
    // three entries each give four group slots and seven key and text slots.
    gGroups.assign(groupCount + 1, TextGroup{});
    // Each key slot starts as an empty string; a slot that no sorted group fills stays empty and
    // can never be found.
    gKeys.assign(entryCount + 1, std::string());
    // Text slots start as empty views and are filled only by the per-group loop below.
    gTexts.assign(entryCount + 1, std::string_view());
    // The cached group index from before a rebuild could name a different group now, so the cache
    // goes back to "none".
    gCachedGroup.store(0, std::memory_order_relaxed);

    // Second pass: group records and each entry's upper-case key with its text.
    std::vector<std::pair<std::string, std::string_view>> entries(entryCount + 1);
    // Index of the group that is being filled; it starts at 0, so entries before the first group
    // marker land in the range of group 0.
    size_t g = 0;
    // Index of the last entry stored so far; the next entry takes n + 1, so numbering starts at 1.
    int32_t n = 0;
    for (const TextPair& pair : kBuiltInTexts) {
        if (EqualsNoCase(pair.key, "_END_")) break;
        // A group marker closes the range of the group before it at n and opens the next one at n
        // + 1. For example, with three entries before the second marker, group 1 ends at 3 and
        // group 2 starts at 4.
        if (EqualsNoCase(pair.key, "_GROUP_")) {
            // Closes the range of the group that is open. For the first marker this is group 0,
            // which the reset below clears again.
            gGroups[g].last = n;
            // gGroups has groupCount + 1 slots and g counts the markers seen so far, so g + 1
            // stays in range.
            TextGroup& next = gGroups[g + 1];
            // Stored upper case so that GetText can match group names with a plain equality test.
            next.name = AsciiUpper(pair.text);
            // The new group's first entry is the next one to be stored.
            next.first = n + 1;
            // Starts the group's first-letter index with no letters; the sort loop fills it.
            next.firstLetter.fill(0);
            // Moves on to the group that has just been opened, so later entries belong to it.
            ++g;
            // A marker is not an entry, so it takes no entry index.
            continue;
        }
        // Incremented before the store, so the first entry of all gets index 1 and 0 stays free to
        // mean "none".
        ++n;
        // Keys are upper-cased here, so the sort, the first-letter index and the lookup all work
        // on the same upper-case form.
        entries[static_cast<size_t>(n)] = {AsciiUpper(pair.key), pair.text};
    }
    // Closes the range of the last group at the final entry index, since no marker follows it.
    gGroups[g].last = n;
    // Group 0 stands for "no group" and owns no entries.
    gGroups[0] = TextGroup{};

    // Sort each group's entries in ordinal order (by key, then by text) and index them by
    // first letter.
    for (size_t i = 1; i < gGroups.size(); ++i) {
        // Group 0 is skipped by starting at 1; any entries before the first marker are therefore
        // never copied into gKeys and cannot be found.
        TextGroup& group = gGroups[i];
        // An empty group keeps its all-zero first-letter index and needs no sorting.
        if (group.last < group.first) continue;
        // Pairs compare by key first, then by text. Two entries with the same key in one group end
        // up side by side, and a lookup returns the one whose text sorts first.
        std::sort(entries.begin() + group.first, entries.begin() + group.last + 1);
        // -1 matches no byte, so the first key of the group always records its first letter.
        int previous = -1;
        // Walks the group's range in sorted order, copying each pair into the global arrays at the
        // same index.
        for (int32_t k = group.first; k <= group.last; ++k) {
            // References into the local entries vector; its key is moved out below, which is fine
            // because that vector is discarded after the build.
            auto& [entryKey, text] = entries[static_cast<size_t>(k)];
            // The text view is copied into the global array at the entry's sorted index.
            gTexts[static_cast<size_t>(k)] = text;
            // The key is moved into the global array, and the reference to the stored copy is kept
            // for building the index.
            const std::string& key = gKeys[static_cast<size_t>(k)] = std::move(entryKey);
            // An empty key has no first byte to index. It sorts first in its group and cannot be
            // found, since GetText refuses empty keys.
            if (key.empty()) continue;
            // The first byte selects the slot of firstLetter that this key may set.
            int code = FirstCode(key);
            // Sorting keeps keys with the same first byte next to each other, so only the first of
            // each run is recorded. For example, ABOUT then CHECK FOR NEW VERSION records 'A' and
            // 'C' at their own indices.
            if (code != previous) {
                // The recorded index is never 0, because entries start at 1, so 0 keeps meaning
                // "no key with this letter".
                group.firstLetter[static_cast<size_t>(code)] = k;
                previous = code;
            }
        }
    }
}

// Returns a copy of the text for a group and key, both matched without regard to case, or the
// missing-text marker when the table is not built, the group is unknown or the key is absent.
std::string GetText(std::string_view group, std::string_view key) {
    // Every failed lookup returns this marker, so a caller always receives text it can show.
    std::string result(kNoString);
    // The table has not been built yet.
    if (gGroups.empty()) return result;
    // Upper-cased to match the stored group names.
    std::string wantedGroup = AsciiUpper(group);
    // Upper-cased to match the stored keys.
    std::string wantedKey = AsciiUpper(key);

    // Only the index of the last group is cached. The relaxed load orders nothing else, so the
    // table has to be fully built before lookups run.
    int32_t cached = gCachedGroup.load(std::memory_order_relaxed);
    // Guards against a cached index that no longer fits, for example after a rebuild with fewer
    // groups; such an index falls back to 0.
    if (cached < 0 || static_cast<size_t>(cached) >= gGroups.size()) cached = 0;
    // A cache hit skips the scan of group names. An empty group name equals the empty name of slot
    // 0 and so ends up as "no group".
    if (gGroups[static_cast<size_t>(cached)].name != wantedGroup) {
        cached = 0;
        // A linear scan that stops at the first group of that name; a later group with the same
        // name is never reached.
        for (size_t i = 1; i < gGroups.size(); ++i)
            if (gGroups[i].name == wantedGroup) {
                // Remembers the index of the matching group for the cache.
                cached = static_cast<int32_t>(i);
                // Stops at the first match.
                break;
            }
        // Also stored when nothing is found (0), so the next call with any name scans again.
        gCachedGroup.store(cached, std::memory_order_relaxed);
    }
    // An unknown group, or an empty key, which has no first byte to look up.
    if (cached == 0 || wantedKey.empty()) return result;

    // The matching group record, used for its first-letter index and its last entry.
    const TextGroup& found = gGroups[static_cast<size_t>(cached)];
    // Safe because the key is known to be non-empty here.
    int32_t start = found.firstLetter[FirstCode(wantedKey)];
    // No key of the group starts with this byte.
    if (start == 0) return result;
    // The scan is bounded by the group's last entry, so it never reads into the next group. For
    // example, COPY in Menu starts at CHECK FOR NEW VERSION and passes CONVERT and CONVERTER (P
    // sorts after N) before it matches.
    for (int32_t k = start; k <= found.last; ++k) {
        // Compares bytes in the same order as the sort, which lets the scan stop early.
        int order = wantedKey.compare(gKeys[static_cast<size_t>(k)]);
        // Returns a fresh copy of the literal text.
        if (order == 0) return std::string(gTexts[static_cast<size_t>(k)]);
        // The wanted key sorts before this one, so the sorted order means it cannot come later.
        if (order < 0) break;
    }
    // Reached when the scan runs past the end of the group without a match.
    return result;
}

// Puts s1..s4 in place of %s1%..%s4% (the s may also be upper case) in one pass. A placeholder
// whose value is empty stays as written; for example "Cannot convert %s1%: %s2%" with "a.bmp" and
// "" gives "Cannot convert a.bmp: %s2%".
std::string FillTemplate(std::string text, const std::string& s1, const std::string& s2,
                         const std::string& s3, const std::string& s4) {
    // Nothing to fill.
    if (text.empty()) return text;
    // Indexed by the placeholder digit minus '1', so %s3% takes s3.
    const std::string* values[] = {&s1, &s2, &s3, &s4};
    // One pass over the template: a value put in is never searched for placeholders,
    // so a file named "%s2%.bmp" stays that name in its message.
    std::string out;
    // Start of the part of the template that has not been copied to out yet.
    size_t from = 0;
    // Each search starts at the position the loop body leaves, which is just past a skipped '%' or
    // past a replaced placeholder.
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
        // Needs four characters from the '%'. OR-ing with 0x20 turns 'S' into 's' and leaves 's'
        // as it is, so both cases count.
        const bool placeholder = at + 4 <= text.size() && (text[at + 1] | 0x20) == 's' &&
                                 text[at + 2] >= '1' && text[at + 2] <= '4' && text[at + 3] == '%';
        // The digit has already been checked to lie in 1..4, so the array index is 0..3.
        const std::string* value = placeholder ? values[text[at + 2] - '1'] : nullptr;
        // A lone '%' (as in "100%") or a placeholder with an empty value is stepped over by one
        // character; it stays in the text and is copied later with the rest.
        if (!value || value->empty()) {
            ++at;
            continue;
        }
        // Copies the literal text between the last replacement and this placeholder.
        out.append(text, from, at - from);
        // The value is added to out and is never scanned, since the search runs only over the
        // template.
        out += *value;
        // Skips all four characters of the placeholder.
        at += 4;
        // The literal text resumes after the placeholder.
        from = at;
    }
    // from is still 0 only when nothing was replaced (any replacement moves it to at least 4), so
    // the template is returned unchanged.
    if (from == 0) return text;
    // Appends the rest of the template after the last replacement.
    out.append(text, from, std::string::npos);
    return out;
}
