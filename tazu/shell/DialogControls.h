// Pieces the dialogs build their controls from: every control carries its
// control id, in decimal, as its object name.
#pragma once

#include <QString>

class QButtonGroup;
class QHBoxLayout;
class QLayout;
class QPushButton;
class QRadioButton;

QString ControlName(int id);

// A radio button of the group at index, added to layout.
QRadioButton* AddRadio(QButtonGroup* group, int index, int id, const QString& text, QLayout* layout);
// Checks the button of the index, or none for -1 (or any index the group
// lacks).
void CheckIndex(QButtonGroup* group, int index);

// The row of OK (the default button, id 1) and Cancel (id 2), right-aligned.
struct OkCancelRow {
    QHBoxLayout* layout;
    QPushButton* ok;
    QPushButton* cancel;
};
OkCancelRow MakeOkCancelRow();
