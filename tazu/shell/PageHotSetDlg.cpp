/*
 * Holds the selected hot folder's settings: four pages, two of them under tabs, and Apply and
 * Revert buttons that are enabled only while the modified flag is set. Every load, clear and save
 * walks m_pages in the same order. m_record keeps what the pages were last loaded from or saved
 * to, and Revert reloads it. Apply hands the work to the owner's SaveCurrent and then clears the
 * flag.
 */
#include "tazu/shell/PageHotSetDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "tazu/shell/DialogControls.h"
#include "tazu/shell/DialogUnits.h"
#include "tazu/shell/PageHotDlg.h"
#include "tazu/shell/PageHotSetAfterDlg.h"
#include "tazu/shell/PageHotSetBatchDlg.h"
#include "tazu/shell/PageHotSetBeforeDlg.h"
#include "tazu/shell/PageHotSetGeneralDlg.h"
#include "tazu/shell/Resources.h"

namespace {

// A tab's text: the string with a blank either side.
QString TabText(UINT id)
{
    CString text;
    text.LoadString(id);
    return QLatin1Char(' ') + text.ToQString() + QLatin1Char(' ');
}

QPushButton* AddButton(int id, const QString& text, QHBoxLayout* layout)
{
    auto* button = Named(new QPushButton(text), id);
    // Each button is at least 50 by 14 dialog units, and never smaller than its own size hint.
    button->setFixedSize(DialogUnitsToPixels(button->font(), 50, 14).expandedTo(button->sizeHint()));
    // With autoDefault off, Enter is not taken by a focused button; keyPressEvent handles it
    // instead.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

} // namespace

CPageHotSetDlg::CPageHotSetDlg(CPageHotDlg& owner, const CPacks& packs, QWidget* parent)
    : QWidget(parent), m_owner(owner)
{
    setObjectName(ControlName(IDD));
    // BuildControls must come first, because SetModified uses the buttons it creates.
    BuildControls(packs);
    LoadPages(m_record);
    // Pages may report changes while they load, so the flag is cleared only after loading.
    SetModified(false);
}

void CPageHotSetDlg::BuildControls(const CPacks& packs)
{
    // The buttons come first: a page may report a change while it is made.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_apply = AddButton(IDC_APPLY, QStringLiteral("Apply"), buttons);
    m_revert = AddButton(IDC_REVERT, QStringLiteral("Revert"), buttons);

    auto* general = new CPageHotSetGeneralDlg(*this);
    auto* batch = new CPageHotSetBatchDlg(*this);
    auto* before = new CPageHotSetBeforeDlg(*this, packs);
    auto* after = new CPageHotSetAfterDlg(*this);
    m_pages = {general, batch, before, after};

    m_tabs = Named(new QTabWidget, IDC_TABS);
    m_tabs->addTab(general, TabText(IDS_PAGE_GENERAL));
    m_tabs->addTab(after, TabText(IDS_PAGE_POSTPROCESS));
    // The two pages without a tab are children of the container, never shown.
    batch->hide();
    before->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);

    connect(m_apply, &QPushButton::clicked, this, &CPageHotSetDlg::OnApply);
    connect(m_revert, &QPushButton::clicked, this, &CPageHotSetDlg::OnRevert);
}

void CPageHotSetDlg::LoadPages(const CHotFolder& record)
{
    for (CPageHotSetAttributeDlg* page : m_pages)
        page->Load(record);
}

void CPageHotSetDlg::EnablePages(bool enable)
{
    for (CPageHotSetAttributeDlg* page : m_pages)
        page->EnableAll(enable);
}

void CPageHotSetDlg::SetModified(bool modified)
{
    m_modified = modified;
    m_apply->setEnabled(modified);
    m_revert->setEnabled(modified);
}

void CPageHotSetDlg::LoadRecord(const CHotFolder& record)
{
    m_record = record;
    // Pages are enabled before loading, so the fields are live for the operator.
    EnablePages(true);
    LoadPages(m_record);
    SetModified(false);
}

void CPageHotSetDlg::ClearRecord()
{
    // The pages show a default record and stay disabled until LoadRecord is called.
    m_record = CHotFolder();
    EnablePages(false);
    LoadPages(m_record);
    SetModified(false);
}

void CPageHotSetDlg::SaveRecord(CHotFolder& record)
{
    // Each page writes only its own fields, so fields that no page writes keep the value the
    // caller passed in.
    for (CPageHotSetAttributeDlg* page : m_pages)
        page->Save(record);
    // The flag is not cleared here; OnApply clears it after the owner has saved.
    m_record = record;
}

void CPageHotSetDlg::MarkModified()
{
    SetModified(true);
}

void CPageHotSetDlg::OnApply()
{
    m_owner.SaveCurrent();
    // The flag is cleared whatever SaveCurrent did.
    SetModified(false);
}

void CPageHotSetDlg::OnRevert()
{
    LoadPages(m_record);
    SetModified(false);
}

void CPageHotSetDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter applies only while there is a change to apply. Either way, the key does not reach
        // the base class.
        if (m_apply->isEnabled())
            OnApply();
        return;
    case Qt::Key_Escape:
        // Escape reloads even when nothing changed, which shows the same record again.
        OnRevert();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
