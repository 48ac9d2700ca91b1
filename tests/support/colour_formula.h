// The colour adjustment worked out from its formulas, as FreeImage applies them, to
// check the program's pixels against values it did not compute itself.
#pragma once

#include <cstdint>
#include <vector>

struct ColourAdjustment {
    int brightness; // percent, -100 to 100
    int contrast;   // percent, -100 to 100
    float gamma;    // 1.0 leaves the levels as they are (a float, as in the settings)
    bool invert;
};

// The level a channel value of 0 to 255 becomes. Each step works on the unrounded level
// of the step before and clamps it to 0..255: first the contrast, about the middle
// level 128 (level = 128 + (level - 128) × f, f = (100 + contrast) / 100); then the
// brightness (level × f, f = (100 + brightness) / 100); then the gamma, for a gamma
// above 0 other than 1 (level ^ e × 255 × 255 ^ -e, e = 1 / gamma). The level is
// rounded to the nearest integer, halves up, and last inverted (255 - level). The
// products are taken in this order, so that the rounding matches to the last bit.
uint8_t AdjustedLevel(int value, const ColourAdjustment& adjustment);

// Adjustments in which contrast, brightness and gamma each change the levels, in
// different amounts, so that any two of them exchanged give other levels.
const std::vector<ColourAdjustment>& ColourAdjustmentCases();

// Channel values that cover the ends, the middle and the levels in between.
const std::vector<uint8_t>& SampleLevels();
