// The option table: every option of the program, described once.
//
// Each row gives the settings-file group and key, the field of ConversionSettings,
// its type, its default, its flags, the format it belongs to (options of a format
// are written to the settings file only while that format is active), the keyword
// list by which the listing names its values, and its command-line option.
//
// Reset, load, save, option parsing, the debug listing and the Preferences dialog
// all walk this table.
#pragma once

#include "settings/keywords.h"

#include <cstdint>
#include <string>

// The storage type of a row's field. Every Switch option in the table lands on a Bool8 row, and
// imageGamma is the one Float32 row. The two Date rows, updateDate and customTimestamp, both take
// the current date as their default. Colour rows keep their defaults as six-character text such as
// "000000" and take their command-line value as Text.
enum class FieldType { Bool8, Int8, Int32, Float32, String, Colour, Date };

// How a default is obtained when it is not a plain constant.
enum class DefaultRule {
    // The row's own def.number or def.text is the default, as in width {.number = 510} or uiTheme
    // {.text = "handdrawn"}. OptionDefault starts in this state, so a row that sets only a number
    // or a text stays Plain.
    Plain,   // the number or text of the row
    // Chosen by both Date rows, updateDate and customTimestamp, so their defaults depend on when
    // the reset happens.
    Now,     // the current local date value
    // Only the x row uses it, and that row leaves def.number at 0, so both the centring and the
    // fallback of 100 come from the rule and not from the row.
    CentreX, // centred on the desktop; 100 when loaded from a file without it
    // Used by the y row as the vertical partner of CentreX; like x, the row gives no number of its
    // own.
    CentreY,
    // Only keepAspectRatio uses it, so its default depends on how the program started. Its
    // --keep-aspect-ratio switch stores switchValue 1 over either default.
    ByMode,       // 1 in window mode, 0 in command-line mode
    // inputFormat uses it. That row also carries kKeepTrailingSpaces, so a value loaded from the
    // file keeps its end.
    FirstInput,   // first entry of the active input format list
    // outputFormat uses it. It shares the key "Format" with inputFormat, and the two rows differ
    // only by group, Output against Input.
    FirstOutput,  // first entry of the active output format list
    // Only the watermark text row uses it. Giving --wm-text replaces that default and also stores
    // 1 into doWatermark through the row's alsoField.
    Notice,       // the product's notice line
    // Only cfg uses it, and that row also sets number = 17, the same figure this rule names for a
    // reset. A settings file without CFG therefore yields 0, below the 17 that a fresh reset
    // gives.
    LayoutVersion // 17 when reset, 0 when a file lacks it
};

// A row's default: a number, a text, and the rule that says how to read them. Rows fill only the
// members they need, e.g. fontSize {.number = 14}, font {.text = "Arial"} or updateDate {.rule =
// DefaultRule::Now}. cfg is the one row that gives both a rule and a number.
struct OptionDefault {
    // Holds the default for Bool8, Int8, Int32 and Float32 rows. It is a double, so imageGamma's
    // 1.0 and whole-number defaults such as 510 or 255 all fit in one member.
    double number = 0;
    // Holds the default for String and Colour rows. It points at a string literal in the table,
    // which has static storage, so no row owns or frees it. fonts puts three comma-separated names
    // here, and fontColors and backColors put nine comma-separated colours.
    const char* text = "";
    // Plain unless a row names another rule; under Plain the number or text above is the whole
    // default.
    DefaultRule rule = DefaultRule::Plain;
};

// Row flags.
enum : unsigned {
    // Bit 0 of a row's flags. The enum is unscoped with unsigned as its base, so further flags can
    // be ORed with it and tested with & without casts. Six rows carry it, all of them String rows:
    // language, uiTheme, inputFormat, outputFormat, recentOutFolders and recentFiles.
    kKeepTrailingSpaces = 1u << 0, // string read from the settings file without trimming its end
};

// How the command line fills a row. In the table, Switch appears only on Bool8 rows and Float only
// on --gamma. Text is used on String and Colour rows, and Keyword on Int8 and Int32 rows that have
// a keyword list. Int is used on Int32 rows and on the Date row customTimestamp. None is the
// CliOption default and marks a row with no option.
enum class CliKind { None, Int, Float, Keyword, Text, Switch };

// An opaque declaration with int as its base, which lets the type be named before its enumerators
// exist. The enumerators are made from the option table further down, so an expansion of the rows
// that uses BRELVIX_FIELD_NUMBER compiles only after that full definition.
enum class FieldId : int;

// One row's command-line option. A Keyword option reads its value through list, and a Switch
// stores switchValue. Any kind may also store alsoValue into the row named by alsoField. For
// example, --width N stores N into imageWidth and 1 into doImageResize.
struct CliOption {
    // Rows without .cli leave this nullptr and kind None; doFrame, doWatermark, textScale and
    // imageScale are such rows. doFrame and doWatermark are reached on the command line only
    // through the alsoField of other options, such as --fr-solid-left or --wm-image.
    const char* name = nullptr; // long option name, lower case ("--width")
    // Every row of kind Keyword in the table also sets list, and no row of another kind does.
    CliKind kind = CliKind::None;
    // May differ from the row's showList, which names the value in the listing. The five
    // compression rows (BMP, EXR, PNG, TGA, TIFF) parse with kw::compression but list with a
    // format-specific list such as kw::rleCompression. Every other Keyword row uses the same list
    // for both.
    const KeywordList* list = nullptr; // keyword list of a Keyword option
    // Only --no-subfolders changes this, to 0, so that switch clears keepSubfolders, whose default
    // is 1. Every other switch stores 1.
    int switchValue = 1;               // value a Switch stores
    // An int rather than a FieldId, filled by BRELVIX_FIELD_NUMBER; -1 means none. For example,
    // --brightness, --contrast, --gamma and --invert all name doImageColorCorrection, so any one
    // of them stores 1 there besides setting its own field.
    int alsoField = -1;                // FieldId of a second field the option sets
    // Left at 1 by every row except --wm-image, which stores 2 into doWatermark while --wm-text
    // stores 1 into the same field.
    int alsoValue = 1;                 // value stored into that field
    // Only solidOpacity sets it, to "--wm-solid-opacity", while its command-line name is
    // "--fr-solid-opacity"; a profile file names that option by the former.
    const char* profileName = nullptr; // key in profile files, when it differs from name
};

// The number of a field, for the members that name another row's field.
#define BRELVIX_FIELD_NUMBER(id) static_cast<int>(FieldId::id)

// How the debug listing shows a row. A row is listed when it has a label, or when it
// belongs to a format (then under its key, or its label when it has one), and only
// while its condition holds; a joined row adds its value to the line before, after
// its separator, and is listed with that line.
inline constexpr int kWhenSet = -1; // the condition field holds any value but 0
// One row's place in the debug listing. whenField and whenValue form the condition, and join marks
// a row that continues the line before. BRELVIX_SHOW_IF and BRELVIX_SHOW_IF_IS build the common
// cases. Rows that share a label, such as the two "Watermark position" rows, test doWatermark
// against kw::WatermarkType::Text and kw::WatermarkType::Image respectively.
struct Listing {
    // When null, a row without a format is not listed at all, as for cfg or width. A format row
    // with a label, such as jpgChroma, is listed as "JPG Chroma Subsampling" instead of under its
    // key "JPG Chroma".
    const char* label = nullptr;
    // Holds a BRELVIX_FIELD_NUMBER value such as doImageResize's. Joined rows leave it at -1 and
    // show with the line they join.
    int whenField = -1; // FieldId of the condition, or -1 for always
    // kWhenSet asks only for a non-zero value; any other number names the value the field must
    // hold. For example, the solid frame rows appear only while doFrame holds
    // kw::FrameType::Solid, and customTimestamp only while fileTimestamp holds
    // kw::Timestamp::Custom. Joined rows set 0 here but keep whenField at -1.
    int whenValue = kWhenSet;
    // The separator between the joined line's value and this row's value. " " after a width or
    // height puts the unit keyword after the number. "/" joins the offsets, so the default text
    // offsets 10 and 10 show as 10/10 under "Watermark offset (x/y)".
    const char* join = nullptr;
};
// Sets a label and a condition field and keeps whenValue at kWhenSet, so "Width", for example, is
// listed whenever doImageResize is non-zero. The outer parentheses keep the commas of the
// expansion inside one macro argument when the row is handed on to further macros.
#define BRELVIX_SHOW_IF(text, id) (Listing{.label = text, .whenField = BRELVIX_FIELD_NUMBER(id)})
// Like BRELVIX_SHOW_IF but with a required value. The static_cast lets a scoped enumerator such as
// kw::FrameType::Solid fill the int member, which brace initialization would otherwise refuse as
// it allows no implicit conversion from a scoped enum.
#define BRELVIX_SHOW_IF_IS(text, id, value)                                                        \
    (Listing{.label = text,                                                                        \
             .whenField = BRELVIX_FIELD_NUMBER(id),                                                \
             .whenValue = static_cast<int>(value)})

// The values an option may take.
enum class RangeUse {
    // The ValueRange default, so a row whose range names no use has no limit recorded.
    None,
    // Used by imageRotation, textRotation and watermarkImageRotation (0..360), imageThreshold
    // (0..255), the four opacities (1..255), textScale and imageScale (1..200), and
    // outFoldersNumber (1..50). The word "also" under Checked marks the command-line check as
    // going beyond this dialog limit.
    Dialog,  // the Preferences fields keep the value within lo..hi
    // Used by jpgQuality (1..100), imageBrightness and imageContrast (-100..100), imageGamma
    // (0.01..9.99) and threads (0..1024). For example, --jpg-quality 101 and --threads 2000 are
    // refused, and so is --threads abc, because it is no number.
    Checked, // the command-line run also refuses a value outside lo..hi, and a
             // whole-number option's value that is no number
    NotZero, // the command-line run refuses 0; no bounds
};
// The bounds and use of a row's values. Both bounds start at 0, so {.hi = 360} means 0..360 and
// threads' {.hi = 1024} means 0..1024. The NotZero rows, imageWidth and imageHeight, leave both
// bounds at 0 since that use has none; --width 0 is refused there.
struct ValueRange {
    // A double, so fractional bounds such as imageGamma's 0.01 fit. The brightness and contrast
    // rows set -100, the only negative bound in the table.
    double lo = 0;
    // Rows that give only .use, such as the NotZero ones, keep this at 0 along with lo.
    double hi = 0;
    RangeUse use = RangeUse::None;
};

// The line of an option in the help: its section, its place there and its text.
enum class HelpSection { None, Options, Advanced, Other };
// One option's help line. Option rows and run options share the numbering within a section. The
// option table fills Advanced orders 1 to 10 and --profile takes 11. Options holds -h, -i, -o and
// -c as 1 to 4, and Other holds -q, -d, -p and -v as 1 to 4. The order value, not the row's
// position, places a line, so filenameMask comes late in the table but is third in Advanced.
struct HelpLine {
    // None, the default, means no help line. The Window rows and the option rows without .help,
    // such as --rotation, have none.
    HelpSection section = HelpSection::None;
    // Ranks lines inside their section; within each section, the numbers in the shown rows are all
    // distinct.
    int order = 0;
    // HelpLine{} leaves this nullptr together with section None; every row that names a section
    // also gives a text.
    const char* text = nullptr;
};

// X(field, type, the other members of OptionDef as designated initializers)
#define BRELVIX_OPTION_TABLE(X)                                                                    \
    X(cfg, Int32, .group = "General", .key = "CFG",                                                \
      .def = {.number = 17, .rule = DefaultRule::LayoutVersion})                                   \
    X(language, String, .group = "General", .key = "Language", .def = {.text = "en"},              \
      .flags = kKeepTrailingSpaces)                                                                \
    X(updateRange, Int32, .group = "General", .key = "Update Range", .def = {.number = 2})         \
    X(updateDate, Date, .group = "General", .key = "Update Date",                                  \
      .def = {.rule = DefaultRule::Now})                                                           \
    X(saveWindowPosition, Bool8, .group = "General", .key = "Save Window Position",                \
      .def = {.number = 1})                                                                        \
    X(isMaximized, Bool8, .group = "Window", .key = "IsMaximized")                                 \
    X(x, Int32, .group = "Window", .key = "X", .def = {.rule = DefaultRule::CentreX})              \
    X(y, Int32, .group = "Window", .key = "Y", .def = {.rule = DefaultRule::CentreY})              \
    X(width, Int32, .group = "Window", .key = "Width", .def = {.number = 510})                     \
    X(height, Int32, .group = "Window", .key = "Height", .def = {.number = 260})                   \
    X(uiTheme, String, .group = "Interface", .key = "UI Theme", .def = {.text = "handdrawn"},      \
      .flags = kKeepTrailingSpaces)                                                                \
    X(uiSize, Int32, .group = "Interface", .key = "UI Size", .def = {.number = 2})                 \
    X(inputFormat, String, .group = "Input", .key = "Format",                                      \
      .def = {.rule = DefaultRule::FirstInput}, .flags = kKeepTrailingSpaces)                      \
    X(ddsLoadAs, Int32, .group = "Input", .key = "DDS Load As", .format = "dds",                   \
      .showList = &kw::loadAs,                                                                     \
      .cli = {.name = "--dds-load-as", .kind = CliKind::Keyword, .list = &kw::loadAs})             \
    X(gifFrameLoading, Int32, .group = "Input", .key = "GIF Frame Loading", .format = "gif",       \
      .showList = &kw::frames,                                                                     \
      .cli = {.name = "--gif-frame-loading", .kind = CliKind::Keyword, .list = &kw::frames})       \
    X(icoFrameLoading, Int32, .group = "Input", .key = "ICO Frame Loading", .format = "ico",       \
      .showList = &kw::frames,                                                                     \
      .cli = {.name = "--ico-frame-loading", .kind = CliKind::Keyword, .list = &kw::frames})       \
    X(tiffFrameLoading, Int32, .group = "Input", .key = "TIFF Frame Loading", .format = "tiff",    \
      .showList = &kw::frames,                                                                     \
      .cli = {.name = "--tiff-frame-loading", .kind = CliKind::Keyword, .list = &kw::frames})      \
    X(rawLoadAs, Int32, .group = "Input", .key = "RAW Load As", .format = "raw",                   \
      .showList = &kw::rawBits,                                                                    \
      .cli = {.name = "--raw-load-as", .kind = CliKind::Keyword, .list = &kw::rawBits})            \
    X(rawHeaderSize, Int32, .group = "Input", .key = "RAW Header Size", .format = "raw",           \
      .cli = {.name = "--raw-header-size", .kind = CliKind::Int})                                  \
    X(rawImageWidth, Int32, .group = "Input", .key = "RAW Image Width", .format = "raw",           \
      .cli = {.name = "--raw-width", .kind = CliKind::Int})                                        \
    X(rawImageHeight, Int32, .group = "Input", .key = "RAW Image Height", .format = "raw",         \
      .cli = {.name = "--raw-height", .kind = CliKind::Int})                                       \
    X(rawToneMapping, Int32, .group = "Input", .key = "RAW Tone Mapping", .def = {.number = 2},    \
      .format = "raw", .showList = &kw::tone,                                                      \
      .cli = {.name = "--raw-tone-mapping", .kind = CliKind::Keyword, .list = &kw::tone})          \
    X(outputFormat, String, .group = "Output", .key = "Format",                                    \
      .def = {.rule = DefaultRule::FirstOutput}, .flags = kKeepTrailingSpaces)                     \
    X(bmpBpp, Int32, .group = "Output", .key = "BMP BPP", .format = "bmp",                         \
      .cli = {.name = "--bmp-bpp", .kind = CliKind::Int})                                          \
    X(bmpCompression, Int32, .group = "Output", .key = "BMP Compression", .format = "bmp",         \
      .showList = &kw::rleCompression,                                                             \
      .cli = {.name = "--bmp-compression", .kind = CliKind::Keyword, .list = &kw::compression})    \
    X(bmpColorTable, Int32, .group = "Output", .key = "BMP Color Table", .format = "bmp",          \
      .showList = &kw::colorTable,                                                                 \
      .cli = {.name = "--bmp-color-table", .kind = CliKind::Keyword, .list = &kw::colorTable})     \
    X(ddsBpp, Int32, .group = "Output", .key = "DDS BPP", .format = "dds",                         \
      .cli = {.name = "--dds-bpp", .kind = CliKind::Int})                                          \
    X(exrBpp, Int32, .group = "Output", .key = "EXR BPP", .format = "exr",                         \
      .cli = {.name = "--exr-bpp", .kind = CliKind::Int})                                          \
    X(exrCompression, Int32, .group = "Output", .key = "EXR Compression", .format = "exr",         \
      .showList = &kw::exrCompression,                                                             \
      .cli = {.name = "--exr-compression", .kind = CliKind::Keyword, .list = &kw::compression})    \
    X(gifBpp, Int32, .group = "Output", .key = "GIF BPP", .format = "gif",                         \
      .cli = {.name = "--gif-bpp", .kind = CliKind::Int})                                          \
    X(hdrBpp, Int32, .group = "Output", .key = "HDR BPP", .format = "hdr",                         \
      .cli = {.name = "--hdr-bpp", .kind = CliKind::Int})                                          \
    X(icoBpp, Int32, .group = "Output", .key = "ICO BPP", .format = "ico",                         \
      .cli = {.name = "--ico-bpp", .kind = CliKind::Int})                                          \
    X(j2kBpp, Int32, .group = "Output", .key = "J2K BPP", .format = "j2k",                         \
      .cli = {.name = "--j2k-bpp", .kind = CliKind::Int})                                          \
    X(jngBpp, Int32, .group = "Output", .key = "JNG BPP", .format = "jng",                         \
      .cli = {.name = "--jng-bpp", .kind = CliKind::Int})                                          \
    X(jp2Bpp, Int32, .group = "Output", .key = "JP2 BPP", .format = "jp2",                         \
      .cli = {.name = "--jp2-bpp", .kind = CliKind::Int})                                          \
    X(jpgBpp, Int32, .group = "Output", .key = "JPG BPP", .format = "jpg",                         \
      .cli = {.name = "--jpg-bpp", .kind = CliKind::Int})                                          \
    X(jpgQuality, Int32, .group = "Output", .key = "JPG Quality", .def = {.number = 95},           \
      .format = "jpg", .cli = {.name = "--jpg-quality", .kind = CliKind::Int},                     \
      .range = {.lo = 1, .hi = 100, .use = RangeUse::Checked})                                     \
    X(jpgChroma, Int32, .group = "Output", .key = "JPG Chroma", .format = "jpg",                   \
      .showList = &kw::chroma,                                                                     \
      .cli = {.name = "--jpg-chroma", .kind = CliKind::Keyword, .list = &kw::chroma},              \
      .listing = {.label = "JPG Chroma Subsampling"})                                              \
    X(jpgSaveAs, Int32, .group = "Output", .key = "JPG Save As", .format = "jpg",                  \
      .showList = &kw::jpegSave,                                                                   \
      .cli = {.name = "--jpg-save-as", .kind = CliKind::Keyword, .list = &kw::jpegSave})           \
    X(jxrBpp, Int32, .group = "Output", .key = "JXR BPP", .format = "jxr",                         \
      .cli = {.name = "--jxr-bpp", .kind = CliKind::Int})                                          \
    X(pbmBpp, Int32, .group = "Output", .key = "PBM BPP", .format = "pbm",                         \
      .cli = {.name = "--pbm-bpp", .kind = CliKind::Int})                                          \
    X(pcxBpp, Int32, .group = "Output", .key = "PCX BPP", .format = "pcx",                         \
      .cli = {.name = "--pcx-bpp", .kind = CliKind::Int})                                          \
    X(pfmBpp, Int32, .group = "Output", .key = "PFM BPP", .format = "pfm",                         \
      .cli = {.name = "--pfm-bpp", .kind = CliKind::Int})                                          \
    X(pgmBpp, Int32, .group = "Output", .key = "PGM BPP", .format = "pgm",                         \
      .cli = {.name = "--pgm-bpp", .kind = CliKind::Int})                                          \
    X(pngBpp, Int32, .group = "Output", .key = "PNG BPP", .format = "png",                         \
      .cli = {.name = "--png-bpp", .kind = CliKind::Int})                                          \
    X(pngCompression, Int32, .group = "Output", .key = "PNG Compression", .format = "png",         \
      .showList = &kw::pngCompression,                                                             \
      .cli = {.name = "--png-compression", .kind = CliKind::Keyword, .list = &kw::compression})    \
    X(pngInterlaced, Bool8, .group = "Output", .key = "PNG Interlaced", .format = "png",           \
      .cli = {.name = "--png-interlaced", .kind = CliKind::Switch})                                \
    X(ppmBpp, Int32, .group = "Output", .key = "PPM BPP", .format = "ppm",                         \
      .cli = {.name = "--ppm-bpp", .kind = CliKind::Int})                                          \
    X(psdBpp, Int32, .group = "Output", .key = "PSD BPP", .format = "psd",                         \
      .cli = {.name = "--psd-bpp", .kind = CliKind::Int})                                          \
    X(tgaBpp, Int32, .group = "Output", .key = "TGA BPP", .format = "tga",                         \
      .cli = {.name = "--tga-bpp", .kind = CliKind::Int})                                          \
    X(tgaCompression, Int32, .group = "Output", .key = "TGA Compression", .format = "tga",         \
      .showList = &kw::rleCompression,                                                             \
      .cli = {.name = "--tga-compression", .kind = CliKind::Keyword, .list = &kw::compression})    \
    X(tiffBpp, Int32, .group = "Output", .key = "TIFF BPP", .format = "tiff",                      \
      .cli = {.name = "--tiff-bpp", .kind = CliKind::Int})                                         \
    X(tiffCompression, Int32, .group = "Output", .key = "TIFF Compression", .format = "tiff",      \
      .showList = &kw::tiffCompression,                                                            \
      .cli = {.name = "--tiff-compression", .kind = CliKind::Keyword, .list = &kw::compression})   \
    X(tiffColorModel, Int32, .group = "Output", .key = "TIFF Color Model", .format = "tiff",       \
      .showList = &kw::colorModel,                                                                 \
      .cli = {.name = "--tiff-color-model", .kind = CliKind::Keyword, .list = &kw::colorModel})    \
    X(wbmpBpp, Int32, .group = "Output", .key = "WBMP BPP", .format = "wbmp",                      \
      .cli = {.name = "--wbmp-bpp", .kind = CliKind::Int})                                         \
    X(webpBpp, Int32, .group = "Output", .key = "WEBP BPP", .format = "webp",                      \
      .cli = {.name = "--webp-bpp", .kind = CliKind::Int})                                         \
    X(xpmBpp, Int32, .group = "Output", .key = "XPM BPP", .format = "xpm",                         \
      .cli = {.name = "--xpm-bpp", .kind = CliKind::Int})                                          \
    X(doImageRotation, Bool8, .group = "Transform", .key = "Do Image Rotation")                    \
    X(imageRotationType, Int8, .group = "Transform", .key = "Image Rotation Type",                 \
      .showList = &kw::rotationType,                                                               \
      .cli = {.name = "--rotation-type", .kind = CliKind::Keyword, .list = &kw::rotationType},     \
      .listing = BRELVIX_SHOW_IF("Image Rotation Type", doImageRotation))                          \
    X(imageRotation, Int32, .group = "Transform", .key = "Image Rotation",                         \
      .cli = {.name = "--rotation",                                                                \
              .kind = CliKind::Int,                                                                \
              .alsoField = BRELVIX_FIELD_NUMBER(doImageRotation)},                                 \
      .listing = BRELVIX_SHOW_IF("Image Rotation", doImageRotation),                               \
      .range = {.hi = 360, .use = RangeUse::Dialog})                                               \
    X(imageRotationBackColor, Colour, .group = "Transform", .key = "Image Rotation Back Color",    \
      .def = {.text = "000000"}, .cli = {.name = "--rotation-back-color", .kind = CliKind::Text},  \
      .listing = BRELVIX_SHOW_IF("Image Rotation Back Color", doImageRotation))                    \
    X(doImageResize, Bool8, .group = "Transform", .key = "Do Image Resize")                        \
    X(imageWidth, Int32, .group = "Transform", .key = "Image Width",                               \
      .cli = {.name = "--width",                                                                   \
              .kind = CliKind::Int,                                                                \
              .alsoField = BRELVIX_FIELD_NUMBER(doImageResize)},                                   \
      .listing = BRELVIX_SHOW_IF("Width", doImageResize), .range = {.use = RangeUse::NotZero},     \
      .help = {.section = HelpSection::Advanced, .order = 1, .text = "Set output image width"})    \
    X(imageWidthUnit, Int8, .group = "Transform", .key = "Image Width Unit",                       \
      .showList = &kw::unit,                                                                       \
      .cli = {.name = "--width-unit", .kind = CliKind::Keyword, .list = &kw::unit},                \
      .listing = {.whenValue = 0, .join = " "})                                                    \
    X(imageHeight, Int32, .group = "Transform", .key = "Image Height",                             \
      .cli = {.name = "--height",                                                                  \
              .kind = CliKind::Int,                                                                \
              .alsoField = BRELVIX_FIELD_NUMBER(doImageResize)},                                   \
      .listing = BRELVIX_SHOW_IF("Height", doImageResize), .range = {.use = RangeUse::NotZero},    \
      .help = {.section = HelpSection::Advanced, .order = 2, .text = "Set output image height"})   \
    X(imageHeightUnit, Int8, .group = "Transform", .key = "Image Height Unit",                     \
      .showList = &kw::unit,                                                                       \
      .cli = {.name = "--height-unit", .kind = CliKind::Keyword, .list = &kw::unit},               \
      .listing = {.whenValue = 0, .join = " "})                                                    \
    X(keepAspectRatio, Bool8, .group = "Transform", .key = "Keep Aspect Ratio",                    \
      .def = {.rule = DefaultRule::ByMode},                                                        \
      .cli = {.name = "--keep-aspect-ratio", .kind = CliKind::Switch},                             \
      .listing = BRELVIX_SHOW_IF("Keep Aspect Ratio", doImageResize))                              \
    X(imageResizeType, Int8, .group = "Transform", .key = "Image Resize Type",                     \
      .showList = &kw::resizeType,                                                                 \
      .cli = {.name = "--resize-type", .kind = CliKind::Keyword, .list = &kw::resizeType},         \
      .listing = BRELVIX_SHOW_IF("Image Resize Type", doImageResize))                              \
    X(imageResizeAlgorithm, Int8, .group = "Transform", .key = "Image Resize Algorithm",           \
      .def = {.number = 3}, .showList = &kw::resizeAlgorithm,                                      \
      .cli = {.name = "--resize-algorithm",                                                        \
              .kind = CliKind::Keyword,                                                            \
              .list = &kw::resizeAlgorithm},                                                       \
      .listing = BRELVIX_SHOW_IF("Image Resize Algorithm", doImageResize))                         \
    X(doImageFlipHorizontal, Bool8, .group = "Transform", .key = "Do Image Flip Horizontal",       \
      .cli = {.name = "--flip-horizontal", .kind = CliKind::Switch},                               \
      .listing = {.label = "Flip Horizontal"},                                                     \
      .help = {                                                                                    \
          .section = HelpSection::Advanced, .order = 4, .text = "Flip output image horizontally"}) \
    X(doImageFlipVertical, Bool8, .group = "Transform", .key = "Do Image Flip Vertical",           \
      .cli = {.name = "--flip-vertical", .kind = CliKind::Switch},                                 \
      .listing = {.label = "Flip Vertical"},                                                       \
      .help = {                                                                                    \
          .section = HelpSection::Advanced, .order = 5, .text = "Flip output image vertically"})   \
    X(doImageColorCorrection, Bool8, .group = "Adjustment", .key = "Do Image Color Correction")    \
    X(imageBrightness, Int32, .group = "Adjustment", .key = "Image Brightness",                    \
      .cli = {.name = "--brightness",                                                              \
              .kind = CliKind::Int,                                                                \
              .alsoField = BRELVIX_FIELD_NUMBER(doImageColorCorrection)},                          \
      .listing = BRELVIX_SHOW_IF("Brightness", doImageColorCorrection),                            \
      .range = {.lo = -100, .hi = 100, .use = RangeUse::Checked},                                  \
      .help = {                                                                                    \
          .section = HelpSection::Advanced, .order = 6, .text = "Set output image brightness"})    \
    X(imageContrast, Int32, .group = "Adjustment", .key = "Image Contrast",                        \
      .cli = {.name = "--contrast",                                                                \
              .kind = CliKind::Int,                                                                \
              .alsoField = BRELVIX_FIELD_NUMBER(doImageColorCorrection)},                          \
      .listing = BRELVIX_SHOW_IF("Contrast", doImageColorCorrection),                              \
      .range = {.lo = -100, .hi = 100, .use = RangeUse::Checked},                                  \
      .help = {.section = HelpSection::Advanced, .order = 7, .text = "Set output image contrast"}) \
    X(imageGamma, Float32, .group = "Adjustment", .key = "Image Gamma", .def = {.number = 1.0},    \
      .cli = {.name = "--gamma",                                                                   \
              .kind = CliKind::Float,                                                              \
              .alsoField = BRELVIX_FIELD_NUMBER(doImageColorCorrection)},                          \
      .listing = BRELVIX_SHOW_IF("Gamma", doImageColorCorrection),                                 \
      .range = {.lo = 0.01, .hi = 9.99, .use = RangeUse::Checked},                                 \
      .help = {.section = HelpSection::Advanced, .order = 8, .text = "Set output image gamma"})    \
    X(imageInvert, Bool8, .group = "Adjustment", .key = "Image Invert",                            \
      .cli = {.name = "--invert",                                                                  \
              .kind = CliKind::Switch,                                                             \
              .alsoField = BRELVIX_FIELD_NUMBER(doImageColorCorrection)},                          \
      .listing = BRELVIX_SHOW_IF("Invert", doImageColorCorrection),                                \
      .help = {.section = HelpSection::Advanced, .order = 9, .text = "Invert output image"})       \
    X(doImageGreyscale, Bool8, .group = "Adjustment", .key = "Do Image Greyscale",                 \
      .cli = {.name = "--greyscale", .kind = CliKind::Switch}, .listing = {.label = "Greyscale"},  \
      .help = {.section = HelpSection::Advanced, .order = 10, .text = "Greyscale output image"})   \
    X(doImageThreshold, Bool8, .group = "Adjustment", .key = "Do Image Threshold")                 \
    X(imageThreshold, Int32, .group = "Adjustment", .key = "Image Threshold",                      \
      .cli = {.name = "--threshold",                                                               \
              .kind = CliKind::Int,                                                                \
              .alsoField = BRELVIX_FIELD_NUMBER(doImageThreshold)},                                \
      .listing = BRELVIX_SHOW_IF("Image Threshold", doImageThreshold),                             \
      .range = {.hi = 255, .use = RangeUse::Dialog})                                               \
    X(doFrame, Int8, .group = "Frame", .key = "Do Frame", .showList = &kw::frameType,              \
      .listing = {.label = "Frame"})                                                               \
    X(solidLeft, Int32, .group = "Frame", .key = "Solid Left",                                     \
      .cli = {.name = "--fr-solid-left",                                                           \
              .kind = CliKind::Int,                                                                \
              .alsoField = BRELVIX_FIELD_NUMBER(doFrame)},                                         \
      .listing = BRELVIX_SHOW_IF_IS("Frame left", doFrame, kw::FrameType::Solid))                  \
    X(solidRight, Int32, .group = "Frame", .key = "Solid Right",                                   \
      .cli = {.name = "--fr-solid-right",                                                          \
              .kind = CliKind::Int,                                                                \
              .alsoField = BRELVIX_FIELD_NUMBER(doFrame)},                                         \
      .listing = BRELVIX_SHOW_IF_IS("Frame right", doFrame, kw::FrameType::Solid))                 \
    X(solidTop, Int32, .group = "Frame", .key = "Solid Top",                                       \
      .cli = {.name = "--fr-solid-top",                                                            \
              .kind = CliKind::Int,                                                                \
              .alsoField = BRELVIX_FIELD_NUMBER(doFrame)},                                         \
      .listing = BRELVIX_SHOW_IF_IS("Frame top", doFrame, kw::FrameType::Solid))                   \
    X(solidBottom, Int32, .group = "Frame", .key = "Solid Bottom",                                 \
      .cli = {.name = "--fr-solid-bottom",                                                         \
              .kind = CliKind::Int,                                                                \
              .alsoField = BRELVIX_FIELD_NUMBER(doFrame)},                                         \
      .listing = BRELVIX_SHOW_IF_IS("Frame bottom", doFrame, kw::FrameType::Solid))                \
    X(solidLeftColor, Colour, .group = "Frame", .key = "Solid Left Color",                         \
      .def = {.text = "000000"}, .cli = {.name = "--fr-solid-left-color", .kind = CliKind::Text},  \
      .listing = BRELVIX_SHOW_IF_IS("Frame left color", doFrame, kw::FrameType::Solid))            \
    X(solidRightColor, Colour, .group = "Frame", .key = "Solid Right Color",                       \
      .def = {.text = "000000"}, .cli = {.name = "--fr-solid-right-color", .kind = CliKind::Text}, \
      .listing = BRELVIX_SHOW_IF_IS("Frame right color", doFrame, kw::FrameType::Solid))           \
    X(solidTopColor, Colour, .group = "Frame", .key = "Solid Top Color",                           \
      .def = {.text = "000000"}, .cli = {.name = "--fr-solid-top-color", .kind = CliKind::Text},   \
      .listing = BRELVIX_SHOW_IF_IS("Frame top color", doFrame, kw::FrameType::Solid))             \
    X(solidBottomColor, Colour, .group = "Frame", .key = "Solid Bottom Color",                     \
      .def = {.text = "000000"},                                                                   \
      .cli = {.name = "--fr-solid-bottom-color", .kind = CliKind::Text},                           \
      .listing = BRELVIX_SHOW_IF_IS("Frame bottom color", doFrame, kw::FrameType::Solid))          \
    X(solidOpacity, Int32, .group = "Frame", .key = "Solid Opacity", .def = {.number = 255},       \
      .cli = {.name = "--fr-solid-opacity",                                                        \
              .kind = CliKind::Int,                                                                \
              .profileName = "--wm-solid-opacity"},                                                \
      .listing = BRELVIX_SHOW_IF_IS("Frame opacity", doFrame, kw::FrameType::Solid),               \
      .range = {.lo = 1, .hi = 255, .use = RangeUse::Dialog})                                      \
    X(doWatermark, Int8, .group = "Watermark", .key = "Do Watermark",                              \
      .showList = &kw::watermarkType, .listing = {.label = "Watermark"})                           \
    X(text, String, .group = "Watermark", .key = "Text", .def = {.rule = DefaultRule::Notice},     \
      .cli = {.name = "--wm-text",                                                                 \
              .kind = CliKind::Text,                                                               \
              .alsoField = BRELVIX_FIELD_NUMBER(doWatermark)},                                     \
      .listing = BRELVIX_SHOW_IF_IS("Watermark text", doWatermark, kw::WatermarkType::Text))       \
    X(fonts, String, .group = "Watermark", .key = "Fonts",                                         \
      .def = {.text = "Arial,Tahoma,Verdana"})                                                     \
    X(font, String, .group = "Watermark", .key = "Font", .def = {.text = "Arial"},                 \
      .cli = {.name = "--wm-font", .kind = CliKind::Text},                                         \
      .listing = BRELVIX_SHOW_IF_IS("Watermark font", doWatermark, kw::WatermarkType::Text))       \
    X(fontSize, Int32, .group = "Watermark", .key = "Font Size", .def = {.number = 14},            \
      .cli = {.name = "--wm-font-size", .kind = CliKind::Int},                                     \
      .listing = BRELVIX_SHOW_IF_IS("Watermark font size", doWatermark, kw::WatermarkType::Text))  \
    X(fontLeading, Int32, .group = "Watermark", .key = "Font Leading",                             \
      .cli = {.name = "--wm-font-leading", .kind = CliKind::Int},                                  \
      .listing =                                                                                   \
          BRELVIX_SHOW_IF_IS("Watermark font leading", doWatermark, kw::WatermarkType::Text))      \
    X(fontColors, String, .group = "Watermark", .key = "Font Colors",                              \
      .def = {.text = "000000,FFFFFF,FF0000,FF8000,FFFF00,008000,00FFFF,0000FF,8000FF"})           \
    X(fontColor, Colour, .group = "Watermark", .key = "Font Color", .def = {.text = "FFFFFF"},     \
      .cli = {.name = "--wm-font-color", .kind = CliKind::Text},                                   \
      .listing = BRELVIX_SHOW_IF_IS("Watermark font color", doWatermark, kw::WatermarkType::Text)) \
    X(fontStyle, Int8, .group = "Watermark", .key = "Font Style", .showList = &kw::fontStyle,      \
      .cli = {.name = "--wm-font-style", .kind = CliKind::Keyword, .list = &kw::fontStyle},        \
      .listing = BRELVIX_SHOW_IF_IS("Watermark font style", doWatermark, kw::WatermarkType::Text)) \
    X(fontEffect, Int8, .group = "Watermark", .key = "Font Effect", .showList = &kw::fontEffect,   \
      .cli = {.name = "--wm-font-effect", .kind = CliKind::Keyword, .list = &kw::fontEffect},      \
      .listing =                                                                                   \
          BRELVIX_SHOW_IF_IS("Watermark font effect", doWatermark, kw::WatermarkType::Text))       \
    X(textAntialiasing, Bool8, .group = "Watermark", .key = "Text Antialiasing",                   \
      .cli = {.name = "--wm-text-antialiasing", .kind = CliKind::Switch},                          \
      .listing =                                                                                   \
          BRELVIX_SHOW_IF_IS("Watermark text antialiasing", doWatermark, kw::WatermarkType::Text)) \
    X(textAlignment, Int8, .group = "Watermark", .key = "Text Alignment",                          \
      .showList = &kw::alignment,                                                                  \
      .cli = {.name = "--wm-text-alignment", .kind = CliKind::Keyword, .list = &kw::alignment},    \
      .listing =                                                                                   \
          BRELVIX_SHOW_IF_IS("Watermark text alignment", doWatermark, kw::WatermarkType::Text))    \
    X(textPadding, Int32, .group = "Watermark", .key = "Text Padding",                             \
      .cli = {.name = "--wm-text-padding", .kind = CliKind::Int},                                  \
      .listing =                                                                                   \
          BRELVIX_SHOW_IF_IS("Watermark text padding", doWatermark, kw::WatermarkType::Text))      \
    X(textOpacity, Int32, .group = "Watermark", .key = "Text Opacity", .def = {.number = 255},     \
      .cli = {.name = "--wm-text-opacity", .kind = CliKind::Int},                                  \
      .listing =                                                                                   \
          BRELVIX_SHOW_IF_IS("Watermark text opacity", doWatermark, kw::WatermarkType::Text),      \
      .range = {.lo = 1, .hi = 255, .use = RangeUse::Dialog})                                      \
    X(backColors, String, .group = "Watermark", .key = "Back Colors",                              \
      .def = {.text = "000000,FFFFFF,FF0000,FF8000,FFFF00,008000,00FFFF,0000FF,8000FF"})           \
    X(backColor, Colour, .group = "Watermark", .key = "Back Color", .def = {.text = "000000"},     \
      .cli = {.name = "--wm-back-color", .kind = CliKind::Text},                                   \
      .listing =                                                                                   \
          BRELVIX_SHOW_IF_IS("Watermark background color", doWatermark, kw::WatermarkType::Text))  \
    X(backOpacity, Int32, .group = "Watermark", .key = "Back Opacity", .def = {.number = 1},       \
      .cli = {.name = "--wm-back-opacity", .kind = CliKind::Int},                                  \
      .listing = BRELVIX_SHOW_IF_IS("Watermark background opacity", doWatermark,                   \
                                    kw::WatermarkType::Text),                                      \
      .range = {.lo = 1, .hi = 255, .use = RangeUse::Dialog})                                      \
    X(textBoundary, Int8, .group = "Watermark", .key = "Text Boundary", .showList = &kw::boundary, \
      .cli = {.name = "--wm-text-boundary", .kind = CliKind::Keyword, .list = &kw::boundary},      \
      .listing = BRELVIX_SHOW_IF_IS("Watermark boundary", doWatermark, kw::WatermarkType::Text))   \
    X(textPosition, Int8, .group = "Watermark", .key = "Text Position", .def = {.number = 8},      \
      .showList = &kw::position,                                                                   \
      .cli = {.name = "--wm-text-position", .kind = CliKind::Keyword, .list = &kw::position},      \
      .listing = BRELVIX_SHOW_IF_IS("Watermark position", doWatermark, kw::WatermarkType::Text))   \
    X(textXOffset, Int32, .group = "Watermark", .key = "Text X Offset", .def = {.number = 10},     \
      .cli = {.name = "--wm-text-x-offset", .kind = CliKind::Int},                                 \
      .listing =                                                                                   \
          BRELVIX_SHOW_IF_IS("Watermark offset (x/y)", doWatermark, kw::WatermarkType::Text))      \
    X(textYOffset, Int32, .group = "Watermark", .key = "Text Y Offset", .def = {.number = 10},     \
      .cli = {.name = "--wm-text-y-offset", .kind = CliKind::Int},                                 \
      .listing = {.whenValue = 0, .join = "/"})                                                    \
    X(textRotation, Int32, .group = "Watermark", .key = "Text Rotation",                           \
      .cli = {.name = "--wm-text-rotation", .kind = CliKind::Int},                                 \
      .listing = BRELVIX_SHOW_IF_IS("Watermark rotation", doWatermark, kw::WatermarkType::Text),   \
      .range = {.hi = 360, .use = RangeUse::Dialog})                                               \
    X(textSize, Int8, .group = "Watermark", .key = "Text Size", .showList = &kw::size,             \
      .cli = {.name = "--wm-text-size", .kind = CliKind::Keyword, .list = &kw::size},              \
      .listing = BRELVIX_SHOW_IF_IS("Watermark size/mode", doWatermark, kw::WatermarkType::Text))  \
    X(textScale, Int32, .group = "Watermark", .key = "Text Scale", .def = {.number = 10},          \
      .range = {.lo = 1, .hi = 200, .use = RangeUse::Dialog})                                      \
    X(image, String, .group = "Watermark", .key = "Image",                                         \
      .cli = {.name = "--wm-image",                                                                \
              .kind = CliKind::Text,                                                               \
              .alsoField = BRELVIX_FIELD_NUMBER(doWatermark),                                      \
              .alsoValue = 2},                                                                     \
      .listing = BRELVIX_SHOW_IF_IS("Watermark image", doWatermark, kw::WatermarkType::Image))     \
    X(imageGreyscale, Bool8, .group = "Watermark", .key = "Image Greyscale",                       \
      .cli = {.name = "--wm-image-greyscale", .kind = CliKind::Switch},                            \
      .listing = BRELVIX_SHOW_IF_IS("Watermark greyscale", doWatermark, kw::WatermarkType::Image)) \
    X(imageOpacity, Int32, .group = "Watermark", .key = "Image Opacity", .def = {.number = 255},   \
      .cli = {.name = "--wm-image-opacity", .kind = CliKind::Int},                                 \
      .listing = BRELVIX_SHOW_IF_IS("Watermark opacity", doWatermark, kw::WatermarkType::Image),   \
      .range = {.lo = 1, .hi = 255, .use = RangeUse::Dialog})                                      \
    X(imageBoundary, Int8, .group = "Watermark", .key = "Image Boundary",                          \
      .showList = &kw::boundary,                                                                   \
      .cli = {.name = "--wm-image-boundary", .kind = CliKind::Keyword, .list = &kw::boundary},     \
      .listing = BRELVIX_SHOW_IF_IS("Watermark boundary", doWatermark, kw::WatermarkType::Image))  \
    X(imagePosition, Int8, .group = "Watermark", .key = "Image Position", .def = {.number = 8},    \
      .showList = &kw::position,                                                                   \
      .cli = {.name = "--wm-image-position", .kind = CliKind::Keyword, .list = &kw::position},     \
      .listing = BRELVIX_SHOW_IF_IS("Watermark position", doWatermark, kw::WatermarkType::Image))  \
    X(imageXOffset, Int32, .group = "Watermark", .key = "Image X Offset", .def = {.number = 10},   \
      .cli = {.name = "--wm-image-x-offset", .kind = CliKind::Int},                                \
      .listing =                                                                                   \
          BRELVIX_SHOW_IF_IS("Watermark offset (x/y)", doWatermark, kw::WatermarkType::Image))     \
    X(imageYOffset, Int32, .group = "Watermark", .key = "Image Y Offset", .def = {.number = 10},   \
      .cli = {.name = "--wm-image-y-offset", .kind = CliKind::Int},                                \
      .listing = {.whenValue = 0, .join = "/"})                                                    \
    X(watermarkImageRotation, Int32, .group = "Watermark", .key = "Image Rotation",                \
      .cli = {.name = "--wm-image-rotation", .kind = CliKind::Int},                                \
      .listing = BRELVIX_SHOW_IF_IS("Watermark rotation", doWatermark, kw::WatermarkType::Image),  \
      .range = {.hi = 360, .use = RangeUse::Dialog})                                               \
    X(imageSize, Int8, .group = "Watermark", .key = "Image Size", .showList = &kw::size,           \
      .cli = {.name = "--wm-image-size", .kind = CliKind::Keyword, .list = &kw::size},             \
      .listing = BRELVIX_SHOW_IF_IS("Watermark size/mode", doWatermark, kw::WatermarkType::Image)) \
    X(imageScale, Int32, .group = "Watermark", .key = "Image Scale", .def = {.number = 10},        \
      .range = {.lo = 1, .hi = 200, .use = RangeUse::Dialog})                                      \
    X(filenameMask, String, .group = "Advanced", .key = "Filename Mask",                           \
      .def = {.text = "%filename%.%ext%"},                                                         \
      .cli = {.name = "--filename-mask", .kind = CliKind::Text},                                   \
      .listing = {.label = "Filename Mask"},                                                       \
      .help = {                                                                                    \
          .section = HelpSection::Advanced, .order = 3, .text = "Define output filename format"})  \
    X(fileTimestamp, Int8, .group = "Advanced", .key = "File Timestamp",                           \
      .showList = &kw::timestamp,                                                                  \
      .cli = {.name = "--file-timestamp", .kind = CliKind::Keyword, .list = &kw::timestamp},       \
      .listing = {.label = "File Timestamp"})                                                      \
    X(customTimestamp, Date, .group = "Advanced", .key = "Custom Timestamp",                       \
      .def = {.rule = DefaultRule::Now},                                                           \
      .cli = {.name = "--file-timestamp-custom", .kind = CliKind::Int},                            \
      .listing = BRELVIX_SHOW_IF_IS("Custom Timestamp", fileTimestamp, kw::Timestamp::Custom))     \
    X(outFoldersHistory, Bool8, .group = "Advanced", .key = "Out Folders History",                 \
      .def = {.number = 1})                                                                        \
    X(outFoldersNumber, Int8, .group = "Advanced", .key = "Out Folders Number",                    \
      .def = {.number = 5}, .range = {.lo = 1, .hi = 50, .use = RangeUse::Dialog})                 \
    X(keepSubfolders, Bool8, .group = "Advanced", .key = "Keep Subfolders", .def = {.number = 1},  \
      .cli = {.name = "--no-subfolders", .kind = CliKind::Switch, .switchValue = 0},               \
      .listing = {.label = "Keep Subfolders"})                                                     \
    X(threads, Int32, .group = "Advanced", .key = "Threads",                                       \
      .cli = {.name = "--threads", .kind = CliKind::Int}, .listing = {.label = "Threads"},         \
      .range = {.hi = 1024, .use = RangeUse::Checked})                                             \
    X(recentOutFolders, String, .group = "File", .key = "Recent Out Folders",                      \
      .flags = kKeepTrailingSpaces)                                                                \
    X(recentFiles, String, .group = "File", .key = "Recent Files", .flags = kKeepTrailingSpaces)   \
    X(cleanRecentFiles, Bool8, .group = "Privacy", .key = "Clean Recent Files")
// Numbers every row in table order from 0: cfg is 0, language 1, updateRange 2, and so on to
// cleanRecentFiles. Count follows the last row, so it equals the number of rows. This full
// definition completes the opaque declaration above and is what BRELVIX_FIELD_NUMBER reads.
// Condition and alsoField numbers are therefore taken from the same enumerators as the rows they
// name.
enum class FieldId : int {
// Keeps only the row's field name followed by a comma. The type and the designated initializers
// fall into the ignored variadic part, so editing a row's members never renumbers fields, while
// adding, removing or moving a row shifts every later number.
#define BRELVIX_FIELD_ID(field, type, ...) field,
    BRELVIX_OPTION_TABLE(BRELVIX_FIELD_ID)
#undef BRELVIX_FIELD_ID
        Count
};

// The rest of the command-line table: the options that steer the run rather than fill
// a setting, and the start modes, which count only as the first argument.
enum class RunOption {
    // Reached by -h, -? and --help. It is a start mode, and its help line comes first in the
    // Options section.
    Help,
    // Reached by -v or --version. It is a start mode whose help line is last, at order 4, in
    // Other.
    Version,
    // Has two rows, -t and -u, both start modes with no long name and no help line.
    Window,
    // Reached by -i or --input; it takes a value shown as FILE and is not a start mode.
    Input,
    // Reached by -o or --output, with a value shown as PATH; help order 3 in Options.
    Output,
    // Reached by -c or --conversion, with a value shown as STR; its help text calls it the output
    // extension.
    Conversion,
    // Has a long name only, --profile, with a FILE value; its help line is Advanced order 11,
    // after the ten option-table lines. Profile files name a setting by CliOption::name, or by
    // profileName where a row sets one.
    Profile,
    // Reached by -d or --debug; a switch with no value word, at order 2 in Other.
    Debug,
    // Reached by -q or --quiet. It is listed before Debug in the run-option table though declared
    // after it here; order 1 in Other.
    Quiet,
    // Reached by -p or --pause; a switch, at order 3 in Other.
    Pause
};

// One run-option row. None of its members has a default initializer, so each row of
// BRELVIX_RUN_OPTION_TABLE gives a value for every one of them. A help argument that holds commas
// is wrapped in parentheses, because HelpLine{a, b, c} would otherwise split into three of X's
// seven arguments; HelpLine{} has no commas and needs none.
struct RunOptionDef {
    // Several rows may share one value: -t and -u are two rows that both give Window.
    RunOption what;
    // Only Help fills the second slot, with "-?". Profile leaves both slots nullptr, so it has
    // only its long name.
    const char* shortNames[2]; // lower case, or nullptr
    // nullptr only for the two Window rows, which are reached by their short names alone.
    const char* longName;      // lower case, or nullptr
    // FILE for --input and --profile, PATH for --output and STR for --conversion. Every other row
    // is a switch and leaves this nullptr.
    const char* valueWord;     // the value's placeholder in the help; nullptr for a switch
    // True for Help, Version and both Window rows, and false for all the rest.
    bool startMode;            // counts only as the first argument
    // The Window rows pass HelpLine{}, whose section None keeps them out of the help.
    HelpLine help;
};

// X(what, short name, second short name, long name, value word, start mode, help)
#define BRELVIX_RUN_OPTION_TABLE(X)                                                                \
    X(Help, "-h", "-?", "--help", nullptr, true,                                                   \
      (HelpLine{HelpSection::Options, 1, "Display this help and exit"}))                           \
    X(Version, "-v", nullptr, "--version", nullptr, true,                                          \
      (HelpLine{HelpSection::Other, 4, "Display version information and exit"}))                   \
    X(Window, "-t", nullptr, nullptr, nullptr, true, HelpLine{})                                   \
    X(Window, "-u", nullptr, nullptr, nullptr, true, HelpLine{})                                   \
    X(Input, "-i", nullptr, "--input", "FILE", false,                                              \
      (HelpLine{HelpSection::Options, 2, "Set input file"}))                                       \
    X(Output, "-o", nullptr, "--output", "PATH", false,                                            \
      (HelpLine{HelpSection::Options, 3, "Set output folder"}))                                    \
    X(Conversion, "-c", nullptr, "--conversion", "STR", false,                                     \
      (HelpLine{HelpSection::Options, 4, "Set output extension"}))                                 \
    X(Profile, nullptr, nullptr, "--profile", "FILE", false,                                       \
      (HelpLine{HelpSection::Advanced, 11, "Set configuration file with required settings"}))      \
    X(Quiet, "-q", nullptr, "--quiet", nullptr, false,                                             \
      (HelpLine{HelpSection::Other, 1, "Don't print status messages to stdout"}))                  \
    X(Debug, "-d", nullptr, "--debug", nullptr, false,                                             \
      (HelpLine{HelpSection::Other, 2, "Print debug information to stdout"}))                      \
    X(Pause, "-p", nullptr, "--pause", nullptr, false,                                             \
      (HelpLine{HelpSection::Other, 3, "Pause at exit"}))
