// The keyword lists and their value enums: made from the same rows, so the numbers the
// engine compares by name are the numbers the command line and the settings file use.
#include "settings/keywords.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Each list is checked against its enum where it is made; these are the stored numbers
// the settings files written so far depend on.
static_assert(kw::InStep(kw::watermarkTypeWords, {kw::WatermarkType::None, kw::WatermarkType::Text,
                                                  kw::WatermarkType::Image}));
static_assert(static_cast<int>(kw::Position::BottomRight) == 8);
static_assert(static_cast<int>(kw::ResizeAlgorithm::Lanczos) == 5);
static_assert(static_cast<int>(kw::Timestamp::Custom) == 2);
static_assert(static_cast<int>(kw::FontEffect::StrikeThrough) == 2);
static_assert(kw::InStep(kw::frameTypeWords, {kw::FrameType::None, kw::FrameType::Solid}));
static_assert(!kw::InStep(kw::frameTypeWords, {kw::FrameType::Solid, kw::FrameType::None}));

TEST(Keywords, EnumNamesAndWordsAgree) {
    struct Case {
        const KeywordList& list;
        int value;
        const char* word;
    } cases[] = {
        {kw::position, static_cast<int>(kw::Position::MiddleCenter), "MIDDLECENTER"},
        {kw::alignment, static_cast<int>(kw::Alignment::Right), "RIGHT"},
        {kw::fontStyle, static_cast<int>(kw::FontStyle::BoldItalic), "BOLDITALIC"},
        {kw::rawBits, static_cast<int>(kw::RawBits::Rgb48HS), "48HS"},
        {kw::resizeAlgorithm, static_cast<int>(kw::ResizeAlgorithm::CatmullRom), "CATMULLROM"},
        {kw::tiffCompression, static_cast<int>(kw::TiffCompression::LogLuv), "LOGLUV"},
        {kw::unit, static_cast<int>(kw::Unit::Percent), "PERCENT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(KeywordValue(c.list, c.word), c.value);
        std::string upper = KeywordName(c.list, c.value);
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(upper, c.word);
    }
}

TEST(Keywords, StoredValuesCompareWithTheirNames) {
    int8_t stored = 2;
    EXPECT_TRUE(stored == kw::WatermarkType::Image);
    EXPECT_TRUE(kw::WatermarkType::Text != stored);
    int32_t wide = 8;
    EXPECT_TRUE(wide == kw::Position::BottomRight);
}
