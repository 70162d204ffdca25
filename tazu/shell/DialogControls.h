// Pieces the dialogs build their controls from: every control carries its
// control id, in decimal, as its object name; check boxes and radio groups
// exchange their state with int members.
#pragma once

#include <QString>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QRadioButton;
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

// A radio button of the group at index, added to layout.
QRadioButton* AddRadio(QButtonGroup* group, int index, int id, const QString& text, QLayout* layout);
// Checks the button of the index in the group, or none for -1 (or any
// index the group has no button of).
void CheckIndex(QButtonGroup* group, int index);

// save false: the button is checked for a non-zero value. save true: value
// becomes 1 for a checked button, else 0.
void DDX_Check(bool save, QAbstractButton* button, int& value);
// save false: CheckIndex. save true: value becomes the index of the checked
// button, -1 for none.
void DDX_Radio(bool save, QButtonGroup* group, int& value);

// The row of OK (the default button, id 1) and Cancel (id 2), right-aligned.
struct OkCancelRow {
    QHBoxLayout* layout;
    QPushButton* ok;
    QPushButton* cancel;
};
OkCancelRow MakeOkCancelRow();
