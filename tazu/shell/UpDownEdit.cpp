#include "tazu/shell/UpDownEdit.h"

#include <cstdint>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>

#include "platform/mfc/cstring.h"
#include "tazu/foundation/NumberText.h"

namespace {

// One notch of a mouse wheel.
constexpr int kWheelDelta = 120;

bool IsControlOrDigit(QChar c)
{
    return c.unicode() < 0x20 || (c >= u'0' && c <= u'9');
}

} // namespace

CUpDownEdit::CUpDownEdit(int minimum, int maximum, int step, QWidget* parent)
    : QLineEdit(parent), m_minimum(minimum), m_maximum(maximum), m_step(step)
{
    setMaxLength(kMaxLength);
    // The operator's edits are told apart from text set by a caller: only
    // the latter is normalised.
    connect(this, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    connect(this, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
}

QString CUpDownEdit::FormatValue(int value) const
{
    const QString digits = QString::number(value);
    return m_minimum < 0 && value > 0 ? QLatin1Char('+') + digits : digits;
}

int CUpDownEdit::ParseValue(const QString& text) const
{
    return ParseInteger(CString(text).str());
}

void CUpDownEdit::SetOwnText(const QString& text)
{
    const bool reformat = m_reformat;
    m_reformat = false;
    setText(text);
    m_reformat = reformat;
}

bool CUpDownEdit::SetValue(int value, bool clamp)
{
    if (value < m_minimum) {
        if (!clamp)
            return false;
        value = m_minimum;
    }
    if (value > m_maximum) {
        if (!clamp)
            return false;
        value = m_maximum;
    }
    const QString formatted = FormatValue(value);
    if (formatted != text())
        SetOwnText(formatted);
    return true;
}

bool CUpDownEdit::StepBy(int count)
{
    // In 64 bits: a saturated value plus many steps must not wrap into range.
    const std::int64_t value = std::int64_t{Value()} + std::int64_t{m_step} * count;
    if (value < m_minimum || value > m_maximum)
        return false;
    SetValue(static_cast<int>(value), false);
    update();
    return true;
}

void CUpDownEdit::Reformat(bool clamp)
{
    SetValue(Value(), clamp);
}

void CUpDownEdit::PutValue(int value)
{
    SetOwnText(FormatValue(value));
}

void CUpDownEdit::OnTextChanged()
{
    if (m_edited) {
        m_edited = false;
        return;
    }
    if (!m_reformat)
        return;
    m_reformat = false;
    Reformat(false);
    m_reformat = true;
}

bool CUpDownEdit::OnCharacter(QChar character)
{
    switch (character.unicode()) {
    case u'*':
        StepBy(1);
        return true;
    case u'/':
        StepBy(-1);
        return true;
    case u'+':
        if (m_maximum > 0) {
            SetOwnText(QStringLiteral("+"));
            setCursorPosition(1);
        }
        return true;
    case u'-':
        if (m_minimum < 0) {
            SetOwnText(QStringLiteral("-"));
            setCursorPosition(1);
        }
        return true;
    case u'.':
        SetOwnText(QString());
        return true;
    default:
        // Control characters and digits go to the field; the rest is swallowed.
        return !IsControlOrDigit(character);
    }
}

void CUpDownEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Reformat(true);
        // The field's own handling leaves Enter to the dialog's default button.
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Up:
        StepBy(1);
        event->accept();
        return;
    case Qt::Key_Down:
        StepBy(-1);
        event->accept();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && OnCharacter(typed.front())) {
        event->accept();
        return;
    }
    // Several characters at once (composed input) reach the field only when
    // all are digits or control characters.
    for (QChar c : typed)
        if (!IsControlOrDigit(c)) {
            event->accept();
            return;
        }
    QLineEdit::keyPressEvent(event);
}

void CUpDownEdit::wheelEvent(QWheelEvent* event)
{
    StepBy(event->angleDelta().y() / kWheelDelta);
    event->accept();
}

void CUpDownEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
}

void CUpDownEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu of the field takes the focus without the field being left.
    if (event->reason() != Qt::PopupFocusReason)
        SetValue(Value(), true);
}
