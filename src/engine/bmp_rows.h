// A BMP picture read row by row, in the order a PCX file stores them (top row first),
// with the per-row steps of a conversion applied on the way: flips, colour
// adjustment, greyscale and threshold. Memory does not grow with the picture for
// stored pixels (lines are read in chunks straight from the file); RLE pictures are
// decoded once into their colour indices.
//
// Each step gives exactly the pixels of the whole-picture step it stands in for:
// - colour adjustment maps every channel through FreeImage's own adjustment table;
// - greyscale is round(0.2126 R + 0.7152 G + 0.0722 B) in single precision, as
//   FreeImage computes it;
// - the threshold turns a grey value (the greyscale of the pixel) of at least the
//   level white and anything below black.
// Palette pictures look their colours up in the palette with the steps applied to it.
// Where a palette picture would not come out the same (a palette of only grey
// colours, which FreeImage treats as a grey picture, with a colour step on), Accepts
// says no and the conversion takes the whole-picture path.
#pragma once

#include "engine/bmp_file.h"
#include "engine/pcx_stream.h"
#include "engine/reason.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The steps of a conversion that work on one row at a time.
struct RowSteps {
    bool flipHorizontal = false;
    bool flipVertical = false;
    bool adjust = false; // colours through the table
    std::array<uint8_t, 256> table{};
    bool grey = false;
    bool threshold = false;
    uint8_t level = 0;
};

struct ConversionSettings;

// Whether the settings ask only for steps that work row by row (no rotation, resize,
// frame or watermark).
bool StepsWorkOnRows(const ConversionSettings& settings);
// The settings' row steps. Asks FreeImage for the colour table only when colour
// adjustment is on; an adjustment that changes nothing is no step.
RowSteps RowStepsOf(const ConversionSettings& settings);

class BmpRows final : public PcxRowFeed {
  public:
    // Opens the file and checks it as LoadBmp does: Reason::kNone, or the reason
    // LoadBmp gives for the same file.
    Reason Open(const std::string& path);
    // Takes the steps; false when the rows would not give the whole-picture result.
    bool Accepts(const RowSteps& steps);

    int fileBitDepth() const { return facts_.bpp; }
    int width() const override { return facts_.width; }
    int height() const override { return facts_.height; }
    size_t ScratchBytes(int rows) const override;
    Reason Read(int first, int count, uint8_t* scratch, RowLines& lines) override;
    void Row(const RowLines& lines, int i, uint8_t* rgb) const override;

  private:
    bool Palette() const { return facts_.bpp <= 8; }
    void Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t* out) const;

    File file_;
    bmpfile::BmpFacts facts_;
    size_t lineBytes_ = 0;
    std::vector<RGBQUAD> palette_;
    std::array<uint8_t, 3 * 256> colours_{}; // palette with the steps applied, red first
    std::unique_ptr<uint8_t[]> decoded_;     // RLE pictures: the lines, bottom first
    std::unique_ptr<bmpfile::Channel> red_, green_, blue_;
    RowSteps steps_;
    bool plain_ = true; // no colour step
};
