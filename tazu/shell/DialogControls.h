// Small pieces shared by the dialogs: controls named after their ids, and
// the exchange of check boxes and radio groups with int members.
#pragma once

#include <QString>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QWidget;

// The object name of a control: its id in decimal.
QString ControlName(int id);

// The widget named after the id, for chaining at construction.
template <class T>
T* Named(T* widget, int id)
{
    widget->setObjectName(ControlName(id));
    return widget;
}

// A label whose mnemonic moves the focus to the buddy.
QLabel* BuddyLabel(const QString& text, QWidget* buddy);

// Checks the button of the index in the group, or none for -1 (or any
// index the group has no button of).
void CheckIndex(QButtonGroup* group, int index);

// save false: the button is checked for a non-zero value. save true: value
// becomes 1 for a checked button, else 0.
void DDX_Check(bool save, QAbstractButton* button, int& value);
// save false: CheckIndex. save true: value becomes the index of the checked
// button, -1 for none.
void DDX_Radio(bool save, QButtonGroup* group, int& value);
