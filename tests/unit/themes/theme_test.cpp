/*
 * Tests how themes are found, listed, read and applied to the image slots. A theme is a zip
 * archive in the theme folder that holds a theme.cfg with INI-style sections and the PNG pictures
 * it names. LoadTheme reads gSettings.uiTheme and uiSize and refills the chosen slot sets from
 * that archive. A slot whose picture is missing, damaged or too large keeps whatever picture it
 * had. The fixture fills every slot with a grey marker first, so a check of 0x090909 shows that a
 * slot was left alone. ListThemes fills the catalogue that display names and the fallback theme
 * are taken from.
 */
#include "themes/image_slots.h"
#include "process_state.h"
#include "bmp_writer.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "test_support.h"
#include "themes/themes.h"
#include "zip_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

// A PNG of one colour.
std::string SolidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    // Four bytes per pixel, RGBA. Each pixel gets the given colour with alpha 255.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    png_image image;
    // The libpng simplified API expects the png_image to be zeroed before use, with only the
    // version and the fields that describe the image set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call only measures the encoded size. The second call writes into a buffer of that
    // size. A row stride of 0 means rows packed at width times 4 bytes.
    png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    // The write call updates size to the bytes that were actually written, and the string is
    // trimmed to that length.
    out.resize(size);
    return out;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// The colour of the first pixel of a slot, as 0xRRGGBB.
uint32_t SlotColour(SlotSet set, const char* name) {
    const RgbaImage& image = SlotImage(set, name);
    // 0xFFFFFFFF cannot be produced by the 24-bit packing below, so an empty slot never matches a
    // real colour or the 0x090909 marker.
    if (image.Empty()) return 0xFFFFFFFFu;
    // Pixels are stored as RGBA, so bytes 0 to 2 are red, green and blue. For the marker, 9, 9 and
    // 9 pack to 0x090909.
    return (image.pixels[0] << 16) | (image.pixels[1] << 8) | image.pixels[2];
}

RgbaImage Solid(int side, uint8_t r, uint8_t g, uint8_t b) {
    RgbaImage image;
    image.width = image.height = side;
    // Every byte starts at 255. The loop then sets only red, green and blue, so alpha stays
    // opaque.
    image.pixels.assign(static_cast<size_t>(side) * side * 4, 255);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = r;
        image.pixels[i + 1] = g;
        image.pixels[i + 2] = b;
    }
    return image;
}

// Fills every slot of every set with a grey marker picture.
void MarkAllSlots() {
    // The 2 by 2 pictures of colour 9, 9, 9 are the marker that the tests compare with 0x090909.
    // The 2-pixel width also lets BuiltinImagesFillEverySlot see that a slot was replaced.
    for (SlotSet set : kAllSlotSets)
        for (const char* name : SlotNames(set))
            SetSlotImage(set, name, Solid(2, 9, 9, 9));
}

class Themes : public ::testing::Test {
  protected:
    // Each test starts from reset window-mode state, with the temporary folder as the program
    // folder, an empty gfx folder beside it, and every slot marked.
    void SetUp() override {
        ResetProcessState(StartMode::kWindow);
        gJob.programFolder = program.path;
        // program.path is joined straight to "gfx", so it ends in a separator, and Gfx builds
        // paths inside this folder.
        std::filesystem::create_directory(program.path + "gfx");
        MarkAllSlots();
    }
    std::string Gfx(const std::string& name) const { return program.path + "gfx/" + name; }
    TempFolder program;
};

// The blanks around " big.png " must be trimmed, "BIG.PNG" names a second entry that differs only
// in case, "bad.png" is not a picture, "absent" is not in any archive, and "new" is a base name
// that is combined with a pixel size.
const std::string kCfg = "[Theme]\r\nName=Sample Theme\r\n"
                         "[Buttons]\r\nConvert = big.png \r\n"
                         "[Icons]\r\nNew=new\r\nAdd=BIG.PNG\r\nHelp=bad.png\r\nWeb=absent\r\n";

} // namespace

TEST(ThemeConfig, ValueLookup) {
    const std::string text = "[theme]\r\nname= Dark\t\r\n"
                             "[Icons]\r\nAddMore=more.png\r\nAdd=add.png\r\nNew=a=b=c\r\n"
                             "Exit = \texit.png\t \r\nLast=unterminated";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Theme", "Name", "Dark"},     // section and key without regard to case, trimmed
        {"ICONS", "add", "more.png"},  // the key matches as a prefix: the first line wins
        {"Icons", "New", "a"},         // the value ends at the second "="
        {"Icons", "Exit", "exit.png"}, // blanks and tabs around the value
        {"Icons", "Last", ""},         // a key line must end with CR LF
        {"Icons", "Name", ""},         // not in this section
        {"Theme", "AddMore", ""},      // the section ends at the next "["
        {"Buttons", "Convert", ""},    // no such section
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThemeConfigValue(text, c.section, c.key), c.value) << c.section << "/" << c.key;
}

// UI sizes 0 to 4 map to 16, 24, 32, 48 and 64 pixels. Any other value, negative or too large,
// gives 16.
TEST(ThemeConfig, IconPixelSizes) {
    const std::pair<int, int> cases[] = {{0, 16}, {1, 24}, {2, 32}, {3, 48},
                                         {4, 64}, {5, 16}, {7, 16}, {-1, 16}};
    for (auto [uiSize, pixels] : cases)
        EXPECT_EQ(IconPixelSize(uiSize), pixels) << uiSize;
}

TEST_F(Themes, SlotsReplacedAndMissingSlotsKept) {
    // big.png and BIG.PNG are kept as separate entries with different colours. This tells a lookup
    // by exact name from one that ignores case.
    WriteZip(Gfx("sample.zip"), {{"theme.cfg", kCfg},
                                 {"big.png", SolidPng(20, 20, 0, 0, 255)},
                                 {"BIG.PNG", SolidPng(20, 20, 0, 255, 255)},
                                 {"new_16.png", SolidPng(16, 16, 255, 0, 0)},
                                 {"new_48.png", SolidPng(48, 48, 0, 255, 0)},
                                 {"new_32.png", SolidPng(32, 32, 255, 255, 0)},
                                 {"bad.png", "this is not a PNG picture"}});
    gSettings.uiTheme = "sample";
    // UI size 3 gives 48 pixels, so new_48.png is picked for the toolbar and new_32.png is left
    // unused.
    gSettings.uiSize = 3;
    LoadTheme(true, true, true);

    // The value " big.png " in kCfg was trimmed, so the blue picture is used.
    EXPECT_EQ(SlotColour(SlotSet::Buttons, "Convert"), 0x0000FFu);
    // "new" is a base name: 16 pixels for the menu, UI Size 3 gives 48 for the toolbar.
    EXPECT_EQ(SlotColour(SlotSet::MenuIcons, "New"), 0xFF0000u);
    EXPECT_EQ(SlotImage(SlotSet::MenuIcons, "New").width, 16);
    EXPECT_EQ(SlotColour(SlotSet::ToolbarIcons, "New"), 0x00FF00u);
    EXPECT_EQ(SlotImage(SlotSet::ToolbarIcons, "New").width, 48);
    // A value naming a PNG file is used for both sizes, by its exact stored name.
    EXPECT_EQ(SlotColour(SlotSet::MenuIcons, "Add"), 0x00FFFFu);
    EXPECT_EQ(SlotColour(SlotSet::ToolbarIcons, "Add"), 0x00FFFFu);
    // Not decodable, missing from the archive, or not named: the slot keeps its picture.
    for (SlotSet set : {SlotSet::MenuIcons, SlotSet::ToolbarIcons})
        for (const char* name : {"Help", "Web", "Exit", "About"})
            EXPECT_EQ(SlotColour(set, name), 0x090909u) << name;
    EXPECT_EQ(SlotColour(SlotSet::Buttons, "InFiles"), 0x090909u);
    // Loading a theme that exists leaves the setting as written.
    EXPECT_EQ(gSettings.uiTheme, "sample");
}

TEST_F(Themes, OnlyTheChosenSetsAreRefilled) {
    WriteZip(Gfx("sample.zip"), {{"theme.cfg", kCfg},
                                 {"big.png", SolidPng(20, 20, 0, 0, 255)},
                                 {"new_16.png", SolidPng(16, 16, 255, 0, 0)},
                                 {"new_32.png", SolidPng(32, 32, 255, 255, 0)}});
    gSettings.uiTheme = "sample";
    gSettings.uiSize = 2;
    // Only the third flag is set, so only the toolbar icons are refilled. UI size 2 picks
    // new_32.png, which is yellow.
    LoadTheme(false, false, true);
    EXPECT_EQ(SlotColour(SlotSet::ToolbarIcons, "New"), 0xFFFF00u);
    EXPECT_EQ(SlotColour(SlotSet::MenuIcons, "New"), 0x090909u);
    EXPECT_EQ(SlotColour(SlotSet::Buttons, "Convert"), 0x090909u);
}

TEST_F(Themes, DeletedThemeFallsBackToTheLastListed) {
    WriteZip(Gfx("alpha.zip"), {{"theme.cfg", "[Theme]\r\nName=Alpha\r\n[Icons]\r\nNew=n.png\r\n"},
                                {"n.png", SolidPng(16, 16, 1, 2, 3)}});
    WriteZip(Gfx("dark.zip"), {{"theme.cfg", "[Theme]\r\nName=Dark\r\n[Icons]\r\nNew=n.png\r\n"},
                               {"n.png", SolidPng(16, 16, 4, 5, 6)}});
    ListThemes();
    ASSERT_EQ(ThemeCatalogue().size(), 2u);
    // Catalogue keys are archive names without ".zip", and the values are the names from the
    // [Theme] section.
    EXPECT_EQ(ThemeCatalogue().at("dark"), "Dark");
    gSettings.uiTheme = "deleted";
    // "deleted" has no archive, so the last listed theme is loaded instead and written back to the
    // setting. In this test and in CatalogueAndDisplayNames the last listed name is the one that
    // sorts last.
    LoadTheme(true, true, true);
    EXPECT_EQ(gSettings.uiTheme, "dark");
    EXPECT_EQ(SlotColour(SlotSet::MenuIcons, "New"), 0x040506u);
}

TEST_F(Themes, MissingThemeWithoutCatalogueKeepsEverything) {
    ListThemes();
    EXPECT_TRUE(ThemeCatalogue().empty());
    gSettings.uiTheme = "deleted";
    // With nothing to fall back on, LoadTheme changes neither the setting nor any slot.
    LoadTheme(true, true, true);
    EXPECT_EQ(gSettings.uiTheme, "deleted");
    EXPECT_EQ(SlotColour(SlotSet::MenuIcons, "New"), 0x090909u);
}

TEST_F(Themes, CatalogueAndDisplayNames) {
    const std::string padding(300, ' ');
    WriteZip(Gfx("plain.zip"), {{"theme.cfg", "[Theme]\r\nName=Plain and Simple\r\n"}});
    WriteZip(Gfx("late.zip"), {{"theme.cfg", padding + "\r\n[Theme]\r\nName=Late\r\n"}});
    // The catalogue is meant to keep archives that cannot be read. Each of the three files made on
    // these lines tests that in a different way.
    WriteZip(Gfx("nocfg.zip"), {{"x.png", SolidPng(4, 4, 0, 0, 0)}});
    WriteFile(Gfx("broken.zip"), "PK\x03\x04 this is no archive");
    WriteFile(Gfx("empty.zip"), "");
    WriteFile(Gfx("notes.txt"), "not a theme");
    // A folder named like an archive is not listed, and neither is a file without a .zip name.
    std::filesystem::create_directory(Gfx("folder.zip"));
    ListThemes();
    const auto& catalogue = ThemeCatalogue();
    // The five entries are plain, late, nocfg, broken and empty.
    EXPECT_EQ(catalogue.size(), 5u);
    EXPECT_EQ(catalogue.count("folder"), 0u);
    EXPECT_EQ(catalogue.at("plain"), "Plain and Simple");
    EXPECT_EQ(catalogue.at("late"), "");  // [Theme] starts after the first 255 bytes
    EXPECT_EQ(catalogue.at("nocfg"), ""); // an archive without theme.cfg
    // An archive that cannot be read is listed under its own file name. A readable archive without
    // a usable name gets an empty display name instead.
    EXPECT_EQ(catalogue.at("broken"), "broken");
    EXPECT_EQ(catalogue.at("empty"), "empty");
    EXPECT_EQ(LastListedTheme(), "plain");

    // The late theme still loads normally.
    WriteZip(Gfx("late.zip"), {{"theme.cfg", padding + "\r\n[Icons]\r\nNew=n.png\r\n"},
                               {"n.png", SolidPng(16, 16, 7, 7, 7)}});
    gSettings.uiTheme = "late";
    // The second flag alone refills the menu icons. The [Icons] section after the 300-byte padding
    // is still read, so the 255-byte limit applies only to finding the display name.
    LoadTheme(false, true, false);
    EXPECT_EQ(SlotColour(SlotSet::MenuIcons, "New"), 0x070707u);
}

TEST_F(Themes, DamagedArchivesChangeNothing) {
    // A truncated archive, and an entry far larger than any picture.
    WriteZip(Gfx("whole.zip"), {{"theme.cfg", kCfg}, {"new_16.png", SolidPng(16, 16, 255, 0, 0)}});
    std::string bytes = ReadFile(Gfx("whole.zip"));
    // Cutting the archive in half removes the end of the zip. Loading must fail as a whole and
    // leave the marker in place.
    WriteFile(Gfx("cut.zip"), bytes.substr(0, bytes.size() / 2));
    gSettings.uiTheme = "cut";
    LoadTheme(true, true, true);
    EXPECT_EQ(SlotColour(SlotSet::MenuIcons, "New"), 0x090909u);

    // The entry is one byte over kMaxThemeEntrySize and is refused by its size alone, since its
    // bytes are not a PNG anyway.
    WriteZip(Gfx("huge.zip"), {{"theme.cfg", "[Icons]\r\nNew=huge.png\r\n"},
                               {"huge.png", std::string(kMaxThemeEntrySize + 1, '\0')}});
    gSettings.uiTheme = "huge";
    LoadTheme(true, true, true);
    EXPECT_EQ(SlotColour(SlotSet::MenuIcons, "New"), 0x090909u);
}

// A theme whose slots all name one picture larger than any icon: the picture is refused
// from its header, so every slot keeps its built-in picture; a picture at the limit is
// taken by every slot.
TEST_F(Themes, PicturesLargerThanTheLimitAreRefused) {
    const struct {
        int side;
        bool taken;
    } cases[] = {{kMaxThemePictureSide + 1, false}, {4096, false}, {kMaxThemePictureSide, true}};
    // UI size 2 gives 32-pixel built-in icons, which is the size LoadBuiltinImages is given for
    // the comparison below.
    gSettings.uiSize = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        // The menu and the toolbar share the names of the [Icons] section: 47 slots.
        std::string cfg = "[Theme]\r\nName=Large\r\n";
        // Only the Buttons and MenuIcons sections are written. Through the shared names, the
        // toolbar icons get large.png as well.
        for (SlotSet set : {SlotSet::Buttons, SlotSet::MenuIcons}) {
            cfg += std::string("[") + SlotSetSection(set) + "]\r\n";
            for (const char* name : SlotNames(set))
                cfg += std::string(name) + "=large.png\r\n";
        }
        WriteZip(Gfx("large.zip"),
                 {{"theme.cfg", cfg}, {"large.png", SolidPng(c.side, c.side, 1, 2, 3)}});
        // The built-in pictures are reloaded in every case, so each case starts from them and not
        // from the result of the case before.
        LoadBuiltinImages(IconPixelSize(gSettings.uiSize));
        std::vector<RgbaImage> builtin;
        for (SlotSet set : kAllSlotSets)
            for (const char* name : SlotNames(set))
                builtin.push_back(SlotImage(set, name));
        // 47 is the total of slots over every set, and builtin holds one picture per slot in the
        // same order as the loop below.
        ASSERT_EQ(builtin.size(), 47u);
        gSettings.uiTheme = "large";
        LoadTheme(true, true, true);
        size_t i = 0;
        for (SlotSet set : kAllSlotSets)
            for (const char* name : SlotNames(set)) {
                const RgbaImage& image = SlotImage(set, name);
                const RgbaImage& before = builtin[i++];
                // A picture that is taken replaces every slot at its own size. A refused one
                // leaves width, height and pixels exactly as they were.
                if (c.taken) {
                    EXPECT_EQ(image.width, c.side) << name;
                    EXPECT_EQ(SlotColour(set, name), 0x010203u) << name;
                } else {
                    EXPECT_EQ(image.width, before.width) << name;
                    EXPECT_EQ(image.height, before.height) << name;
                    EXPECT_TRUE(image.pixels == before.pixels) << name;
                }
            }
    }
}

TEST(Pictures, DecodersRefuseDamagedData) {
    RgbaImage image;
    const std::string png = SolidPng(8, 8, 10, 20, 30);
    ASSERT_TRUE(DecodePng(png, image));
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.pixels.size(), 8u * 8 * 4);
    // The cuts cover no data, part of the signature, part of the header, and everything but the
    // last 16 bytes. Each must fail.
    for (size_t cut : {size_t{0}, size_t{7}, size_t{30}, png.size() - 16}) {
        RgbaImage out = Solid(1, 1, 1, 1);
        EXPECT_FALSE(DecodePng(png.substr(0, cut), out)) << cut;
        // A failed decode leaves the output image as it was, still the 1-pixel picture it started
        // as.
        EXPECT_EQ(out.width, 1);
    }
    // Only the width is over kMaxPictureSide. One side too large is enough to refuse the picture.
    EXPECT_FALSE(DecodePng(SolidPng(kMaxPictureSide + 1, 1, 0, 0, 0), image));

    // A 2 x 2 bottom-up BMP: the first row in the file is the bottom row.
    RgbImage square{2, 2, std::vector<uint8_t>(2 * 2 * 3, 0)};
    square.At(0, 1)[2] = 10; // bottom-left pixel blue 10
    square.At(0, 0)[0] = 99; // top-left pixel red 99
    const std::string bmp = EncodeBmp(square, {});
    ASSERT_TRUE(DecodeBmp24(bmp, image));
    EXPECT_EQ(image.pixels[0], 99);
    // The output is top-down RGBA with rows of 2 times 4 bytes. 2 * 4 * 1 + 2 is 10, the blue byte
    // of the first pixel of row 1, the bottom-left pixel.
    EXPECT_EQ(image.pixels[2 * 4 * 1 + 2], 10);
    EXPECT_FALSE(DecodeBmp24(bmp.substr(0, bmp.size() - 1), image));
    // Offset 18 is the width field of the BMP info header. A huge width must be refused even
    // though the rest of the file is whole.
    EXPECT_FALSE(DecodeBmp24(PatchedBmp(bmp, 18, 0x7FFFFFFF), image));
}

TEST(Pictures, BuiltinImagesFillEverySlot) {
    MarkAllSlots();
    // Asked for 32 pixels, the toolbar icons come out at 32 while the menu icons stay at 16.
    LoadBuiltinImages(32);
    for (SlotSet set : kAllSlotSets)
        for (const char* name : SlotNames(set)) {
            const RgbaImage& image = SlotImage(set, name);
            ASSERT_FALSE(image.Empty()) << name;
            // A width of 2 would mean the marker was still there, so every slot must have been
            // replaced.
            EXPECT_NE(image.width, 2) << name;
            if (set == SlotSet::MenuIcons) {
                EXPECT_EQ(image.width, 16) << name;
            } else if (set == SlotSet::ToolbarIcons) {
                EXPECT_EQ(image.width, 32) << name;
            }
        }
    EXPECT_LE(SlotImage(SlotSet::Buttons, "Convert").width, 100);
    EXPECT_GE(SlotImage(SlotSet::Buttons, "Convert").width, 64);
    EXPECT_EQ(AboutBanner().width, 360);
    EXPECT_EQ(AboutBanner().height, 40);
    // An unknown slot name gives an empty image.
    EXPECT_TRUE(SlotImage(SlotSet::MenuIcons, "NoSuchSlot").Empty());
    // SetSlotImage returns false for a name that the set does not have. "New" is an icon name, not
    // a button.
    EXPECT_FALSE(SetSlotImage(SlotSet::Buttons, "New", Solid(2, 0, 0, 0)));
}

// This test runs against the real gfx folder beside the program, not a temporary one, so
// handdrawn.zip must be installed there.
TEST(Pictures, DefaultThemeBesideTheProgramCoversEverySlot) {
    ResetSettings(false);
    ResetJob();
    gJob.programFolder = FolderPart(BrelvixPath());
    ASSERT_TRUE(IsFile(gJob.programFolder + "gfx/handdrawn.zip"));
    EXPECT_EQ(ThemeDisplayName("handdrawn"), "Hand-drawn");
    // The smallest and largest UI sizes: the default theme must fill every slot at both.
    for (int uiSize : {0, 4}) {
        MarkAllSlots();
        gSettings.uiSize = uiSize;
        LoadTheme(true, true, true);
        EXPECT_EQ(gSettings.uiTheme, "handdrawn");
        for (SlotSet set : kAllSlotSets)
            for (const char* name : SlotNames(set)) {
                EXPECT_NE(SlotColour(set, name), 0x090909u) << name;
                if (set == SlotSet::ToolbarIcons) {
                    EXPECT_EQ(SlotImage(set, name).width, IconPixelSize(uiSize)) << name;
                }
            }
    }
}

TEST(ThemeFolders, InstalledLayoutIsFoundBesideTheProgram) {
    TempFolder prefix;
    std::filesystem::create_directories(prefix.File("bin"));
    ProcessStateGuard state(StartMode::kWindow);
    gJob.programFolder = prefix.File("bin/");
    // The checks below show the order: bin/gfx/ if it exists, otherwise the shared gfx folder one
    // level up if that exists, otherwise bin/gfx/ again.
    EXPECT_EQ(ThemeFolder(), prefix.File("bin/gfx/")); // neither exists: the folder beside
    std::filesystem::create_directories(prefix.File("share/brelvix/gfx"));
    // The path keeps the "bin/.." part as built and is not normalised.
    EXPECT_EQ(ThemeFolder(), prefix.File("bin/../share/brelvix/gfx/"));
    std::filesystem::create_directories(prefix.File("bin/gfx"));
    EXPECT_EQ(ThemeFolder(), prefix.File("bin/gfx/"));
}

// UI Theme names a theme only as a bare file name of the theme folder: a path that
// leads out of it, a name with a NUL byte, or an empty name stands for the default
// theme, even when the file it would reach exists.
TEST_F(Themes, ThemeNameIsABareFileName) {
    // A handdrawn.zip inside the temporary gfx folder stands in as the default theme, with colour
    // 1, 1, 1, so a fallback can be told from zz, with colour 2, 2, 2.
    WriteZip(Gfx("handdrawn.zip"),
             {{"theme.cfg", "[Icons]\r\nNew=n.png\r\n"}, {"n.png", SolidPng(16, 16, 1, 1, 1)}});
    WriteZip(Gfx("zz.zip"),
             {{"theme.cfg", "[Icons]\r\nNew=n.png\r\n"}, {"n.png", SolidPng(16, 16, 2, 2, 2)}});
    std::filesystem::create_directory(Gfx("sub"));
    // Both archives exist, one above the theme folder and one in a subfolder. They are written so
    // that a refused name cannot be explained by a missing file.
    for (const std::string& reachable : {program.path + "outside.zip", Gfx("sub/inner.zip")})
        WriteZip(reachable,
                 {{"theme.cfg", "[Icons]\r\nNew=n.png\r\n"}, {"n.png", SolidPng(16, 16, 3, 3, 3)}});
    // zz is listed and sorts after handdrawn, yet refused names go to handdrawn. A missing bare
    // name in DeletedThemeFallsBackToTheLastListed goes to the last listed theme instead.
    ListThemes();
    const struct {
        std::string name;
        std::string theme;
        uint32_t colour;
    } cases[] = {
        {"zz", "zz", 0x020202u},
        {"../outside", "handdrawn", 0x010101u},
        {"sub/inner", "handdrawn", 0x010101u},
        {std::string("zz.zip\0tail", 11), "handdrawn", 0x010101u},
        {std::string("zz\0", 3), "handdrawn", 0x010101u},
        {"", "handdrawn", 0x010101u},
        {"..", "handdrawn", 0x010101u},
    };
    for (const auto& c : cases) {
        MarkAllSlots();
        gSettings.uiTheme = c.name;
        LoadTheme(true, true, true);
        EXPECT_EQ(gSettings.uiTheme, c.theme) << c.name;
        EXPECT_EQ(SlotColour(SlotSet::MenuIcons, "New"), c.colour) << c.name;
        // Any name that IsBareThemeName accepts must load as itself, so that check and LoadTheme
        // cannot disagree.
        EXPECT_FALSE(IsBareThemeName(c.name) && c.theme != c.name) << c.name;
    }
    // A name that is not in the catalogue is given back as its own display name, path separators
    // and all.
    EXPECT_EQ(ThemeDisplayName("../outside"), "../outside");
}
