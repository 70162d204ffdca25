#include "tazu/shell/DialogControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>

QString ControlName(int id)
{
    return QString::number(id);
}

QLabel* BuddyLabel(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

void CheckIndex(QButtonGroup* group, int index)
{
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; only a non-exclusive one
    // lets go of all of them.
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(exclusive);
}

void DDX_Check(bool save, QAbstractButton* button, int& value)
{
    if (save)
        value = button->isChecked() ? 1 : 0;
    else
        button->setChecked(value != 0);
}

void DDX_Radio(bool save, QButtonGroup* group, int& value)
{
    if (save)
        value = group->checkedId();
    else
        CheckIndex(group, value);
}
