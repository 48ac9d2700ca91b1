// The rules of the pages: value pairs under typing, track-bar moves and spin arrows
// (real input events), dependent controls, the RAW rule, Bits Per Pixel lists, lists
// holding a value outside their entries, number fields, text cleaning, the theme list,
// the hidden Keep Subfolders row and the date-and-time field.
#include "preferences_helpers.h"

#include "settings/settings.h"
#include "settings/settings_file.h"
#include "ui/main_window.h"
#include "ui/preferences.h"
#include "ui/preferences_pages.h"
#include "ui/window_mode.h"

#include <wx/bmpcbox.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <filesystem>

namespace {

// The track bar of a value pair is the field's control found with no name suffix. Its position can
// be offset from the value, as the brightness test shows.
wxSlider* TrackOf(FieldId field) {
    return Ctrl<wxSlider>(field);
}

// wxSpinCtrlBase covers both the integer spin fields and the gamma field's wxSpinCtrlDouble. The
// range test casts the result down to the one it expects.
wxSpinCtrlBase* SpinOf(FieldId field) {
    return Ctrl<wxSpinCtrlBase>(field, ".spin");
}

// GetTextValue gives the text the field shows rather than its number, so the tests can check
// formatting such as "2.50" and the text left after clamping.
std::string SpinText(FieldId field) {
    return SpinOf(field)->GetTextValue().utf8_string();
}

// Shows one sub-panel of a page, as choosing its format or type does.
void ShowSubPanel(const char* name) {
    // The panel is dereferenced unchecked, so the name must exist on the open dialog. Only
    // siblings named "panel." are shown or hidden: the chosen one shows and the rest hide, while
    // other children of the parent keep their state.
    wxWindow* panel = Prefs()->FindWindow(wxString("panel.") + name);
    for (wxWindow* sibling : panel->GetParent()->GetChildren())
        if (sibling->GetName().StartsWith("panel.")) sibling->Show(sibling == panel);
}

// Types into a spin field and ends the edit with Tab, as a user does; shown is what the
// field holds after the typing.
void TypeIntoSpin(FieldId field, const std::string& text,
                  const std::optional<std::string>& shown = std::nullopt) {
    // Tab moves focus out of the field, which ends the edit and lets the pair apply its rule. The
    // ASSERT inside this void helper returns only from the helper when focus stays, so the calling
    // test goes on and its later checks fail instead.
    wxWindow* spin = SpinOf(field);
    TypeOver(spin, text, shown);
    wxUIActionSimulator sim;
    sim.Char(WXK_TAB);
    ASSERT_TRUE(RunUntil([spin] { return !spin->HasFocus(); }, 5000));
}

class PreferencesRulesTest : public PreferencesSession {
  protected:
    // The dialog is opened before each test and moved to a fixed screen spot ahead of any
    // simulated clicks or keys. Tests that must set a setting first call PressCancel and then Open
    // again.
    void SetUp() override {
        Start();
        Open();
        Prefs()->Move(10, 10);
    }
    // Only the main control is checked here. Labels, units, spin fields and buttons are checked
    // separately through ControlOf with a suffix.
    bool Enabled(FieldId field) { return ControlOf(field)->IsEnabled(); }
};

} // namespace

// The cases trace the quality range of 1 to 100. "150" is shown as typed and becomes 100 when the
// edit ends. "abc" is refused, leaves the field empty and falls to 1. "0" also rises to 1. The
// last case leaves 1, which is the value Ok writes.
TEST_F(PreferencesRulesTest, TypedValuePairIsClampedToItsRange) {
    SelectPage(3);
    ShowSubPanel("jpg");
    struct Case {
        const char* typed;
        const char* shown; // the spin field takes digits only
        int value;
    } cases[] = {{"150", "150", 100}, {"abc", "", 1}, {"42", "42", 42}, {"0", "0", 1}};
    for (const Case& c : cases) {
        TypeIntoSpin(FieldId::jpgQuality, c.typed, c.shown);
        EXPECT_EQ(SpinText(FieldId::jpgQuality), std::to_string(c.value)) << c.typed;
        EXPECT_EQ(TrackOf(FieldId::jpgQuality)->GetValue(), c.value) << c.typed;
    }
    PressOk();
    EXPECT_EQ(gSettings.jpgQuality, 1);
}

// The gamma track position is the gamma times 100. "12" clamps to position 999, shown as 9.99. "0"
// rises to position 1, shown as 0.01. "1.234" is cut to "1.23" while typing, giving position 123.
// The test also expects the color-correction flag to be 1 after Ok.
TEST_F(PreferencesRulesTest, TypedGammaIsRoundedToTwoDecimals) {
    SelectPage(5);
    struct Case {
        const char* typed;
        const char* shown; // the spin field takes two decimals
        int position;
        const char* text;
    } cases[] = {{"2.5", "2.5", 250, "2.50"},
                 {"0", "0", 1, "0.01"},
                 {"12", "12", 999, "9.99"},
                 {"1.234", "1.23", 123, "1.23"}};
    for (const Case& c : cases) {
        TypeIntoSpin(FieldId::imageGamma, c.typed, c.shown);
        EXPECT_EQ(TrackOf(FieldId::imageGamma)->GetValue(), c.position) << c.typed;
        EXPECT_EQ(SpinText(FieldId::imageGamma), c.text) << c.typed;
    }
    PressOk();
    EXPECT_FLOAT_EQ(gSettings.imageGamma, 1.23f);
    EXPECT_EQ(gSettings.doImageColorCorrection, 1);
}

// The brightness track runs from 0 to 200 for values -100 to 100, so the value 0 sits at 100 and
// -30 at 70. The typed -250 clamps to -100, putting the track at 0.
TEST_F(PreferencesRulesTest, BrightnessTrackBarIsOffsetByAHundred) {
    SelectPage(5);
    EXPECT_EQ(TrackOf(FieldId::imageBrightness)->GetValue(), 100);
    TypeIntoSpin(FieldId::imageBrightness, "-30");
    EXPECT_EQ(TrackOf(FieldId::imageBrightness)->GetValue(), 70);
    TypeIntoSpin(FieldId::imageBrightness, "-250");
    EXPECT_EQ(SpinText(FieldId::imageBrightness), "-100");
    EXPECT_EQ(TrackOf(FieldId::imageBrightness)->GetValue(), 0);
    // Track-bar moves with the keyboard: End to the right end, Left one step back.
    wxSlider* track = TrackOf(FieldId::imageContrast);
    // The contrast pair uses the same offset. End puts the track at 200, the value 100, and Left
    // then steps back one to 199, the value 99.
    PressKeyIn(track, WXK_END);
    ASSERT_TRUE(RunUntil([track] { return track->GetValue() == 200; }, 5000));
    EXPECT_EQ(SpinText(FieldId::imageContrast), "100");
    PressKeyIn(track, WXK_LEFT);
    ASSERT_TRUE(RunUntil([track] { return track->GetValue() == 199; }, 5000));
    EXPECT_EQ(SpinText(FieldId::imageContrast), "99");
    PressOk();
    EXPECT_EQ(gSettings.imageBrightness, -100);
    EXPECT_EQ(gSettings.imageContrast, 99);
}

TEST_F(PreferencesRulesTest, TrackBarMovesAndSpinArrows) {
    SelectPage(5);
    // The gamma track bar: the spin field follows with two decimals.
    wxSlider* gamma = TrackOf(FieldId::imageGamma);
    // End and Home take gamma to the ends of its track, 999 and 1, and the spin text follows them.
    PressKeyIn(gamma, WXK_END);
    ASSERT_TRUE(RunUntil([gamma] { return gamma->GetValue() == 999; }, 5000));
    EXPECT_EQ(SpinText(FieldId::imageGamma), "9.99");
    PressKeyIn(gamma, WXK_HOME);
    ASSERT_TRUE(RunUntil([gamma] { return gamma->GetValue() == 1; }, 5000));
    EXPECT_EQ(SpinText(FieldId::imageGamma), "0.01");

    // The spin arrows: "+" is the right-hand button of the field, "-" the one beside it.
    struct Case {
        FieldId field;
        int dx; // from the right edge of the spin field
        int track;
        const char* text;
    } cases[] = {
        {FieldId::imageGamma, 10, 2, "0.02"},     {FieldId::imageGamma, 10, 3, "0.03"},
        {FieldId::imageGamma, 36, 2, "0.02"},     {FieldId::imageBrightness, 10, 101, "1"},
        {FieldId::imageBrightness, 36, 100, "0"}, {FieldId::imageBrightness, 36, 99, "-1"},
    };
    // The cases run in order, each starting where the last stopped. Gamma starts at 0.01 after
    // Home, so "+" gives 0.02 then 0.03 and "-" returns to 0.02: a step of 0.01. Brightness starts
    // at 0 on track 100, so "+" gives 1 and "-" twice gives 0 then -1.
    for (const Case& c : cases) {
        wxWindow* spin = SpinOf(c.field);
        wxSlider* track = TrackOf(c.field);
        // The click lands at mid-height, dx pixels left of the field's right edge. 10 hits "+" and
        // 36 hits "-".
        ClickAt(spin, spin->GetSize().x - c.dx, spin->GetSize().y / 2);
        EXPECT_TRUE(RunUntil([&] { return track->GetValue() == c.track; }, 5000))
            << c.text << ": the track bar shows " << track->GetValue();
        EXPECT_EQ(SpinText(c.field), c.text);
    }
    PressOk();
    EXPECT_FLOAT_EQ(gSettings.imageGamma, 0.02f);
    EXPECT_EQ(gSettings.imageBrightness, -1);
}

TEST_F(PreferencesRulesTest, TypedNumberFieldsAreClampedToTheirSetting) {
    SelectPage(6);
    // The number fields live on the frame sub-panel, so Solid Color must show it before they can
    // take focus.
    Choose("doFrame", "Solid Color");
    ASSERT_TRUE(Prefs()->FindWindow("panel.frame")->IsShown());
    struct Case {
        FieldId field;
        const char* typed;
        const char* shown; // digits only: other characters are not taken
    } cases[] = {
        {FieldId::solidLeft, "99999999999", "99999999999"},
        {FieldId::solidRight, "12ab3", "123"},
        {FieldId::solidTop, "-5", "5"},
    };
    // Ctrl+A selects the old text so the simulated typing replaces it. The field drops characters
    // that are not digits, which is why "-5" shows "5" and "12ab3" shows "123".
    for (const Case& c : cases) {
        wxTextCtrl* field = Ctrl<wxTextCtrl>(c.field);
        ASSERT_TRUE(FocusAndWait(field));
        wxUIActionSimulator sim;
        sim.Char('a', wxMOD_CONTROL);
        sim.Text(c.typed);
        EXPECT_TRUE(RunUntil([&] { return field->GetValue() == c.shown; }, 5000))
            << c.typed << " shows " << field->GetValue();
    }
    // ChangeValue empties the field without a change event. The empty field is written as 0.
    Ctrl<wxTextCtrl>(FieldId::solidBottom)->ChangeValue("");
    PressOk();
    // The eleven-digit text is taken by the field but written clamped to the largest int32,
    // 2147483647.
    EXPECT_EQ(gSettings.solidLeft, 2147483647);
    EXPECT_EQ(gSettings.solidRight, 123);
    EXPECT_EQ(gSettings.solidTop, 5);
    EXPECT_EQ(gSettings.solidBottom, 0);
}

// Dependent rows follow their switch but keep their values. The angle 90 and the type "Advanced",
// written as 1, are still stored after rotation is turned off.
TEST_F(PreferencesRulesTest, DependentRowsAreGreyedOutButWritten) {
    SelectPage(4);
    Choose("doImageRotation", "on");
    for (FieldId f :
         {FieldId::imageRotationType, FieldId::imageRotation, FieldId::imageRotationBackColor})
        EXPECT_TRUE(Enabled(f));
    PutIn("imageRotation.spin", "90");
    PutIn("imageRotationType", "Advanced");
    // Turning rotation off greys the whole row of each dependent field: label, spin field and
    // color button as well as the main control.
    Choose("doImageRotation", "off");
    for (FieldId f :
         {FieldId::imageRotationType, FieldId::imageRotation, FieldId::imageRotationBackColor}) {
        EXPECT_FALSE(Enabled(f));
        EXPECT_FALSE(ControlOf(f, ".label")->IsEnabled());
    }
    EXPECT_FALSE(ControlOf(FieldId::imageRotation, ".spin")->IsEnabled());
    EXPECT_FALSE(ControlOf(FieldId::imageRotationBackColor, ".button")->IsEnabled());
    // The resize switch stays usable while the width row under it is greyed at the start.
    // Threshold follows its own switch on page 5, and the custom timestamp is usable only while
    // "Custom" is chosen.
    EXPECT_TRUE(Enabled(FieldId::doImageResize));
    EXPECT_FALSE(Enabled(FieldId::imageWidth));
    SelectPage(5);
    EXPECT_FALSE(Enabled(FieldId::imageThreshold));
    Choose("doImageThreshold", "on");
    EXPECT_TRUE(Enabled(FieldId::imageThreshold));
    SelectPage(8);
    EXPECT_FALSE(Enabled(FieldId::customTimestamp));
    Choose("fileTimestamp", "Custom");
    EXPECT_TRUE(Enabled(FieldId::customTimestamp));
    Choose("fileTimestamp", "Original");
    EXPECT_FALSE(Enabled(FieldId::customTimestamp));
    PressOk();
    EXPECT_EQ(gSettings.doImageRotation, 0);
    EXPECT_EQ(gSettings.imageRotation, 90);
    EXPECT_EQ(gSettings.imageRotationType, 1);
}

TEST_F(PreferencesRulesTest, TypeListsShowTheirSubPanels) {
    // The panel name must exist, since FindWindow's result is dereferenced unchecked.
    auto shown = [](const char* name) {
        return Prefs()->FindWindow(wxString("panel.") + name)->IsShown();
    };
    SelectPage(6);
    EXPECT_FALSE(shown("frame"));
    Choose("doFrame", "Solid Color");
    EXPECT_TRUE(shown("frame"));
    SelectPage(7);
    struct Case {
        const char* type;
        bool text, image;
    } cases[] = {{"Text", true, false}, {"Image", false, true}, {"None", false, false}};
    // Each watermark type shows at most one sub-panel: "Text" the text one, "Image" the image one,
    // "None" neither.
    for (const Case& c : cases) {
        Choose("doWatermark", c.type);
        EXPECT_EQ(shown("text"), c.text) << c.type;
        EXPECT_EQ(shown("image"), c.image) << c.type;
    }
    // The Scale rows stay hidden: their Size lists offer only "Fixed".
    EXPECT_FALSE(ControlOf(FieldId::textScale)->IsShown());
    EXPECT_FALSE(ControlOf(FieldId::imageScale)->IsShown());
    // With the type "None" both sub-panels' values are still written.
    PutIn("text", "kept");
    PutIn("imageOpacity.spin", "7");
    // The Input page shows only the Input Format row for "bmp"; the Output page the
    // sub-panel of "pcx".
    SelectPage(2);
    for (const char* format : {"dds", "gif", "ico", "raw", "tiff"})
        EXPECT_FALSE(shown(format)) << format;
    SelectPage(3);
    EXPECT_TRUE(shown("pcx"));
    EXPECT_FALSE(shown("bmp"));
    PressOk();
    EXPECT_EQ(gSettings.text, "kept");
    EXPECT_EQ(gSettings.imageOpacity, 7);
    EXPECT_EQ(gSettings.doWatermark, 0);
}

TEST_F(PreferencesRulesTest, RawLoadAsEnablesItsRows) {
    SelectPage(2);
    ShowSubPanel("raw");
    struct Case {
        const char* loadAs;
        bool sizes, toneMapping;
    } cases[] = {
        {"Auto", false, false},       {"RGB 8-bit", true, false},       {"RGB 16-bit", true, false},
        {"RGB 24-bit", false, false}, {"RGB 48-bit (HS)", false, true}, {"RGB 48-bit", false, true},
    };
    // Header size, width and height, with their units and labels, are usable only for "RGB 8-bit"
    // and "RGB 16-bit". Tone mapping is usable only for the two 48-bit entries.
    for (const Case& c : cases) {
        Choose("rawLoadAs", c.loadAs);
        for (FieldId f :
             {FieldId::rawHeaderSize, FieldId::rawImageWidth, FieldId::rawImageHeight}) {
            EXPECT_EQ(Enabled(f), c.sizes) << c.loadAs;
            EXPECT_EQ(ControlOf(f, ".unit")->IsEnabled(), c.sizes) << c.loadAs;
            EXPECT_EQ(ControlOf(f, ".label")->IsEnabled(), c.sizes) << c.loadAs;
        }
        EXPECT_EQ(Enabled(FieldId::rawToneMapping), c.toneMapping) << c.loadAs;
    }
    // Disabled rows are written back too.
    PutIn("rawHeaderSize", "64");
    PutIn("rawToneMapping", "Linear");
    PressOk();
    EXPECT_EQ(gSettings.rawLoadAs, 5);
    EXPECT_EQ(gSettings.rawHeaderSize, 64);
    EXPECT_EQ(gSettings.rawToneMapping, 1);
}

TEST_F(PreferencesRulesTest, CleanedTexts) {
    struct Case {
        FieldId field;
        int page;
        const char* typed;
        const char* stored;
    } cases[] = {
        {FieldId::text, 7, "  Hello\r\nWorld\t ", "HelloWorld"},
        {FieldId::image, 7, "\t/pictures/mark.png  ", "/pictures/mark.png"},
        {FieldId::filenameMask, 8, " %filename%\n.%ext% ", "%filename%.%ext%"},
    };
    for (const Case& c : cases) {
        SelectPage(c.page);
        // ChangeValue fills each field directly without typing. The cleaning is checked only on
        // what Ok stores, read back through the field's option row.
        Ctrl<wxTextCtrl>(c.field)->ChangeValue(wxString::FromUTF8(c.typed));
    }
    PressOk();
    for (const Case& c : cases)
        EXPECT_EQ(GetString(Option(c.field), gSettings), c.stored) << c.typed;
}

TEST(CleanText, RemovesBlanksAtTheEndsAndLineBreaksAndTabs) {
    struct Case {
        const char* text;
        const char* cleaned;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"plain", "plain"},
        {"  a b  ", "a b"},
        {"\r\n a\tb\r\nc \n", "abc"},
        {"\n  lead", "lead"},
    };
    // Spaces inside the text stay, as "a b" shows. In "\r\n a\tb\r\nc \n" the breaks and tabs go,
    // leaving " abc ", whose end blanks are then trimmed to "abc".
    for (const Case& c : cases)
        EXPECT_EQ(CleanText(c.text), c.cleaned) << c.text;
}

TEST(ValueTexts, NumbersGammaAndDates) {
    struct IntCase {
        const char* text;
        int64_t value;
    } ints[] = {{"", 0},
                {"abc", 0},
                {"42", 42},
                {"-7", -7},
                {"12ab3", 12},
                {"+5", 5},
                {"99999999999", 1000},
                {"-99999999999", -1000}};
    // Only the leading number is read, so "12ab3" gives 12 here, while the frame field, which
    // drops letters while typing, ends with 123. Empty or non-numeric text gives 0, a leading "+"
    // is taken, and out-of-range values clamp to the bounds passed in.
    for (const IntCase& c : ints)
        EXPECT_EQ(ReadClampedInteger(c.text, -1000, 1000), c.value) << c.text;
    struct GammaCase {
        const char* text;
        int position;
    } gammas[] = {{"2.5", 250},  {"0", 1},   {"12", 999},  {"abc", 1}, {"1.006", 101},
                  {"0.994", 99}, {"nan", 1}, {"inf", 999}, {"-3", 1}};
    // Positions round to the nearest hundredth: 1.006 gives 101 and 0.994 gives 99. Non-numbers,
    // "nan" and negatives fall to 1, while "inf" and "12" rise to 999.
    for (const GammaCase& c : gammas)
        EXPECT_EQ(GammaPosition(c.text), c.position) << c.text;
    EXPECT_EQ(GammaText(250), "2.50");
    EXPECT_EQ(GammaText(1), "0.01");
    EXPECT_EQ(GammaText(999), "9.99");

    // The text form is "YYYY/MM/DD HH:MM" with no seconds, and 0 maps to the start of 1970.
    EXPECT_EQ(DateTimeText(1709214300), "2024/02/29 13:45");
    EXPECT_EQ(DateTimeText(0), "1970/01/01 00:00");
    struct DateCase {
        const char* text;
        bool valid;
        int32_t date;
    } dates[] = {{"2024/02/29 13:45", true, 1709214300}, {" 1970/01/01 00:00 ", true, 0},
                 {"2023/02/29 13:45", false, 0},         {"2024/13/01 00:00", false, 0},
                 {"2024/01/01 24:00", false, 0},         {"2024/01/01", false, 0},
                 {"2024/01/01 10:00x", false, 0},        {"2100/01/01 00:00", false, 0}};
    // date starts at -1, so a valid read must overwrite it, and date is compared only when the
    // read succeeds. Blanks around the text are accepted. A February 29 outside a leap year, month
    // 13, hour 24, a missing time and trailing characters are refused. 2100 lies past the largest
    // int32 count of seconds.
    for (const DateCase& c : dates) {
        int32_t date = -1;
        EXPECT_EQ(ReadDateTimeText(c.text, date), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(date, c.date) << c.text;
        }
    }
}

TEST_F(PreferencesRulesTest, DateTimeFieldStepsAndKeepsItsValue) {
    SelectPage(8);
    Choose("fileTimestamp", "Custom");
    wxTextCtrl* field = Ctrl<wxTextCtrl>(FieldId::customTimestamp);
    const int32_t filled = gSettings.customTimestamp;
    ASSERT_EQ(field->GetValue().utf8_string(), DateTimeText(filled));
    // Up on the minutes steps one minute; Down on the year one year back.
    ASSERT_TRUE(FocusAndWait(field));
    // Position 15 is inside the minutes of "YYYY/MM/DD HH:MM", so Up steps the minute.
    field->SetInsertionPoint(15);
    const std::string before = field->GetValue().utf8_string();
    PressKeyIn(field, WXK_UP);
    ASSERT_TRUE(RunUntil([&] { return field->GetValue().utf8_string() != before; }, 5000));
    int32_t stepped = 0;
    ASSERT_TRUE(ReadDateTimeText(field->GetValue().utf8_string(), stepped));
    // The shown text has no seconds, so stepping drops them and adds a minute. For 1709214333 that
    // gives 1709214300 + 60 = 1709214360.
    EXPECT_EQ(stepped, filled - filled % 60 + 60);
    // Text that is no date gives way to the last date when the edit ends.
    TypeOver(field, "soon");
    const std::string valid = DateTimeText(stepped);
    PressKeyIn(field, WXK_TAB);
    ASSERT_TRUE(RunUntil([&] { return field->GetValue().utf8_string() == valid; }, 5000))
        << field->GetValue();
    PressOk();
    EXPECT_EQ(gSettings.customTimestamp, stepped);
}

TEST_F(PreferencesRulesTest, UnchangedDateKeepsItsSeconds) {
    // The dialog opened by SetUp is cancelled so the new timestamp is read on reopening. The
    // seconds, 33 here, are not shown, yet they survive because the text is never edited.
    PressCancel();
    gSettings.customTimestamp = 1709214333;
    Open();
    PressOk();
    EXPECT_EQ(gSettings.customTimestamp, 1709214333);
}

TEST_F(PreferencesRulesTest, BitsPerPixelLists) {
    PressCancel();
    struct Case {
        int stored;
        const char* shown; // "" for no selection
        int written;
    } cases[] = {{24, "24", 24}, {0, "Auto", 0}, {16, "", 0}, {-3, "", 0}};
    for (const Case& c : cases) {
        // Each pass opens a fresh dialog on the new stored value and closes it with Ok before the
        // next pass.
        gSettings.pcxBpp = c.stored;
        Open();
        auto* list = Ctrl<wxChoice>(FieldId::pcxBpp);
        ASSERT_EQ(list->GetCount(), 2u);
        EXPECT_EQ(list->GetString(0), "Auto");
        EXPECT_EQ(list->GetString(1), "24");
        EXPECT_EQ(list->GetStringSelection().utf8_string(), c.shown) << c.stored;
        PressOk();
        EXPECT_EQ(gSettings.pcxBpp, c.written) << c.stored;
    }
    // Every format's list offers the depths of the output format table.
    Open();
    auto* bmp = Ctrl<wxChoice>(FieldId::bmpBpp);
    std::vector<std::string> entries;
    for (unsigned i = 0; i < bmp->GetCount(); ++i)
        entries.push_back(bmp->GetString(i).utf8_string());
    EXPECT_EQ(entries, (std::vector<std::string>{"Auto", "1", "4", "8", "16", "24", "32"}));
}

TEST_F(PreferencesRulesTest, ListsOutsideTheirEntriesKeepTheStoredValue) {
    PressCancel();
    struct Case {
        FieldId field;
        int stored;
    } cases[] = {
        {FieldId::fontStyle, 9},         {FieldId::textPosition, 12},
        {FieldId::updateRange, 7},       {FieldId::uiSize, 4},
        {FieldId::doWatermark, -1},      {FieldId::imageWidthUnit, 5},
        {FieldId::outFoldersHistory, 3}, {FieldId::textSize, 1},
    };
    // Every value lies outside its list's entries. The dialog opens with no selection in each
    // list, and Ok writes each stored number back unchanged.
    for (const Case& c : cases)
        SetInt(Option(c.field), gSettings, c.stored);
    Open();
    for (const Case& c : cases) {
        // The width unit has no list of its own; it is the ".unit" control beside the width field.
        const char* suffix = c.field == FieldId::imageWidthUnit ? ".unit" : "";
        const FieldId control = c.field == FieldId::imageWidthUnit ? FieldId::imageWidth : c.field;
        EXPECT_EQ(Ctrl<wxChoice>(control, suffix)->GetSelection(), wxNOT_FOUND)
            << Option(c.field).key;
    }
    // A stored text size of 1 still leaves the Scale row hidden.
    EXPECT_FALSE(ControlOf(FieldId::textScale)->IsShown());
    PressOk();
    for (const Case& c : cases)
        EXPECT_EQ(GetInt(Option(c.field), gSettings), c.stored) << Option(c.field).key;
    // The stored values, uiSize included, come back unchanged, and Ok leaves the restart request
    // at kNone.
    EXPECT_EQ(gJob.restartRequest, RestartRequest::kNone);
}

TEST_F(PreferencesRulesTest, KeepSubfoldersIsHiddenAndWrittenAsFilled) {
    PressCancel();
    // The hidden row writes back exactly what was filled in, for both 0 and 1, and the test reads
    // that back from the settings file itself.
    for (int stored : {0, 1}) {
        gSettings.keepSubfolders = static_cast<int8_t>(stored);
        Open();
        EXPECT_FALSE(ControlOf(FieldId::keepSubfolders)->IsShown());
        EXPECT_FALSE(ControlOf(FieldId::keepSubfolders, ".label")->IsShown());
        PressOk();
        EXPECT_EQ(StoredValue(folders.ConfigPath(), "Advanced", "Keep Subfolders"),
                  std::to_string(stored));
    }
}

TEST_F(PreferencesRulesTest, LanguageIsAlwaysWrittenAsEn) {
    PressCancel();
    gSettings.language = "de";
    Open();
    // The list holds only English, so a stored "de" shows English and is written as "en".
    auto* list = Ctrl<wxChoice>(FieldId::language);
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetStringSelection(), "English");
    PressOk();
    EXPECT_EQ(StoredValue(folders.ConfigPath(), "General", "Language"), "en");
}

TEST(PreferencesThemes, NoInstalledThemeGivesNone) {
    SessionFolders folders;
    PrefsDialogs dialogs;
    TempFolder program;
    // The gfx folder exists but holds no themes, so the list offers only "None", which writes no
    // theme name to the settings or the file.
    std::filesystem::create_directory(program.File("gfx"));
    gJob.programFolder = program.path;
    StartWindowMode();
    ASSERT_TRUE(RunUntil([] { return Main().frame && Main().frame->IsShownOnScreen(); }));
    RunCommand(kCmdPreferences);
    ASSERT_NE(Prefs(), nullptr);
    auto* list = Ctrl<wxChoice>(FieldId::uiTheme);
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetStringSelection(), "None");
    // Ok is sent as an event to the dialog, and FinishWindowMode ends the window mode that
    // StartWindowMode began.
    PreferencesEvent(PreferencesEventKind::Ok);
    EXPECT_EQ(gSettings.uiTheme, "");
    EXPECT_EQ(StoredValue(folders.ConfigPath(), "Interface", "UI Theme"), "");
    FinishWindowMode();
}

TEST(PreferencesThemes, ThemesAreSortedWithoutRegardToCase) {
    SessionFolders folders;
    PrefsDialogs dialogs;
    ThemeProgramFolder themes;
    // Middle.zip is a copy of zzother.zip, so both show the same display name and differ only by
    // file name.
    std::filesystem::copy_file(themes.program.File("gfx/zzother.zip"),
                               themes.program.File("gfx/Middle.zip"));
    gJob.programFolder = themes.program.path;
    std::filesystem::create_directories(folders.config.File("Vextara/brelvix"));
    // The settings file selects zzother before the window starts, which puts the selection on the
    // third entry.
    WriteFile(folders.ConfigPath(), "[Interface]\r\nUI Theme = zzother\r\n");
    StartWindowMode();
    ASSERT_TRUE(RunUntil([] { return Main().frame && Main().frame->IsShownOnScreen(); }));
    RunCommand(kCmdPreferences);
    ASSERT_NE(Prefs(), nullptr);
    auto* list = Ctrl<wxChoice>(FieldId::uiTheme);
    // Entries are ordered by file name regardless of case: handdrawn, Middle, zzother. The display
    // names do not decide the order.
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(0), "Hand-drawn"); // handdrawn
    EXPECT_EQ(list->GetString(1), "Other");      // Middle
    EXPECT_EQ(list->GetString(2), "Other");      // zzother
    EXPECT_EQ(list->GetSelection(), 2);
    list->SetSelection(1);
    gJob.programFolder = themes.program.path; // New set it to the test program's folder
    PreferencesEvent(PreferencesEventKind::Ok);
    // Choosing the second entry stores its file name, "Middle", not its display name.
    EXPECT_EQ(gSettings.uiTheme, "Middle");
    FinishWindowMode();
}

TEST_F(PreferencesRulesTest, ValuePairsTakeTheirRangeFromTheOptionRows) {
    int pairs = 0;
    for (const OptionDef& def : OptionTable()) {
        if (def.range.use != RangeUse::Dialog && def.range.use != RangeUse::Checked) continue;
        SCOPED_TRACE(def.key);
        // A field's number is the index of its row in the option table, taken here by pointer
        // difference.
        const auto field = static_cast<FieldId>(&def - OptionTable().data());
        const PageRow* row = FindPageRow(field);
        // The thread count is checked on the command line and kept in the settings file,
        // but no page edits it.
        if (field == FieldId::threads) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(IsPairKind(row->kind));
        ++pairs;
        if (row->kind == RowKind::GammaPair) {
            auto* spin = dynamic_cast<wxSpinCtrlDouble*>(SpinOf(field));
            ASSERT_NE(spin, nullptr);
            // The gamma pair's double spin field takes its bounds straight from the option row.
            EXPECT_DOUBLE_EQ(spin->GetMin(), def.range.lo);
            EXPECT_DOUBLE_EQ(spin->GetMax(), def.range.hi);
        } else {
            auto* spin = dynamic_cast<wxSpinCtrl*>(SpinOf(field));
            ASSERT_NE(spin, nullptr);
            EXPECT_EQ(spin->GetMin(), def.range.lo);
            EXPECT_EQ(spin->GetMax(), def.range.hi);
            // The track bar may be offset from the value, as brightness is, but its span must
            // equal the range's span.
            EXPECT_EQ(TrackOf(field)->GetMax() - TrackOf(field)->GetMin(),
                      def.range.hi - def.range.lo);
        }
    }
    // More than ten pairs must be checked, so that an empty or mismatched table cannot pass the
    // test with nothing checked.
    EXPECT_GT(pairs, 10);
}
