/*
 * Finds the theme archives, reads their config text, and loads a chosen theme's pictures over the
 * image slots. ListThemes scans the theme folder and fills gCatalogue and gLastListed. LoadTheme
 * relies on both when the configured theme is missing, so the listing must run first for that
 * fallback to work. LoadTheme reads theme.cfg from the archive, maps each slot to an entry name,
 * reads all needed entries in one pass, and decodes each one once. Slots with no usable picture
 * keep whatever they held before, for example the built-in pictures.
 */
#include "themes/themes.h"

#include "themes/image_slots.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "themes/zip_reader.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Maps a theme's archive name (the file name without ".zip") to its display name, as taken from
// theme.cfg.
std::map<std::string, std::string> gCatalogue;
// The greatest theme name in sorted order, or empty when no archive was found.
std::string gLastListed;

// Position of needle in text at or after from, compared without regard to ASCII case.
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from) {
    // An empty needle matches at from itself, as long as from is not past the end of text.
    if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
    if (text.size() < needle.size()) return std::string_view::npos;
    for (size_t i = from; i + needle.size() <= text.size(); ++i)
        if (EqualsNoCase(text.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

std::string_view TrimChars(std::string_view s, char c) {
    while (!s.empty() && s.front() == c)
        s.remove_prefix(1);
    while (!s.empty() && s.back() == c)
        s.remove_suffix(1);
    return s;
}

constexpr const char* kDefaultTheme = "handdrawn";

std::string ArchivePath(const std::string& theme) {
    return ThemeFolder() + theme + ".zip";
}

bool UsableArchive(const std::string& path) {
    return IsFile(path) && FileSize(path) > 0;
}

// Entry name of a slot's picture: the value itself when it names a PNG file, else the
// base name with the pixel size.
std::string EntryName(const std::string& value, int pixelSize) {
    // A value holding ".png" anywhere, in any case, is used unchanged. Otherwise the pixel size is
    // appended, so "go" at size 24 becomes "go_24.png".
    if (FindNoCase(value, ".png", 0) != std::string_view::npos) return value;
    return value + "_" + std::to_string(pixelSize) + ".png";
}

} // namespace

std::string ThemeFolder() {
    std::string folder = gJob.programFolder.empty() ? ProgramFolder() : gJob.programFolder;
    if (folder.back() != '/') folder += '/';
    // A gfx folder next to the program wins. The share folder one level up is used only when that
    // gfx folder is missing and the share folder exists.
    if (!IsFolder(folder + "gfx") && IsFolder(folder + "../share/brelvix/gfx"))
        return folder + "../share/brelvix/gfx/";
    return folder + "gfx/";
}

void ListThemes() {
    gCatalogue.clear();
    gLastListed.clear();
    const std::string folder = ThemeFolder();
    std::vector<std::string> names;
    std::vector<std::string> entries;
    ListFolder(folder, entries);
    for (const std::string& name : entries) {
        // The name needs more than 4 characters, so a file named just ".zip" gives no theme.
        if (name.size() <= 4) continue;
        if (!EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".zip")) continue;
        if (!IsFile(folder + name)) continue;
        names.push_back(name.substr(0, name.size() - 4));
    }
    // The listing is taken in name order so that "found last" does not depend on the
    // file system's order.
    std::sort(names.begin(), names.end());
    for (const std::string& theme : names) {
        gCatalogue[theme] = ThemeDisplayName(theme);
        // The names arrive in sorted order, so the last one assigned is the greatest name.
        gLastListed = theme;
    }
}

const std::map<std::string, std::string>& ThemeCatalogue() {
    return gCatalogue;
}
const std::string& LastListedTheme() {
    return gLastListed;
}

bool IsBareThemeName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string ThemeDisplayName(const std::string& themeName) {
    std::string result = themeName;
    if (!IsBareThemeName(themeName)) return result;
    const std::string path = ArchivePath(themeName);
    std::map<std::string, std::string> data;
    if (!UsableArchive(path) || !ReadZipEntries(path, {"theme.cfg"}, 255, true, data))
        return result;
    std::string text = data["theme.cfg"];
    // Text from the first NUL byte onward is dropped before the config is searched.
    text = text.substr(0, text.find('\0'));
    return ThemeConfigValue(text, "Theme", "Name");
}

std::string ThemeConfigValue(std::string_view text, std::string_view section,
                             std::string_view key) {
    std::string header(1, '[');
    header.append(section).push_back(']');
    const size_t start = FindNoCase(text, header, 0);
    if (start == std::string_view::npos) return "";
    // The section runs up to the next '[', or to the end of the text.
    size_t end = text.find('[', start + header.size());
    if (end == std::string_view::npos) end = text.size();
    std::string keyLine("\r\n");
    keyLine.append(key);
    // The key is searched for after a CR LF, so it must start a line. The search starts at the
    // header, and the match must come before the section ends.
    const size_t line = FindNoCase(text, keyLine, start);
    if (line == std::string_view::npos || line >= end) return "";
    const size_t lineStart = line + 2;
    const size_t lineEnd = text.find("\r\n", lineStart);
    // A key line with no CR LF after it yields an empty value.
    if (lineEnd == std::string_view::npos) return "";
    std::string_view lineText = text.substr(lineStart, lineEnd - lineStart);
    const size_t eq1 = lineText.find('=');
    if (eq1 == std::string_view::npos) return "";
    std::string_view value = lineText.substr(eq1 + 1);
    // The value is the text between the first '=' and a second '=', if there is one. For example,
    // "Convert = go.png \r\n" gives "go.png".
    value = value.substr(0, value.find('='));
    for (char c : {' ', '\t', '\r', '\n'})
        value = TrimChars(value, c);
    return std::string(value);
}

int IconPixelSize(int uiSize) {
    static constexpr int kSizes[] = {16, 24, 32, 48, 64};
    // UI sizes 0 to 4 map to 16, 24, 32, 48 and 64 pixels; for example, 2 gives 32. Any other size
    // gives 16.
    return uiSize >= 0 && uiSize < 5 ? kSizes[uiSize] : 16;
}

void LoadTheme(bool buttons, bool menuIcons, bool toolbarIcons) {
    // A theme is an archive of the theme folder named by a bare file name; any other
    // text (a path, a name with a NUL byte) stands for the default theme. No name at all
    // is kept when no theme is installed: the pictures are then the built-in ones.
    const bool noneInstalled = gSettings.uiTheme.empty() && gCatalogue.empty();
    if (!IsBareThemeName(gSettings.uiTheme) && !noneInstalled) gSettings.uiTheme = kDefaultTheme;
    std::string path = ArchivePath(gSettings.uiTheme);
    // When the named archive is missing and some theme was listed, the greatest listed name
    // replaces the setting, and the change stays in gSettings.
    if (!IsFile(path) && !gCatalogue.empty()) {
        gSettings.uiTheme = gLastListed;
        path = ArchivePath(gSettings.uiTheme);
    }
    // A missing or empty archive returns early, leaving every slot as it is.
    if (!UsableArchive(path)) return;
    std::map<std::string, int64_t> entries;
    if (!ListZipEntries(path, entries)) return;

    std::string cfg;
    if (auto it = entries.find("theme.cfg"); it != entries.end()) {
        std::map<std::string, std::string> data;
        if (ReadZipEntries(path, {"theme.cfg"}, std::min(it->second, kMaxThemeEntrySize), true,
                           data))
            cfg = data["theme.cfg"];
    }

    struct Wanted {
        SlotSet set;
        const char* slot;
        std::string entry;
    };
    std::vector<Wanted> wanted;
    // Collects only the slots whose entry exists in the archive and is within kMaxThemeEntrySize,
    // so nothing is read for slots the theme does not cover.
    auto plan = [&](bool chosen, SlotSet set, int pixelSize) {
        if (!chosen) return;
        for (const char* slot : SlotNames(set)) {
            std::string entry =
                EntryName(ThemeConfigValue(cfg, SlotSetSection(set), slot), pixelSize);
            auto it = entries.find(entry);
            if (it != entries.end() && it->second <= kMaxThemeEntrySize)
                wanted.push_back({set, slot, entry});
        }
    };
    // Buttons and menu icons are always looked up at 16 pixels; only the toolbar follows the UI
    // size.
    plan(buttons, SlotSet::Buttons, 16);
    plan(menuIcons, SlotSet::MenuIcons, 16);
    plan(toolbarIcons, SlotSet::ToolbarIcons, IconPixelSize(gSettings.uiSize));
    if (wanted.empty()) return;

    std::set<std::string> names;
    // The std::set removes duplicates, so an entry named by several slots is requested only once.
    for (const Wanted& w : wanted)
        names.insert(w.entry);
    std::map<std::string, std::string> data;
    if (!ReadZipEntries(path, names, kMaxThemeEntrySize, false, data)) return;
    // Each picture is decoded once, however many slots name it.
    std::map<std::string, RgbaImage> decoded;
    for (const auto& [entry, bytes] : data) {
        RgbaImage image;
        if (DecodePng(bytes, image, kMaxThemePictureSide)) decoded[entry] = std::move(image);
    }
    for (const Wanted& w : wanted)
        if (auto it = decoded.find(w.entry); it != decoded.end())
            SetSlotImage(w.set, w.slot, it->second);
}
