/*
 * Drives a CUpDownEdit through scripts of actions and checks the text it shows after each one. The
 * actions are typing, keys, wheel notches, leaving focus, setText and PutValue. Run opens a fresh
 * dialog for each Script with that script's minimum, maximum and step, so scripts share no state.
 * Do applies one Action, and Run compares the shown text after every step and reports the step's
 * number on failure. The tests cover signs that depend on the range, steps held inside the range
 * and inside int, text set from outside, saturating long numbers, and selection on focus.
 */
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "tazu/shell/UpDownEdit.h"

namespace {

// One thing the operator or a caller does to the field.
struct Action {
    // kind decides which field Do reads: text for Type and SetText, and number for Key (the
    // Qt::Key), Wheel (the vertical angle delta) and Put (the value).
    enum Kind { Type, Key, Wheel, Leave, SetText, Put } kind;
    const char* text = nullptr;
    int number = 0;
};

Action Type(const char* text) { return {Action::Type, text}; }
Action Key(Qt::Key key) { return {Action::Key, nullptr, key}; }
Action Wheel(int delta) { return {Action::Wheel, nullptr, delta}; }
Action Leave() { return {Action::Leave}; }
Action SetText(const char* text) { return {Action::SetText, text}; }
Action Put(int value) { return {Action::Put, nullptr, value}; }

// A step: an action, then the text the field shows.
struct Step {
    Action action;
    // The text expected after the action, compared as UTF-8 with the field's text.
    const char* shown;
};

struct Script {
    const char* name;
    int minimum, maximum, step;
    std::vector<Step> steps;
};

class UpDownEditTest : public testing::Test {
protected:
    void Open(int minimum, int maximum, int step)
    {
        // Replacing dialog_ destroys the previous dialog along with the edit and line edit the
        // layout made its children, so edit_ and other_ are reassigned right after.
        dialog_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(dialog_.get());
        edit_ = new CUpDownEdit(minimum, maximum, step);
        edit_->setObjectName(QStringLiteral("1093"));
        other_ = new QLineEdit;
        layout->addWidget(edit_);
        layout->addWidget(other_);
        dialog_->show();
        // The window must be active for setFocus to move focus; without that, Leave could not take
        // focus from the edit.
        QApplication::setActiveWindow(dialog_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        edit_->setFocus();
        ASSERT_TRUE(edit_->hasFocus());
    }

    void Do(const Action& a)
    {
        switch (a.kind) {
        case Action::Type:
            edit_->setFocus();
            // Focusing selects the whole text (see FocusSelectsTheWholeText), so the cursor is
            // moved to the end without selecting; typed characters then append instead of
            // replacing the text.
            edit_->end(false);
            QTest::keyClicks(edit_, QString::fromUtf8(a.text));
            break;
        case Action::Key:
            edit_->setFocus();
            QTest::keyClick(edit_, static_cast<Qt::Key>(a.number));
            break;
        case Action::Wheel: {
            const QPointF at(5, 5);
            // The delta goes into angleDelta, where 120 is one notch. The event must be accepted
            // even when the step is refused at a bound.
            QWheelEvent wheel(at, edit_->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, a.number), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(edit_, &wheel);
            EXPECT_TRUE(wheel.isAccepted());
            break;
        }
        case Action::Leave:
            other_->setFocus();
            EXPECT_FALSE(edit_->hasFocus());
            break;
        case Action::SetText:
            edit_->setText(QString::fromUtf8(a.text));
            break;
        case Action::Put:
            edit_->PutValue(a.number);
            break;
        }
    }

    void Run(const Script& script)
    {
        // Labels every failure inside the script with its name.
        SCOPED_TRACE(script.name);
        Open(script.minimum, script.maximum, script.step);
        for (size_t i = 0; i < script.steps.size(); ++i) {
            Do(script.steps[i].action);
            EXPECT_EQ(edit_->text().toStdString(), script.steps[i].shown) << "after step " << i + 1;
        }
    }

    std::unique_ptr<QWidget> dialog_;
    CUpDownEdit* edit_ = nullptr;
    QLineEdit* other_ = nullptr;
};

TEST_F(UpDownEditTest, SignsFollowTheRange)
{
    // A typed sign starts a new number: after "+3", typing "-" leaves just "-". A sign the range
    // cannot hold is swallowed, as "-" is in 15..500. Formatting waits until focus leaves, so "5"
    // becomes "+5" only on Leave.
    const Script scripts[] = {
        {"typing is not reformatted until the field is left",
         -40, 40, 1,
         {{SetText(""), ""}, {Type("5"), "5"}, {Leave(), "+5"}}},
        {"plus and minus where the range has both", -40, 40, 1,
         {{Type("+"), "+"}, {Type("3"), "+3"}, {Type("-"), "-"}, {Type("12"), "-12"}, {Leave(), "-12"}}},
        {"no minus in a positive range; a lone plus leaves as the minimum", 15, 500, 1,
         {{SetText("100"), "100"}, {Type("-"), "100"}, {Type("+"), "+"}, {Leave(), "15"}}},
        {"no plus in a range without positives", -40, 0, 1, {{SetText("-5"), "-5"}, {Type("+"), "-5"}}},
        {"other characters are swallowed", 0, 500, 1, {{SetText(""), ""}, {Type("1a, 2"), "12"}}},
        {"a dot empties the field; leaving shows the value nearest 0", -40, 40, 1,
         {{SetText("+7"), "+7"}, {Type("."), ""}, {Leave(), "0"}}},
        {"empty field of a positive range leaves as its minimum", 15, 500, 1, {{Type("."), ""}, {Leave(), "15"}}},
        {"empty field of a negative range leaves as its maximum", -500, -15, 1, {{Type("."), ""}, {Leave(), "-15"}}},
    };
    for (const Script& s : scripts)
        Run(s);
}

TEST_F(UpDownEditTest, StepsStayInRange)
{
    // Both Up and "*" step up, and both Down and "/" step down. Wheel steps count whole notches:
    // 240 is two steps (10 to 12), 60 is none, and -300 is two steps down (11 to 9). A step that
    // would leave the range changes nothing, even when the text is already outside the range, as
    // 700 is in 15..500.
    const Script scripts[] = {
        {"at the top, every step up is refused", -150, 150, 1,
         {{SetText("150"), "+150"},
          {Key(Qt::Key_Up), "+150"},
          {Type("*"), "+150"},
          {Wheel(120), "+150"},
          {Key(Qt::Key_Down), "+149"}}},
        {"at the bottom of 15..500", 15, 500, 1,
         {{SetText("500"), "500"}, {Key(Qt::Key_Up), "500"}, {SetText("15"), "15"}, {Type("/"), "15"}}},
        {"steps of five by keys", 0, 100, 5,
         {{SetText("50"), "50"}, {Type("*"), "55"}, {Type("//"), "45"}, {Key(Qt::Key_Down), "40"}}},
        {"the wheel steps whole notches", -150, 150, 1,
         {{SetText("10"), "+10"}, {Wheel(240), "+12"}, {Wheel(60), "+12"}, {Wheel(-120), "+11"}, {Wheel(-300), "+9"}}},
        {"a step crossing zero changes the sign", -40, 40, 1,
         {{SetText("1"), "+1"}, {Key(Qt::Key_Down), "0"}, {Key(Qt::Key_Down), "-1"}}},
        {"a refused step keeps an out-of-range text", 15, 500, 1,
         {{SetText("700"), "700"}, {Key(Qt::Key_Up), "700"}, {Key(Qt::Key_Down), "700"}}},
    };
    for (const Script& s : scripts)
        Run(s);
}

TEST_F(UpDownEditTest, OutsideTextIsNormalisedButNotClamped)
{
    // setText normalises at once: it adds a plus sign, turns "-0" into "0", and drops blanks,
    // leading zeros and trailing junk. Clamping to the range waits for Return or Leave, where 700
    // becomes 500. PutValue formats but never clamps.
    const Script scripts[] = {
        {"positives get their sign", -40, 40, 1, {{SetText("5"), "+5"}, {SetText("-0"), "0"}}},
        {"blanks and leading zeros go", 0, 100, 1, {{SetText("  007"), "7"}, {SetText("12abc"), "12"}}},
        {"out of range stays until Enter", 15, 500, 1, {{SetText("700"), "700"}, {Key(Qt::Key_Return), "500"}}},
        {"out of range stays until the field is left", 15, 500, 1, {{SetText("700"), "700"}, {Leave(), "500"}}},
        {"text that is no number stays when 0 is out of range", 15, 500, 1,
         {{SetText("abc"), "abc"}, {Leave(), "15"}}},
        {"text that is no number becomes 0 when 0 is in range", -40, 40, 1, {{SetText("abc"), "0"}}},
        {"a value put in directly is not range checked", 15, 500, 1, {{Put(700), "700"}, {Put(20), "20"}}},
        {"a value put in directly is formatted", -40, 40, 1, {{Put(5), "+5"}, {Put(-5), "-5"}}},
    };
    for (const Script& s : scripts)
        Run(s);
}

TEST_F(UpDownEditTest, LongNumbersSaturateInsteadOfWrapping)
{
    // The field keeps 11 characters, so "123456789012345" becomes "12345678901", which is above
    // INT_MAX and leaves as +2147483647. Wheel(1200) is ten notches past INT_MAX and is refused as
    // a whole. With a step of 1000 from INT_MIN, "/" is refused and "*" gives -2147482648.
    const Script scripts[] = {
        // 4294967296 wraps to 0 in 32 bits; saturated it is far above the range.
        {"a huge number leaves as the maximum", -40, 40, 1, {{SetText(""), ""}, {Type("4294967296"), "4294967296"},
                                                            {Leave(), "+40"}}},
        {"a huge negative number leaves as the minimum", -40, 40, 1,
         {{SetText(""), ""}, {Type("-4294967296"), "-4294967296"}, {Leave(), "-40"}}},
        {"the field takes at most eleven characters", INT_MIN, INT_MAX, 1,
         {{SetText(""), ""}, {Type("123456789012345"), "12345678901"}, {Leave(), "+2147483647"}}},
        {"a step beyond the largest int is refused", INT_MIN, INT_MAX, 1,
         {{Put(INT_MAX), "+2147483647"}, {Key(Qt::Key_Up), "+2147483647"}, {Wheel(1200), "+2147483647"},
          {Key(Qt::Key_Down), "+2147483646"}}},
        {"a step below the smallest int is refused", INT_MIN, INT_MAX, 1000,
         {{Put(INT_MIN), "-2147483648"}, {Type("/"), "-2147483648"}, {Type("*"), "-2147482648"}}},
    };
    for (const Script& s : scripts)
        Run(s);
}

TEST_F(UpDownEditTest, FocusSelectsTheWholeText)
{
    Open(-40, 40, 1);
    edit_->setText(QStringLiteral("12"));
    other_->setFocus();
    edit_->setFocus();
    // The selection is "+12" because setText already formatted the text. Value still reads it as
    // the plain number 12.
    EXPECT_EQ(edit_->selectedText().toStdString(), "+12");
    EXPECT_EQ(edit_->Value(), 12);
}

} // namespace
