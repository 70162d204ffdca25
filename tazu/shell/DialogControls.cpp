#include "tazu/shell/DialogControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>

QString ControlName(int id)
{
    return QString::number(id);
}

QRadioButton* AddRadio(QButtonGroup* group, int index, int id, const QString& text, QLayout* layout)
{
    auto* button = new QRadioButton(text);
    button->setObjectName(ControlName(id));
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
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

OkCancelRow MakeOkCancelRow()
{
    OkCancelRow row;
    row.ok = new QPushButton(QStringLiteral("OK"));
    row.ok->setObjectName(ControlName(1));
    row.ok->setDefault(true);
    row.cancel = new QPushButton(QStringLiteral("Cancel"));
    row.cancel->setObjectName(ControlName(2));
    row.layout = new QHBoxLayout;
    row.layout->addStretch();
    row.layout->addWidget(row.ok);
    row.layout->addWidget(row.cancel);
    return row;
}
