/*
 * Helpers for building dialog widgets named after their control ids. Others move check box and
 * radio group state to and from int fields: save true reads the widgets into the values, save
 * false sets the widgets from them.
 */
#include "tazu/shell/DialogControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>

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

QRadioButton* AddRadio(QButtonGroup* group, int index, int id, const QString& text, QLayout* layout)
{
    auto* button = Named(new QRadioButton(text), id);
    // The group's id for the button is the index, not the control id; DDX_Radio reads and writes
    // this index.
    group->addButton(button, index);
    layout->addWidget(button);
    return button;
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
    // An exclusive group will not uncheck its last checked button, so exclusivity is switched off
    // while all buttons are cleared and then restored.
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

OkCancelRow MakeOkCancelRow()
{
    OkCancelRow row;
    row.ok = Named(new QPushButton(QStringLiteral("OK")), 1);
    row.ok->setDefault(true);
    row.cancel = Named(new QPushButton(QStringLiteral("Cancel")), 2);
    row.layout = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right.
    row.layout->addStretch();
    row.layout->addWidget(row.ok);
    row.layout->addWidget(row.cancel);
    return row;
}
