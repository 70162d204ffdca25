/*
 * Drives the options dialog through its controls, found by numeric id, and checks what it shows
 * and what it stores in the global options. Sizes are held in inches. With metric units checked,
 * the fields show whole millimetres; otherwise they show inches with one decimal. Clicking a units
 * button converts whatever the fields show at that moment. The fixture saves the global options
 * before each test and restores them afterwards, so tests that open the dialog on chosen values or
 * press OK leave nothing behind.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "support/dialog_driver.h"
#include "tazu/foundation/Options.h"
#include "tazu/shell/OptionsDlg.h"

namespace {

class OptionsDialog : public testing::Test {
protected:
    void SetUp() override { saved_ = GetOptions().Get(); }
    void TearDown() override { GetOptions().Set(saved_); }

    // Opens the dialog on the given options.
    void Open(bool metric, float width, float height, bool bmpHeader = false)
    {
        // The fields are the metric flag, width, height and the bitmap-header flag, in that order.
        // They are set before the dialog is made so that it opens on them.
        GetOptions().Set({metric, width, height, bmpHeader});
        // Each call replaces the previous dialog, which the unique_ptr then destroys.
        dialog_ = std::make_unique<COptionsDlg>();
        dialog_->show();
    }

    template <class T>
    T* Control(int id)
    {
        return FindControl<T>(dialog_.get(), id);
    }

    QRadioButton* Radio(int id) { return Control<QRadioButton>(id); }
    QLineEdit* Edit(int id) { return Control<QLineEdit>(id); }
    std::string Text(int id) { return Edit(id)->text().toStdString(); }
    void Click(int id) { ClickButton(Control<QAbstractButton>(id)); }
    void Type(int id, const char* text) { TypeInto(Edit(id), text); }

    std::unique_ptr<COptionsDlg> dialog_;
    COptions::Values saved_;
};

TEST_F(OptionsDialog, CaptionsAndControls)
{
    Open(false, 11, 11);
    EXPECT_EQ(dialog_->windowTitle().toStdString(), "Options");
    const struct {
        int id;
        const char* text;
    } buttons[] = {
        {1116, "&Imperial (inch)"},
        {1117, "&Metic (mm)"},
        {1163, "Print &pixel to pixel (ignore size information in the file)"},
        {1164, "Print using the &size specified in the file"},
        {1, "OK"},
        {2, "Cancel"},
    };
    for (const auto& b : buttons)
        EXPECT_EQ(Control<QAbstractButton>(b.id)->text().toStdString(), b.text);

    std::vector<std::string> groups;
    for (QGroupBox* box : dialog_->findChildren<QGroupBox*>())
        groups.push_back(box->title().toStdString());
    EXPECT_EQ(groups, (std::vector<std::string>{"Units", "View size", "When printing bitmaps as same size"}));

    std::vector<std::string> labels;
    for (QLabel* label : dialog_->findChildren<QLabel*>()) {
        labels.push_back(label->text().toStdString());
        // A label's buddy is named by its edit's id, so the width and height mnemonics move focus
        // to those fields.
        if (label->buddy())
            labels.back() += " -> " + label->buddy()->objectName().toStdString();
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Size when viewing packs is", "&width -> 1158", "&height -> 1159"}));
}

TEST_F(OptionsDialog, InitialisedFromTheOptions)
{
    // Inches show with one decimal and millimetres as a whole number. For example, 11 inches is
    // 279.4 mm, shown as 279; 8.25 inches is 209.55 mm, shown as 210; and -1 inch is -25.4 mm,
    // shown as -25.
    const struct {
        bool metric;
        float width, height;
        bool bmpHeader;
        int unitsButton, bmpButton;
        const char *widthText, *heightText;
    } cases[] = {
        {false, 11, 11, false, 1116, 1163, "11.0", "11.0"},
        {true, 11, 8.25f, true, 1117, 1164, "279", "210"},
        {false, 8.25f, 0.04f, true, 1116, 1164, "8.3", "0.0"},
        {true, -1, 0, false, 1117, 1163, "-25", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widthText);
        Open(c.metric, c.width, c.height, c.bmpHeader);
        EXPECT_TRUE(Radio(c.unitsButton)->isChecked());
        EXPECT_TRUE(Radio(c.bmpButton)->isChecked());
        EXPECT_EQ(Text(1158), c.widthText);
        EXPECT_EQ(Text(1159), c.heightText);
    }
}

// Each step clicks a units button, after typing into the fields when a text
// is given, and gives the texts shown afterwards.
struct Step {
    const char* width; // typed first, or null
    const char* height;
    // This is the units button clicked, which must be the checked one afterwards.
    int click;
    const char* shownWidth;
    const char* shownHeight;
};

struct RoundTrip {
    const char* name;
    bool metric;
    float width, height;
    std::vector<Step> steps;
};

TEST_F(OptionsDialog, UnitSwitchRoundTrips)
{
    // A text that does not parse counts as zero, and parsing stops at the first character that
    // does not fit. So "8,5" inches is 8, shown as 203 mm, and " 300mm" is 300. Halves round away
    // from zero: -0.5 inch is -12.7 mm, shown as -13, and -13 mm back is -0.51, shown as -0.5.
    const RoundTrip cases[] = {
        // 279 mm is 10.98 inches, shown with one decimal. The switch reads
        // what is shown: 8.25 inches shows as 8.3, which is 211 mm.
        {"there and back", false, 11, 8.25f, {{nullptr, nullptr, 1117, "279", "211"}, {nullptr, nullptr, 1116, "11.0", "8.3"}}},
        {"width stays width", false, 2, 30, {{nullptr, nullptr, 1117, "51", "762"}, {nullptr, nullptr, 1116, "2.0", "30.0"}}},
        // Millimetres are read as a whole number: 12.5 is 12 mm, 0.47 inch.
        {"millimetres are whole", true, 11, 11, {{"12.5", "abc", 1116, "0.5", "0.0"}}},
        {"checked inch button re-rounds", false, 11, 11, {{"8.25", "7.04", 1116, "8.3", "7.0"}}},
        {"checked mm button re-rounds", true, 11, 11, {{"12.5", " 300mm", 1117, "12", "300"}}},
        {"typed inches shown in millimetres", false, 11, 11, {{"10", "0.5", 1117, "254", "13"}}},
        {"unparsable inches", false, 11, 11, {{"abc", "8,5", 1117, "0", "203"}}},
        {"negative sizes round symmetrically", false, 11, 11, {{"-1", "-0.5", 1117, "-25", "-13"}, {nullptr, nullptr, 1116, "-1.0", "-0.5"}}},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.metric, c.width, c.height);
        for (const Step& s : c.steps) {
            if (s.width)
                Type(1158, s.width);
            if (s.height)
                Type(1159, s.height);
            Click(s.click);
            EXPECT_TRUE(Radio(s.click)->isChecked());
            EXPECT_EQ(Text(1158), s.shownWidth);
            EXPECT_EQ(Text(1159), s.shownHeight);
        }
    }
}

// Typed millimetres become inches kept to two decimals. 279 mm is 10.984 inches, stored as 10.98.
// 12.5 is read as 12 mm, which is 0.4724 inches, stored as 0.47.
TEST_F(OptionsDialog, OkStoresEverything)
{
    Open(false, 11, 11, false);
    Click(1117);
    Type(1158, "279");
    Type(1159, "12.5");
    Click(1164);
    Click(1);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    const COptions::Values stored = GetOptions().Get();
    EXPECT_TRUE(stored.UseMetricUnits);
    EXPECT_EQ(stored.ViewSizeWidth, 10.98f);
    EXPECT_EQ(stored.ViewSizeHeight, 0.47f);
    EXPECT_TRUE(stored.BmpSizeHeader);
}

// Inches are stored as parsed, so 8.25 comes back exactly.
TEST_F(OptionsDialog, OkStoresInchesAsTyped)
{
    Open(true, 11, 11, true);
    Click(1116);
    Click(1163);
    Type(1158, "8.25");
    Type(1159, "0");
    Click(1);
    const COptions::Values stored = GetOptions().Get();
    EXPECT_FALSE(stored.UseMetricUnits);
    EXPECT_FALSE(stored.BmpSizeHeader);
    EXPECT_EQ(stored.ViewSizeWidth, 8.25f);
    // Zero and negative sizes are kept as typed; readers check before use.
    EXPECT_EQ(stored.ViewSizeHeight, 0.0f);
    EXPECT_FALSE(stored.HasUsableViewSize());
}

// Both ways of closing without OK must reject and hide the dialog. They must also leave the
// options equal to their values on opening, even after a units switch, a typed width and a bitmap
// choice.
TEST_F(OptionsDialog, CancelAndEscapeLeaveTheOptions)
{
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "cancel");
        Open(false, 11, 8.25f, false);
        const COptions::Values before = GetOptions().Get();
        Click(1117);
        Type(1158, "100");
        Click(1164);
        if (escape)
            QTest::keyClick(dialog_.get(), Qt::Key_Escape);
        else
            Click(2);
        EXPECT_EQ(dialog_->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog_->isVisible());
        EXPECT_TRUE(GetOptions().Get() == before);
    }
}

} // namespace
