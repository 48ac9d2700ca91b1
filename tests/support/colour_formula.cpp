/*
 * Works out by hand the level a channel value takes under contrast, brightness, gamma and
 * inversion, in double precision and clamping after each step. It also holds the fixed adjustment
 * cases and channel values that a test crosses, so the program's pixels can be checked against
 * levels it did not compute itself.
 */
#include "colour_formula.h"

#include <algorithm>
#include <cmath>

uint8_t AdjustedLevel(int value, const ColourAdjustment& a) {
    auto clamp = [](double level) { return std::clamp(level, 0.0, 255.0); };
    double level = value;
    if (a.contrast != 0) {
        // For example, value 64 with contrast 30 gives f = 1.3 and 128 + (64 - 128) × 1.3 = 44.8,
        // which stays unrounded into the next step.
        const double factor = (100.0 + a.contrast) / 100.0;
        level = clamp(128.0 + (level - 128.0) * factor);
    }
    if (a.brightness != 0) {
        const double factor = (100.0 + a.brightness) / 100.0;
        level = clamp(level * factor);
    }
    const double gamma = a.gamma;
    if (gamma > 0 && gamma != 1.0) {
        const double exponent = 1 / gamma;
        // The factor keeps both ends fixed: 255 ^ e × 255 × 255 ^ -e = 255, and 0 stays 0, so only
        // the levels between them move.
        const double factor = 255.0 * std::pow(255.0, -exponent);
        level = clamp(std::pow(level, exponent) * factor);
    }
    // Adding 0.5 before the floor rounds halves up: 44.5 becomes 45.
    const int rounded = static_cast<int>(std::floor(level + 0.5));
    return static_cast<uint8_t>(a.invert ? 255 - rounded : rounded);
}

const std::vector<ColourAdjustment>& ColourAdjustmentCases() {
    static const std::vector<ColourAdjustment> cases = {
        {0, 0, 1.0f, false},   {0, 40, 1.0f, false},   {0, -60, 1.0f, false}, {30, 0, 1.0f, false},
        {-45, 0, 1.0f, false}, {0, 0, 2.2f, false},    {0, 0, 0.45f, false},  {0, 0, 1.0f, true},
        {10, -5, 1.2f, true},  {-20, 35, 0.7f, false}, {25, 50, 1.8f, false}, {-30, 90, 3.5f, true},
    };
    return cases;
}

const std::vector<uint8_t>& SampleLevels() {
    static const std::vector<uint8_t> levels = {0,   1,   17,  50,  64,  100, 127,
                                                128, 129, 180, 200, 230, 254, 255};
    return levels;
}
