#include "tazu/shell/PageHotSetAttributeDlg.h"

#include <QGroupBox>

#include "tazu/shell/DialogControls.h"
#include "tazu/shell/PageHotSetDlg.h"

namespace {

// Group boxes and bare widgets only hold controls; the inner parts of a
// control are its own business.
bool HoldsControls(const QWidget* widget)
{
    return qobject_cast<const QGroupBox*>(widget) || widget->metaObject() == &QWidget::staticMetaObject;
}

// Every control inside the widget, labels included.
void EnableControls(QWidget* parent, bool enable)
{
    for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        child->setEnabled(enable);
        if (HoldsControls(child))
            EnableControls(child, enable);
    }
}

} // namespace

CPageHotSetAttributeDlg::CPageHotSetAttributeDlg(CPageHotSetDlg& owner, int templateId)
    : QWidget(&owner), m_owner(owner)
{
    setObjectName(ControlName(templateId));
}

void CPageHotSetAttributeDlg::EnableAll(bool enable)
{
    EnableControls(this, enable);
    setEnabled(enable);
    m_enabled = enable;
}

void CPageHotSetAttributeDlg::MarkModified()
{
    m_owner.MarkModified();
}
