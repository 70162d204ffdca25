// CUpDownEdit: a one-line field for a whole number in a fixed range, stepped
// by the arrow keys, '*' and '/', and the mouse wheel. The value is always
// the field's text. A sign can be typed only when the range allows it, and a
// range that takes negatives shows positives with an explicit "+".
//
// Text put in from outside is normalised at once (5 becomes +5, " 007"
// becomes 7) but not clamped: an out-of-range text stays until Enter or
// leaving the field brings it into range. Typing is never reformatted
// while it goes on.
#pragma once

#include <QLineEdit>

class CUpDownEdit : public QLineEdit {
public:
    // The longest text of an int: "-2147483648".
    static constexpr int kMaxLength = 11;

    CUpDownEdit(int minimum, int maximum, int step, QWidget* parent = nullptr);

    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }

    // Puts the value's text in. Outside the range: with clamp the nearest
    // end of the range is put in, without it nothing changes and the result
    // is false.
    bool SetValue(int value, bool clamp);
    // Moves the value by count steps; a step that would leave the range is
    // refused and the text stays (false).
    bool StepBy(int count);
    // SetValue of the current text's value.
    void Reformat(bool clamp);
    // Puts the value's text in without a range check.
    void PutValue(int value);
    // The current text's value.
    int Value() const { return ParseValue(text()); }

    // "+%d" for a positive value when the range takes negatives, else "%d".
    virtual QString FormatValue(int value) const;
    // Leading white space, an optional sign and the digits up to the first
    // other character; no digits is 0, and numbers beyond int saturate.
    virtual int ParseValue(const QString& text) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Sets the text without normalising it.
    void SetOwnText(const QString& text);
    // Typed characters: true when the key was handled or swallowed here.
    bool OnCharacter(QChar character);
    void OnTextChanged();

    int m_minimum;
    int m_maximum;
    int m_step;
    bool m_reformat = true; // false while the control sets its own text
    bool m_edited = false;  // the pending text change comes from the operator
};
