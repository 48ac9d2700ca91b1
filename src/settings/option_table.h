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

enum class FieldType { Bool8, Int8, Int32, Float32, String, Colour, Date };

// How a default is obtained when it is not a plain constant.
enum class DefaultRule {
    Plain,   // the number or text of the row
    Now,     // the current local date value
    CentreX, // centred on the desktop; 100 when loaded from a file without it
    CentreY,
    ByMode,       // 1 in window mode, 0 in command-line mode
    FirstInput,   // first entry of the active input format list
    FirstOutput,  // first entry of the active output format list
    Notice,       // the product's notice line
    LayoutVersion // 17 when reset, 0 when a file lacks it
};

struct OptionDefault {
    double number = 0;
    const char* text = "";
    DefaultRule rule = DefaultRule::Plain;
};

// Row flags.
enum : unsigned {
    kKeepTrailingSpaces = 1u << 0, // string read from the settings file without trimming its end
};

enum class CliKind { None, Int, Float, Keyword, Text, Switch };

enum class FieldId : int;

struct CliOption {
    const char* name = nullptr; // long option name, lower case ("--width")
    CliKind kind = CliKind::None;
    const KeywordList* list = nullptr; // keyword list of a Keyword option
    int switchValue = 1;               // value a Switch stores
    int alsoField = -1;                // FieldId of a second field the option sets
    int alsoValue = 1;                 // value stored into that field
    const char* profileName = nullptr; // key in profile files, when it differs from name
};

#define BRELVIX_ALSO(id, value) static_cast<int>(FieldId::id), value

// How the debug listing shows a row. A row is listed when it has a label, or when it
// belongs to a format (then under its key, or its label when it has one), and only
// while its condition holds; a joined row adds its value to the line before, after
// its separator, and is listed with that line.
inline constexpr int kWhenSet = -1; // the condition field holds any value but 0
struct Listing {
    const char* label = nullptr;
    int whenField = -1; // FieldId of the condition, or -1 for always
    int whenValue = kWhenSet;
    const char* join = nullptr;
};
#define BRELVIX_SHOW_IF(label, id) (Listing{label, static_cast<int>(FieldId::id), kWhenSet})
#define BRELVIX_SHOW_IF_IS(label, id, value)                                                       \
    (Listing{label, static_cast<int>(FieldId::id), static_cast<int>(value)})

// The values an option may take.
enum class RangeUse {
    None,
    Dialog,  // the Preferences fields keep the value within lo..hi
    Checked, // the command-line run also refuses a value outside lo..hi, and a
             // whole-number option's value that is no number
    NotZero, // the command-line run refuses 0; no bounds
};
struct ValueRange {
    double lo = 0;
    double hi = 0;
    RangeUse use = RangeUse::None;
};

// The line of an option in the help: its section, its place there and its text.
enum class HelpSection { None, Options, Advanced, Other };
struct HelpLine {
    HelpSection section = HelpSection::None;
    int order = 0;
    const char* text = nullptr;
};

// X(group, key, field, type, default, flags, format, showList, cli, listing, range, help)
#define BRELVIX_OPTION_TABLE(X)                                                                    \
    X("General", "CFG", cfg, Int32, (OptionDefault{17, "", DefaultRule::LayoutVersion}), 0, "",    \
      nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                   \
    X("General", "Language", language, String, (OptionDefault{0, "en"}), kKeepTrailingSpaces, "",  \
      nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                   \
    X("General", "Update Range", updateRange, Int32, (OptionDefault{2}), 0, "", nullptr,           \
      CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                            \
    X("General", "Update Date", updateDate, Date, (OptionDefault{0, "", DefaultRule::Now}), 0, "", \
      nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                   \
    X("General", "Save Window Position", saveWindowPosition, Bool8, (OptionDefault{1}), 0, "",     \
      nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                   \
    X("Window", "IsMaximized", isMaximized, Bool8, (OptionDefault{0}), 0, "", nullptr,             \
      CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                            \
    X("Window", "X", x, Int32, (OptionDefault{0, "", DefaultRule::CentreX}), 0, "", nullptr,       \
      CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                            \
    X("Window", "Y", y, Int32, (OptionDefault{0, "", DefaultRule::CentreY}), 0, "", nullptr,       \
      CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                            \
    X("Window", "Width", width, Int32, (OptionDefault{510}), 0, "", nullptr, CliOption{},          \
      Listing{}, ValueRange{}, HelpLine{})                                                         \
    X("Window", "Height", height, Int32, (OptionDefault{260}), 0, "", nullptr, CliOption{},        \
      Listing{}, ValueRange{}, HelpLine{})                                                         \
    X("Interface", "UI Theme", uiTheme, String, (OptionDefault{0, "handdrawn"}),                   \
      kKeepTrailingSpaces, "", nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})          \
    X("Interface", "UI Size", uiSize, Int32, (OptionDefault{2}), 0, "", nullptr, CliOption{},      \
      Listing{}, ValueRange{}, HelpLine{})                                                         \
    X("Input", "Format", inputFormat, String, (OptionDefault{0, "", DefaultRule::FirstInput}),     \
      kKeepTrailingSpaces, "", nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})          \
    X("Input", "DDS Load As", ddsLoadAs, Int32, (OptionDefault{0}), 0, "dds", &kw::loadAs,         \
      (CliOption{"--dds-load-as", CliKind::Keyword, &kw::loadAs}), Listing{}, ValueRange{},        \
      HelpLine{})                                                                                  \
    X("Input", "GIF Frame Loading", gifFrameLoading, Int32, (OptionDefault{0}), 0, "gif",          \
      &kw::frames, (CliOption{"--gif-frame-loading", CliKind::Keyword, &kw::frames}), Listing{},   \
      ValueRange{}, HelpLine{})                                                                    \
    X("Input", "ICO Frame Loading", icoFrameLoading, Int32, (OptionDefault{0}), 0, "ico",          \
      &kw::frames, (CliOption{"--ico-frame-loading", CliKind::Keyword, &kw::frames}), Listing{},   \
      ValueRange{}, HelpLine{})                                                                    \
    X("Input", "TIFF Frame Loading", tiffFrameLoading, Int32, (OptionDefault{0}), 0, "tiff",       \
      &kw::frames, (CliOption{"--tiff-frame-loading", CliKind::Keyword, &kw::frames}), Listing{},  \
      ValueRange{}, HelpLine{})                                                                    \
    X("Input", "RAW Load As", rawLoadAs, Int32, (OptionDefault{0}), 0, "raw", &kw::rawBits,        \
      (CliOption{"--raw-load-as", CliKind::Keyword, &kw::rawBits}), Listing{}, ValueRange{},       \
      HelpLine{})                                                                                  \
    X("Input", "RAW Header Size", rawHeaderSize, Int32, (OptionDefault{0}), 0, "raw", nullptr,     \
      (CliOption{"--raw-header-size", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})         \
    X("Input", "RAW Image Width", rawImageWidth, Int32, (OptionDefault{0}), 0, "raw", nullptr,     \
      (CliOption{"--raw-width", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})               \
    X("Input", "RAW Image Height", rawImageHeight, Int32, (OptionDefault{0}), 0, "raw", nullptr,   \
      (CliOption{"--raw-height", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})              \
    X("Input", "RAW Tone Mapping", rawToneMapping, Int32, (OptionDefault{2}), 0, "raw", &kw::tone, \
      (CliOption{"--raw-tone-mapping", CliKind::Keyword, &kw::tone}), Listing{}, ValueRange{},     \
      HelpLine{})                                                                                  \
    X("Output", "Format", outputFormat, String, (OptionDefault{0, "", DefaultRule::FirstOutput}),  \
      kKeepTrailingSpaces, "", nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})          \
    X("Output", "BMP BPP", bmpBpp, Int32, (OptionDefault{0}), 0, "bmp", nullptr,                   \
      (CliOption{"--bmp-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "BMP Compression", bmpCompression, Int32, (OptionDefault{0}), 0, "bmp",            \
      &kw::rleCompression, (CliOption{"--bmp-compression", CliKind::Keyword, &kw::compression}),   \
      Listing{}, ValueRange{}, HelpLine{})                                                         \
    X("Output", "BMP Color Table", bmpColorTable, Int32, (OptionDefault{0}), 0, "bmp",             \
      &kw::colorTable, (CliOption{"--bmp-color-table", CliKind::Keyword, &kw::colorTable}),        \
      Listing{}, ValueRange{}, HelpLine{})                                                         \
    X("Output", "DDS BPP", ddsBpp, Int32, (OptionDefault{0}), 0, "dds", nullptr,                   \
      (CliOption{"--dds-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "EXR BPP", exrBpp, Int32, (OptionDefault{0}), 0, "exr", nullptr,                   \
      (CliOption{"--exr-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "EXR Compression", exrCompression, Int32, (OptionDefault{0}), 0, "exr",            \
      &kw::exrCompression, (CliOption{"--exr-compression", CliKind::Keyword, &kw::compression}),   \
      Listing{}, ValueRange{}, HelpLine{})                                                         \
    X("Output", "GIF BPP", gifBpp, Int32, (OptionDefault{0}), 0, "gif", nullptr,                   \
      (CliOption{"--gif-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "HDR BPP", hdrBpp, Int32, (OptionDefault{0}), 0, "hdr", nullptr,                   \
      (CliOption{"--hdr-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "ICO BPP", icoBpp, Int32, (OptionDefault{0}), 0, "ico", nullptr,                   \
      (CliOption{"--ico-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "J2K BPP", j2kBpp, Int32, (OptionDefault{0}), 0, "j2k", nullptr,                   \
      (CliOption{"--j2k-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "JNG BPP", jngBpp, Int32, (OptionDefault{0}), 0, "jng", nullptr,                   \
      (CliOption{"--jng-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "JP2 BPP", jp2Bpp, Int32, (OptionDefault{0}), 0, "jp2", nullptr,                   \
      (CliOption{"--jp2-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "JPG BPP", jpgBpp, Int32, (OptionDefault{0}), 0, "jpg", nullptr,                   \
      (CliOption{"--jpg-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "JPG Quality", jpgQuality, Int32, (OptionDefault{95}), 0, "jpg", nullptr,          \
      (CliOption{"--jpg-quality", CliKind::Int}), Listing{},                                       \
      (ValueRange{1, 100, RangeUse::Checked}), HelpLine{})                                         \
    X("Output", "JPG Chroma", jpgChroma, Int32, (OptionDefault{0}), 0, "jpg", &kw::chroma,         \
      (CliOption{"--jpg-chroma", CliKind::Keyword, &kw::chroma}),                                  \
      (Listing{"JPG Chroma Subsampling"}), ValueRange{}, HelpLine{})                               \
    X("Output", "JPG Save As", jpgSaveAs, Int32, (OptionDefault{0}), 0, "jpg", &kw::jpegSave,      \
      (CliOption{"--jpg-save-as", CliKind::Keyword, &kw::jpegSave}), Listing{}, ValueRange{},      \
      HelpLine{})                                                                                  \
    X("Output", "JXR BPP", jxrBpp, Int32, (OptionDefault{0}), 0, "jxr", nullptr,                   \
      (CliOption{"--jxr-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "PBM BPP", pbmBpp, Int32, (OptionDefault{0}), 0, "pbm", nullptr,                   \
      (CliOption{"--pbm-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "PCX BPP", pcxBpp, Int32, (OptionDefault{0}), 0, "pcx", nullptr,                   \
      (CliOption{"--pcx-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "PFM BPP", pfmBpp, Int32, (OptionDefault{0}), 0, "pfm", nullptr,                   \
      (CliOption{"--pfm-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "PGM BPP", pgmBpp, Int32, (OptionDefault{0}), 0, "pgm", nullptr,                   \
      (CliOption{"--pgm-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "PNG BPP", pngBpp, Int32, (OptionDefault{0}), 0, "png", nullptr,                   \
      (CliOption{"--png-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "PNG Compression", pngCompression, Int32, (OptionDefault{0}), 0, "png",            \
      &kw::pngCompression, (CliOption{"--png-compression", CliKind::Keyword, &kw::compression}),   \
      Listing{}, ValueRange{}, HelpLine{})                                                         \
    X("Output", "PNG Interlaced", pngInterlaced, Bool8, (OptionDefault{0}), 0, "png", nullptr,     \
      (CliOption{"--png-interlaced", CliKind::Switch}), Listing{}, ValueRange{}, HelpLine{})       \
    X("Output", "PPM BPP", ppmBpp, Int32, (OptionDefault{0}), 0, "ppm", nullptr,                   \
      (CliOption{"--ppm-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "PSD BPP", psdBpp, Int32, (OptionDefault{0}), 0, "psd", nullptr,                   \
      (CliOption{"--psd-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "TGA BPP", tgaBpp, Int32, (OptionDefault{0}), 0, "tga", nullptr,                   \
      (CliOption{"--tga-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Output", "TGA Compression", tgaCompression, Int32, (OptionDefault{0}), 0, "tga",            \
      &kw::rleCompression, (CliOption{"--tga-compression", CliKind::Keyword, &kw::compression}),   \
      Listing{}, ValueRange{}, HelpLine{})                                                         \
    X("Output", "TIFF BPP", tiffBpp, Int32, (OptionDefault{0}), 0, "tiff", nullptr,                \
      (CliOption{"--tiff-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                \
    X("Output", "TIFF Compression", tiffCompression, Int32, (OptionDefault{0}), 0, "tiff",         \
      &kw::tiffCompression, (CliOption{"--tiff-compression", CliKind::Keyword, &kw::compression}), \
      Listing{}, ValueRange{}, HelpLine{})                                                         \
    X("Output", "TIFF Color Model", tiffColorModel, Int32, (OptionDefault{0}), 0, "tiff",          \
      &kw::colorModel, (CliOption{"--tiff-color-model", CliKind::Keyword, &kw::colorModel}),       \
      Listing{}, ValueRange{}, HelpLine{})                                                         \
    X("Output", "WBMP BPP", wbmpBpp, Int32, (OptionDefault{0}), 0, "wbmp", nullptr,                \
      (CliOption{"--wbmp-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                \
    X("Output", "WEBP BPP", webpBpp, Int32, (OptionDefault{0}), 0, "webp", nullptr,                \
      (CliOption{"--webp-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                \
    X("Output", "XPM BPP", xpmBpp, Int32, (OptionDefault{0}), 0, "xpm", nullptr,                   \
      (CliOption{"--xpm-bpp", CliKind::Int}), Listing{}, ValueRange{}, HelpLine{})                 \
    X("Transform", "Do Image Rotation", doImageRotation, Bool8, (OptionDefault{0}), 0, "",         \
      nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                   \
    X("Transform", "Image Rotation Type", imageRotationType, Int8, (OptionDefault{0}), 0, "",      \
      &kw::rotationType, (CliOption{"--rotation-type", CliKind::Keyword, &kw::rotationType}),      \
      BRELVIX_SHOW_IF("Image Rotation Type", doImageRotation), ValueRange{}, HelpLine{})           \
    X("Transform", "Image Rotation", imageRotation, Int32, (OptionDefault{0}), 0, "", nullptr,     \
      (CliOption{"--rotation", CliKind::Int, nullptr, 1, BRELVIX_ALSO(doImageRotation, 1)}),       \
      BRELVIX_SHOW_IF("Image Rotation", doImageRotation), (ValueRange{0, 360, RangeUse::Dialog}),  \
      HelpLine{})                                                                                  \
    X("Transform", "Image Rotation Back Color", imageRotationBackColor, Colour,                    \
      (OptionDefault{0, "000000"}), 0, "", nullptr,                                                \
      (CliOption{"--rotation-back-color", CliKind::Text}),                                         \
      BRELVIX_SHOW_IF("Image Rotation Back Color", doImageRotation), ValueRange{}, HelpLine{})     \
    X("Transform", "Do Image Resize", doImageResize, Bool8, (OptionDefault{0}), 0, "", nullptr,    \
      CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                            \
    X("Transform", "Image Width", imageWidth, Int32, (OptionDefault{0}), 0, "", nullptr,           \
      (CliOption{"--width", CliKind::Int, nullptr, 1, BRELVIX_ALSO(doImageResize, 1)}),            \
      BRELVIX_SHOW_IF("Width", doImageResize), (ValueRange{0, 0, RangeUse::NotZero}),              \
      (HelpLine{HelpSection::Advanced, 1, "Set output image width"}))                              \
    X("Transform", "Image Width Unit", imageWidthUnit, Int8, (OptionDefault{0}), 0, "", &kw::unit, \
      (CliOption{"--width-unit", CliKind::Keyword, &kw::unit}), (Listing{nullptr, -1, 0, " "}),    \
      ValueRange{}, HelpLine{})                                                                    \
    X("Transform", "Image Height", imageHeight, Int32, (OptionDefault{0}), 0, "", nullptr,         \
      (CliOption{"--height", CliKind::Int, nullptr, 1, BRELVIX_ALSO(doImageResize, 1)}),           \
      BRELVIX_SHOW_IF("Height", doImageResize), (ValueRange{0, 0, RangeUse::NotZero}),             \
      (HelpLine{HelpSection::Advanced, 2, "Set output image height"}))                             \
    X("Transform", "Image Height Unit", imageHeightUnit, Int8, (OptionDefault{0}), 0, "",          \
      &kw::unit, (CliOption{"--height-unit", CliKind::Keyword, &kw::unit}),                        \
      (Listing{nullptr, -1, 0, " "}), ValueRange{}, HelpLine{})                                    \
    X("Transform", "Keep Aspect Ratio", keepAspectRatio, Bool8,                                    \
      (OptionDefault{0, "", DefaultRule::ByMode}), 0, "", nullptr,                                 \
      (CliOption{"--keep-aspect-ratio", CliKind::Switch}),                                         \
      BRELVIX_SHOW_IF("Keep Aspect Ratio", doImageResize), ValueRange{}, HelpLine{})               \
    X("Transform", "Image Resize Type", imageResizeType, Int8, (OptionDefault{0}), 0, "",          \
      &kw::resizeType, (CliOption{"--resize-type", CliKind::Keyword, &kw::resizeType}),            \
      BRELVIX_SHOW_IF("Image Resize Type", doImageResize), ValueRange{}, HelpLine{})               \
    X("Transform", "Image Resize Algorithm", imageResizeAlgorithm, Int8, (OptionDefault{3}), 0,    \
      "", &kw::resizeAlgorithm,                                                                    \
      (CliOption{"--resize-algorithm", CliKind::Keyword, &kw::resizeAlgorithm}),                   \
      BRELVIX_SHOW_IF("Image Resize Algorithm", doImageResize), ValueRange{}, HelpLine{})          \
    X("Transform", "Do Image Flip Horizontal", doImageFlipHorizontal, Bool8, (OptionDefault{0}),   \
      0, "", nullptr, (CliOption{"--flip-horizontal", CliKind::Switch}),                           \
      (Listing{"Flip Horizontal"}), ValueRange{},                                                  \
      (HelpLine{HelpSection::Advanced, 4, "Flip output image horizontally"}))                      \
    X("Transform", "Do Image Flip Vertical", doImageFlipVertical, Bool8, (OptionDefault{0}), 0,    \
      "", nullptr, (CliOption{"--flip-vertical", CliKind::Switch}), (Listing{"Flip Vertical"}),    \
      ValueRange{}, (HelpLine{HelpSection::Advanced, 5, "Flip output image vertically"}))          \
    X("Adjustment", "Do Image Color Correction", doImageColorCorrection, Bool8,                    \
      (OptionDefault{0}), 0, "", nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})        \
    X("Adjustment", "Image Brightness", imageBrightness, Int32, (OptionDefault{0}), 0, "",         \
      nullptr,                                                                                     \
      (CliOption{"--brightness", CliKind::Int, nullptr, 1,                                         \
                 BRELVIX_ALSO(doImageColorCorrection, 1)}),                                        \
      BRELVIX_SHOW_IF("Brightness", doImageColorCorrection),                                       \
      (ValueRange{-100, 100, RangeUse::Checked}),                                                  \
      (HelpLine{HelpSection::Advanced, 6, "Set output image brightness"}))                         \
    X("Adjustment", "Image Contrast", imageContrast, Int32, (OptionDefault{0}), 0, "", nullptr,    \
      (CliOption{"--contrast", CliKind::Int, nullptr, 1,                                           \
                 BRELVIX_ALSO(doImageColorCorrection, 1)}),                                        \
      BRELVIX_SHOW_IF("Contrast", doImageColorCorrection),                                         \
      (ValueRange{-100, 100, RangeUse::Checked}),                                                  \
      (HelpLine{HelpSection::Advanced, 7, "Set output image contrast"}))                           \
    X("Adjustment", "Image Gamma", imageGamma, Float32, (OptionDefault{1.0}), 0, "", nullptr,      \
      (CliOption{"--gamma", CliKind::Float, nullptr, 1, BRELVIX_ALSO(doImageColorCorrection, 1)}), \
      BRELVIX_SHOW_IF("Gamma", doImageColorCorrection),                                            \
      (ValueRange{0.01, 9.99, RangeUse::Checked}),                                                 \
      (HelpLine{HelpSection::Advanced, 8, "Set output image gamma"}))                              \
    X("Adjustment", "Image Invert", imageInvert, Bool8, (OptionDefault{0}), 0, "", nullptr,        \
      (CliOption{"--invert", CliKind::Switch, nullptr, 1,                                          \
                 BRELVIX_ALSO(doImageColorCorrection, 1)}),                                        \
      BRELVIX_SHOW_IF("Invert", doImageColorCorrection), ValueRange{},                             \
      (HelpLine{HelpSection::Advanced, 9, "Invert output image"}))                                 \
    X("Adjustment", "Do Image Greyscale", doImageGreyscale, Bool8, (OptionDefault{0}), 0, "",      \
      nullptr, (CliOption{"--greyscale", CliKind::Switch}), (Listing{"Greyscale"}), ValueRange{},  \
      (HelpLine{HelpSection::Advanced, 10, "Greyscale output image"}))                             \
    X("Adjustment", "Do Image Threshold", doImageThreshold, Bool8, (OptionDefault{0}), 0, "",      \
      nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                   \
    X("Adjustment", "Image Threshold", imageThreshold, Int32, (OptionDefault{0}), 0, "", nullptr,  \
      (CliOption{"--threshold", CliKind::Int, nullptr, 1, BRELVIX_ALSO(doImageThreshold, 1)}),     \
      BRELVIX_SHOW_IF("Image Threshold", doImageThreshold),                                        \
      (ValueRange{0, 255, RangeUse::Dialog}), HelpLine{})                                          \
    X("Frame", "Do Frame", doFrame, Int8, (OptionDefault{0}), 0, "", &kw::frameType, CliOption{},  \
      (Listing{"Frame"}), ValueRange{}, HelpLine{})                                                \
    X("Frame", "Solid Left", solidLeft, Int32, (OptionDefault{0}), 0, "", nullptr,                 \
      (CliOption{"--fr-solid-left", CliKind::Int, nullptr, 1, BRELVIX_ALSO(doFrame, 1)}),          \
      BRELVIX_SHOW_IF_IS("Frame left", doFrame, kw::FrameType::Solid), ValueRange{}, HelpLine{})   \
    X("Frame", "Solid Right", solidRight, Int32, (OptionDefault{0}), 0, "", nullptr,               \
      (CliOption{"--fr-solid-right", CliKind::Int, nullptr, 1, BRELVIX_ALSO(doFrame, 1)}),         \
      BRELVIX_SHOW_IF_IS("Frame right", doFrame, kw::FrameType::Solid), ValueRange{}, HelpLine{})  \
    X("Frame", "Solid Top", solidTop, Int32, (OptionDefault{0}), 0, "", nullptr,                   \
      (CliOption{"--fr-solid-top", CliKind::Int, nullptr, 1, BRELVIX_ALSO(doFrame, 1)}),           \
      BRELVIX_SHOW_IF_IS("Frame top", doFrame, kw::FrameType::Solid), ValueRange{}, HelpLine{})    \
    X("Frame", "Solid Bottom", solidBottom, Int32, (OptionDefault{0}), 0, "", nullptr,             \
      (CliOption{"--fr-solid-bottom", CliKind::Int, nullptr, 1, BRELVIX_ALSO(doFrame, 1)}),        \
      BRELVIX_SHOW_IF_IS("Frame bottom", doFrame, kw::FrameType::Solid), ValueRange{}, HelpLine{}) \
    X("Frame", "Solid Left Color", solidLeftColor, Colour, (OptionDefault{0, "000000"}), 0, "",    \
      nullptr, (CliOption{"--fr-solid-left-color", CliKind::Text}),                                \
      BRELVIX_SHOW_IF_IS("Frame left color", doFrame, kw::FrameType::Solid), ValueRange{},         \
      HelpLine{})                                                                                  \
    X("Frame", "Solid Right Color", solidRightColor, Colour, (OptionDefault{0, "000000"}), 0, "",  \
      nullptr, (CliOption{"--fr-solid-right-color", CliKind::Text}),                               \
      BRELVIX_SHOW_IF_IS("Frame right color", doFrame, kw::FrameType::Solid), ValueRange{},        \
      HelpLine{})                                                                                  \
    X("Frame", "Solid Top Color", solidTopColor, Colour, (OptionDefault{0, "000000"}), 0, "",      \
      nullptr, (CliOption{"--fr-solid-top-color", CliKind::Text}),                                 \
      BRELVIX_SHOW_IF_IS("Frame top color", doFrame, kw::FrameType::Solid), ValueRange{},          \
      HelpLine{})                                                                                  \
    X("Frame", "Solid Bottom Color", solidBottomColor, Colour, (OptionDefault{0, "000000"}), 0,    \
      "", nullptr, (CliOption{"--fr-solid-bottom-color", CliKind::Text}),                          \
      BRELVIX_SHOW_IF_IS("Frame bottom color", doFrame, kw::FrameType::Solid), ValueRange{},       \
      HelpLine{})                                                                                  \
    X("Frame", "Solid Opacity", solidOpacity, Int32, (OptionDefault{255}), 0, "", nullptr,         \
      (CliOption{"--fr-solid-opacity", CliKind::Int, nullptr, 1, -1, 1, "--wm-solid-opacity"}),    \
      BRELVIX_SHOW_IF_IS("Frame opacity", doFrame, kw::FrameType::Solid),                          \
      (ValueRange{1, 255, RangeUse::Dialog}), HelpLine{})                                          \
    X("Watermark", "Do Watermark", doWatermark, Int8, (OptionDefault{0}), 0, "",                   \
      &kw::watermarkType, CliOption{}, (Listing{"Watermark"}), ValueRange{}, HelpLine{})           \
    X("Watermark", "Text", text, String, (OptionDefault{0, "", DefaultRule::Notice}), 0, "",       \
      nullptr, (CliOption{"--wm-text", CliKind::Text, nullptr, 1, BRELVIX_ALSO(doWatermark, 1)}),  \
      BRELVIX_SHOW_IF_IS("Watermark text", doWatermark, kw::WatermarkType::Text), ValueRange{},    \
      HelpLine{})                                                                                  \
    X("Watermark", "Fonts", fonts, String, (OptionDefault{0, "Arial,Tahoma,Verdana"}), 0, "",      \
      nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                   \
    X("Watermark", "Font", font, String, (OptionDefault{0, "Arial"}), 0, "", nullptr,              \
      (CliOption{"--wm-font", CliKind::Text}),                                                     \
      BRELVIX_SHOW_IF_IS("Watermark font", doWatermark, kw::WatermarkType::Text), ValueRange{},    \
      HelpLine{})                                                                                  \
    X("Watermark", "Font Size", fontSize, Int32, (OptionDefault{14}), 0, "", nullptr,              \
      (CliOption{"--wm-font-size", CliKind::Int}),                                                 \
      BRELVIX_SHOW_IF_IS("Watermark font size", doWatermark, kw::WatermarkType::Text),             \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Font Leading", fontLeading, Int32, (OptionDefault{0}), 0, "", nullptr,         \
      (CliOption{"--wm-font-leading", CliKind::Int}),                                              \
      BRELVIX_SHOW_IF_IS("Watermark font leading", doWatermark, kw::WatermarkType::Text),          \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Font Colors", fontColors, String,                                              \
      (OptionDefault{0, "000000,FFFFFF,FF0000,FF8000,FFFF00,008000,00FFFF,0000FF,8000FF"}), 0, "", \
      nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                   \
    X("Watermark", "Font Color", fontColor, Colour, (OptionDefault{0, "FFFFFF"}), 0, "", nullptr,  \
      (CliOption{"--wm-font-color", CliKind::Text}),                                               \
      BRELVIX_SHOW_IF_IS("Watermark font color", doWatermark, kw::WatermarkType::Text),            \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Font Style", fontStyle, Int8, (OptionDefault{0}), 0, "", &kw::fontStyle,       \
      (CliOption{"--wm-font-style", CliKind::Keyword, &kw::fontStyle}),                            \
      BRELVIX_SHOW_IF_IS("Watermark font style", doWatermark, kw::WatermarkType::Text),            \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Font Effect", fontEffect, Int8, (OptionDefault{0}), 0, "", &kw::fontEffect,    \
      (CliOption{"--wm-font-effect", CliKind::Keyword, &kw::fontEffect}),                          \
      BRELVIX_SHOW_IF_IS("Watermark font effect", doWatermark, kw::WatermarkType::Text),           \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Text Antialiasing", textAntialiasing, Bool8, (OptionDefault{0}), 0, "",        \
      nullptr, (CliOption{"--wm-text-antialiasing", CliKind::Switch}),                             \
      BRELVIX_SHOW_IF_IS("Watermark text antialiasing", doWatermark, kw::WatermarkType::Text),     \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Text Alignment", textAlignment, Int8, (OptionDefault{0}), 0, "",               \
      &kw::alignment, (CliOption{"--wm-text-alignment", CliKind::Keyword, &kw::alignment}),        \
      BRELVIX_SHOW_IF_IS("Watermark text alignment", doWatermark, kw::WatermarkType::Text),        \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Text Padding", textPadding, Int32, (OptionDefault{0}), 0, "", nullptr,         \
      (CliOption{"--wm-text-padding", CliKind::Int}),                                              \
      BRELVIX_SHOW_IF_IS("Watermark text padding", doWatermark, kw::WatermarkType::Text),          \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Text Opacity", textOpacity, Int32, (OptionDefault{255}), 0, "", nullptr,       \
      (CliOption{"--wm-text-opacity", CliKind::Int}),                                              \
      BRELVIX_SHOW_IF_IS("Watermark text opacity", doWatermark, kw::WatermarkType::Text),          \
      (ValueRange{1, 255, RangeUse::Dialog}), HelpLine{})                                          \
    X("Watermark", "Back Colors", backColors, String,                                              \
      (OptionDefault{0, "000000,FFFFFF,FF0000,FF8000,FFFF00,008000,00FFFF,0000FF,8000FF"}), 0, "", \
      nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                   \
    X("Watermark", "Back Color", backColor, Colour, (OptionDefault{0, "000000"}), 0, "", nullptr,  \
      (CliOption{"--wm-back-color", CliKind::Text}),                                               \
      BRELVIX_SHOW_IF_IS("Watermark background color", doWatermark, kw::WatermarkType::Text),      \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Back Opacity", backOpacity, Int32, (OptionDefault{1}), 0, "", nullptr,         \
      (CliOption{"--wm-back-opacity", CliKind::Int}),                                              \
      BRELVIX_SHOW_IF_IS("Watermark background opacity", doWatermark, kw::WatermarkType::Text),    \
      (ValueRange{1, 255, RangeUse::Dialog}), HelpLine{})                                          \
    X("Watermark", "Text Boundary", textBoundary, Int8, (OptionDefault{0}), 0, "", &kw::boundary,  \
      (CliOption{"--wm-text-boundary", CliKind::Keyword, &kw::boundary}),                          \
      BRELVIX_SHOW_IF_IS("Watermark boundary", doWatermark, kw::WatermarkType::Text),              \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Text Position", textPosition, Int8, (OptionDefault{8}), 0, "", &kw::position,  \
      (CliOption{"--wm-text-position", CliKind::Keyword, &kw::position}),                          \
      BRELVIX_SHOW_IF_IS("Watermark position", doWatermark, kw::WatermarkType::Text),              \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Text X Offset", textXOffset, Int32, (OptionDefault{10}), 0, "", nullptr,       \
      (CliOption{"--wm-text-x-offset", CliKind::Int}),                                             \
      BRELVIX_SHOW_IF_IS("Watermark offset (x/y)", doWatermark, kw::WatermarkType::Text),          \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Text Y Offset", textYOffset, Int32, (OptionDefault{10}), 0, "", nullptr,       \
      (CliOption{"--wm-text-y-offset", CliKind::Int}), (Listing{nullptr, -1, 0, "/"}),             \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Text Rotation", textRotation, Int32, (OptionDefault{0}), 0, "", nullptr,       \
      (CliOption{"--wm-text-rotation", CliKind::Int}),                                             \
      BRELVIX_SHOW_IF_IS("Watermark rotation", doWatermark, kw::WatermarkType::Text),              \
      (ValueRange{0, 360, RangeUse::Dialog}), HelpLine{})                                          \
    X("Watermark", "Text Size", textSize, Int8, (OptionDefault{0}), 0, "", &kw::size,              \
      (CliOption{"--wm-text-size", CliKind::Keyword, &kw::size}),                                  \
      BRELVIX_SHOW_IF_IS("Watermark size/mode", doWatermark, kw::WatermarkType::Text),             \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Text Scale", textScale, Int32, (OptionDefault{10}), 0, "", nullptr,            \
      CliOption{}, Listing{}, (ValueRange{1, 200, RangeUse::Dialog}), HelpLine{})                  \
    X("Watermark", "Image", image, String, (OptionDefault{0, ""}), 0, "", nullptr,                 \
      (CliOption{"--wm-image", CliKind::Text, nullptr, 1, BRELVIX_ALSO(doWatermark, 2)}),          \
      BRELVIX_SHOW_IF_IS("Watermark image", doWatermark, kw::WatermarkType::Image), ValueRange{},  \
      HelpLine{})                                                                                  \
    X("Watermark", "Image Greyscale", imageGreyscale, Bool8, (OptionDefault{0}), 0, "", nullptr,   \
      (CliOption{"--wm-image-greyscale", CliKind::Switch}),                                        \
      BRELVIX_SHOW_IF_IS("Watermark greyscale", doWatermark, kw::WatermarkType::Image),            \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Image Opacity", imageOpacity, Int32, (OptionDefault{255}), 0, "", nullptr,     \
      (CliOption{"--wm-image-opacity", CliKind::Int}),                                             \
      BRELVIX_SHOW_IF_IS("Watermark opacity", doWatermark, kw::WatermarkType::Image),              \
      (ValueRange{1, 255, RangeUse::Dialog}), HelpLine{})                                          \
    X("Watermark", "Image Boundary", imageBoundary, Int8, (OptionDefault{0}), 0, "",               \
      &kw::boundary, (CliOption{"--wm-image-boundary", CliKind::Keyword, &kw::boundary}),          \
      BRELVIX_SHOW_IF_IS("Watermark boundary", doWatermark, kw::WatermarkType::Image),             \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Image Position", imagePosition, Int8, (OptionDefault{8}), 0, "",               \
      &kw::position, (CliOption{"--wm-image-position", CliKind::Keyword, &kw::position}),          \
      BRELVIX_SHOW_IF_IS("Watermark position", doWatermark, kw::WatermarkType::Image),             \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Image X Offset", imageXOffset, Int32, (OptionDefault{10}), 0, "", nullptr,     \
      (CliOption{"--wm-image-x-offset", CliKind::Int}),                                            \
      BRELVIX_SHOW_IF_IS("Watermark offset (x/y)", doWatermark, kw::WatermarkType::Image),         \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Image Y Offset", imageYOffset, Int32, (OptionDefault{10}), 0, "", nullptr,     \
      (CliOption{"--wm-image-y-offset", CliKind::Int}), (Listing{nullptr, -1, 0, "/"}),            \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Image Rotation", watermarkImageRotation, Int32, (OptionDefault{0}), 0, "",     \
      nullptr, (CliOption{"--wm-image-rotation", CliKind::Int}),                                   \
      BRELVIX_SHOW_IF_IS("Watermark rotation", doWatermark, kw::WatermarkType::Image),             \
      (ValueRange{0, 360, RangeUse::Dialog}), HelpLine{})                                          \
    X("Watermark", "Image Size", imageSize, Int8, (OptionDefault{0}), 0, "", &kw::size,            \
      (CliOption{"--wm-image-size", CliKind::Keyword, &kw::size}),                                 \
      BRELVIX_SHOW_IF_IS("Watermark size/mode", doWatermark, kw::WatermarkType::Image),            \
      ValueRange{}, HelpLine{})                                                                    \
    X("Watermark", "Image Scale", imageScale, Int32, (OptionDefault{10}), 0, "", nullptr,          \
      CliOption{}, Listing{}, (ValueRange{1, 200, RangeUse::Dialog}), HelpLine{})                  \
    X("Advanced", "Filename Mask", filenameMask, String, (OptionDefault{0, "%filename%.%ext%"}),   \
      0, "", nullptr, (CliOption{"--filename-mask", CliKind::Text}), (Listing{"Filename Mask"}),   \
      ValueRange{}, (HelpLine{HelpSection::Advanced, 3, "Define output filename format"}))         \
    X("Advanced", "File Timestamp", fileTimestamp, Int8, (OptionDefault{0}), 0, "",                \
      &kw::timestamp, (CliOption{"--file-timestamp", CliKind::Keyword, &kw::timestamp}),           \
      (Listing{"File Timestamp"}), ValueRange{}, HelpLine{})                                       \
    X("Advanced", "Custom Timestamp", customTimestamp, Date,                                       \
      (OptionDefault{0, "", DefaultRule::Now}), 0, "", nullptr,                                    \
      (CliOption{"--file-timestamp-custom", CliKind::Int}),                                        \
      BRELVIX_SHOW_IF_IS("Custom Timestamp", fileTimestamp, kw::Timestamp::Custom), ValueRange{},  \
      HelpLine{})                                                                                  \
    X("Advanced", "Out Folders History", outFoldersHistory, Bool8, (OptionDefault{1}), 0, "",      \
      nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})                                   \
    X("Advanced", "Out Folders Number", outFoldersNumber, Int8, (OptionDefault{5}), 0, "",         \
      nullptr, CliOption{}, Listing{}, (ValueRange{1, 50, RangeUse::Dialog}), HelpLine{})          \
    X("Advanced", "Keep Subfolders", keepSubfolders, Bool8, (OptionDefault{1}), 0, "", nullptr,    \
      (CliOption{"--no-subfolders", CliKind::Switch, nullptr, 0}), (Listing{"Keep Subfolders"}),   \
      ValueRange{}, HelpLine{})                                                                    \
    X("Advanced", "Threads", threads, Int32, (OptionDefault{0}), 0, "", nullptr,                   \
      (CliOption{"--threads", CliKind::Int}), (Listing{"Threads"}),                                \
      (ValueRange{0, 1024, RangeUse::Checked}), HelpLine{})                                        \
    X("File", "Recent Out Folders", recentOutFolders, String, (OptionDefault{0, ""}),              \
      kKeepTrailingSpaces, "", nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})          \
    X("File", "Recent Files", recentFiles, String, (OptionDefault{0, ""}), kKeepTrailingSpaces,    \
      "", nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})                               \
    X("Privacy", "Clean Recent Files", cleanRecentFiles, Bool8, (OptionDefault{0}), 0, "",         \
      nullptr, CliOption{}, Listing{}, ValueRange{}, HelpLine{})

enum class FieldId : int {
#define BRELVIX_FIELD_ID(group, key, field, type, def, flags, format, show, cli, listing, range,   \
                         help)                                                                     \
    field,
    BRELVIX_OPTION_TABLE(BRELVIX_FIELD_ID)
#undef BRELVIX_FIELD_ID
        Count
};

// The rest of the command-line table: the options that steer the run rather than fill
// a setting, and the start modes, which count only as the first argument.
enum class RunOption {
    Help,
    Version,
    Window,
    Input,
    Output,
    Conversion,
    Profile,
    Debug,
    Quiet,
    Pause
};

struct RunOptionDef {
    RunOption what;
    const char* shortNames[2]; // lower case, or nullptr
    const char* longName;      // lower case, or nullptr
    const char* valueWord;     // the value's placeholder in the help; nullptr for a switch
    bool startMode;            // counts only as the first argument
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
