/*
 * Edits batch printing for a hot folder: a master check box, when to print a batch (after some
 * idle minutes or when a trigger file appears) and the sort order. Every control feeds OnChange,
 * which recomputes which controls are enabled from the live check states and marks the record
 * modified. Load copies the record into members and controls. Save reads the controls back and
 * narrows the values to the record's field types.
 */
#include "tazu/shell/PageHotSetBatchDlg.h"

#include <algorithm>
#include <limits>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "tazu/foundation/Hot.h"
#include "tazu/shell/DialogControls.h"
#include "tazu/shell/DialogUnits.h"
#include "tazu/shell/IntDefault.h"

CPageHotSetBatchDlg::CPageHotSetBatchDlg(CPageHotSetDlg& owner) : CPageHotSetAttributeDlg(owner, IDD)
{
    BuildControls();
    // All boxes start unchecked, so the refining controls start disabled.
    UpdateEnabling();
}

void CPageHotSetBatchDlg::BuildControls()
{
    m_batchPrintingBox = Named(
        new QCheckBox(QStringLiteral("Enable &batch printing for folder (applies to bitmap files only)")),
        IDC_BATCH_PRINTING);
    m_whenIdleBox = Named(new QCheckBox(QStringLiteral("&when there is no activity for")), IDC_WHEN_IDLE);
    m_idleMinutesEdit = Named(new QLineEdit, IDC_IDLE_MINUTES);
    // A number field: only digits can be typed.
    m_idleMinutesEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_idleMinutesEdit));
    m_idleMinutesEdit->setFixedWidth(DialogUnitsToPixels(font(), 22, 12).width());
    m_onTriggerBox = Named(new QCheckBox(QStringLiteral("on the appearan&ce of")), IDC_ON_TRIGGER);
    m_triggerFileEdit = Named(new QLineEdit, IDC_TRIGGER_FILE);

    auto* asBatch = new QGroupBox(QStringLiteral("Print as batch"));
    auto* asBatchLayout = new QGridLayout(asBatch);
    asBatchLayout->addWidget(m_whenIdleBox, 0, 0);
    asBatchLayout->addWidget(m_idleMinutesEdit, 0, 1);
    asBatchLayout->addWidget(new QLabel(QStringLiteral("minutes")), 0, 2);
    asBatchLayout->addWidget(m_onTriggerBox, 1, 0);
    asBatchLayout->addWidget(m_triggerFileEdit, 1, 1);
    asBatchLayout->addWidget(BuddyLabel(QStringLiteral("fi&le"), m_triggerFileEdit), 1, 2);

    m_sortGroup = new QButtonGroup(this);
    m_sortName = Named(new QRadioButton(QStringLiteral("&Filename")), IDC_SORT_NAME);
    m_sortTime = Named(new QRadioButton(QStringLiteral("T&ime")), IDC_SORT_TIME);
    m_sortGroup->addButton(m_sortName, 0);
    // The group ids 0 and 1 are what UpdateData stores in m_sort.
    m_sortGroup->addButton(m_sortTime, 1);
    m_numericallyBox = Named(new QCheckBox(QStringLiteral("&Numerically")), IDC_SORT_NUMERICALLY);
    m_reverseBox = Named(new QCheckBox(QStringLiteral("Reverse or&der")), IDC_SORT_REVERSE);

    auto* sorted = new QGroupBox(QStringLiteral("Print batch sorted by"));
    auto* sortedLayout = new QGridLayout(sorted);
    sortedLayout->addWidget(m_sortName, 0, 0);
    sortedLayout->addWidget(m_numericallyBox, 0, 1);
    sortedLayout->addWidget(m_sortTime, 1, 0);
    sortedLayout->addWidget(m_reverseBox, 1, 1);

    auto* groups = new QHBoxLayout;
    groups->addWidget(asBatch);
    groups->addWidget(sorted);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_batchPrintingBox);
    layout->addLayout(groups);
    layout->addStretch();

    // Clicks on the checks and radios, and any text change in the edits, reach OnChange.
    for (QCheckBox* box : {m_batchPrintingBox, m_whenIdleBox, m_onTriggerBox, m_numericallyBox, m_reverseBox})
        connect(box, &QCheckBox::clicked, this, &CPageHotSetBatchDlg::OnChange);
    for (QRadioButton* radio : {m_sortName, m_sortTime})
        connect(radio, &QRadioButton::clicked, this, &CPageHotSetBatchDlg::OnChange);
    for (QLineEdit* edit : {m_idleMinutesEdit, m_triggerFileEdit})
        connect(edit, &QLineEdit::textChanged, this, &CPageHotSetBatchDlg::OnChange);
}

void CPageHotSetBatchDlg::UpdateData(bool save)
{
    DDX_Check(save, m_batchPrintingBox, m_batchPrinting);
    DDX_Check(save, m_whenIdleBox, m_whenIdle);
    // A text that is not a number is reported and keeps the minutes.
    DDX_Int(save, m_idleMinutesEdit, m_idleMinutes);
    DDX_Check(save, m_onTriggerBox, m_onTrigger);
    if (save)
        m_triggerFile = CString(m_triggerFileEdit->text());
    else
        m_triggerFileEdit->setText(m_triggerFile.ToQString());
    DDX_Radio(save, m_sortGroup, m_sort);
    DDX_Check(save, m_numericallyBox, m_numerically);
    DDX_Check(save, m_reverseBox, m_reverse);
}

void CPageHotSetBatchDlg::UpdateEnabling()
{
    // Reads the check states from the controls, not the members, so the result is right even
    // before UpdateData(true) has run, for example straight after a click.
    const bool batch = IsPageEnabled() && m_batchPrintingBox->isChecked();
    // These controls need only batch printing on; the two edits and Numerically also need their
    // own check box or the filename sort, as set below.
    const std::initializer_list<QWidget*> refining = {m_whenIdleBox, m_onTriggerBox, m_sortName, m_sortTime,
                                                      m_reverseBox};
    for (QWidget* control : refining)
        control->setEnabled(batch);
    m_idleMinutesEdit->setEnabled(batch && m_whenIdleBox->isChecked());
    m_triggerFileEdit->setEnabled(batch && m_onTriggerBox->isChecked());
    // Numerically applies only to sorting by filename.
    m_numericallyBox->setEnabled(batch && m_sortName->isChecked());
}

void CPageHotSetBatchDlg::OnChange()
{
    UpdateEnabling();
    MarkModified();
}

void CPageHotSetBatchDlg::Load(const CHotFolder& record)
{
    m_batchPrinting = record.batchPrinting;
    m_whenIdle = record.batchWhenIdle;
    m_idleMinutes = record.idleMinutes;
    m_onTrigger = record.batchOnTriggerFile;
    m_triggerFile = record.triggerFile;
    // The sort codes 1 and 2 are the radio buttons 0 and 1; any other code
    // checks neither.
    m_sort = static_cast<int>(std::min<DWORD>(record.batchSort, std::numeric_limits<int>::max())) - 1;
    m_numerically = record.sortNumerically;
    m_reverse = record.sortReverse;
    UpdateData(false);
    UpdateEnabling();
}

void CPageHotSetBatchDlg::Save(CHotFolder& record)
{
    UpdateData(true);
    // The int members are stored as 0 or 1.
    record.batchPrinting = m_batchPrinting ? 1 : 0;
    record.batchWhenIdle = m_whenIdle ? 1 : 0;
    // Minutes outside 0 to 65535 are clamped to fit the WORD field: 70000 is stored as 65535.
    record.idleMinutes = static_cast<WORD>(std::clamp<int>(m_idleMinutes, 0, std::numeric_limits<WORD>::max()));
    record.batchOnTriggerFile = m_onTrigger ? 1 : 0;
    record.triggerFile = m_triggerFile;
    // With no sort button checked (-1), code 0 is stored; Filename is stored as 1 and Time as 2.
    record.batchSort = static_cast<DWORD>(m_sort + 1);
    record.sortNumerically = m_numerically ? 1 : 0;
    record.sortReverse = m_reverse ? 1 : 0;
}
