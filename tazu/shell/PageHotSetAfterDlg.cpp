/*
 * Shows the post-printing action as three radio buttons (delete, prefix, move) and enables only
 * the edit that belongs to the chosen action. Load maps the record's action codes 1 to 3 onto
 * button indexes 0 to 2, and Save maps them back.
 */
#include "tazu/shell/PageHotSetAfterDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "tazu/foundation/Hot.h"
#include "tazu/shell/DialogControls.h"

CPageHotSetAfterDlg::CPageHotSetAfterDlg(CPageHotSetDlg& owner) : CPageHotSetAttributeDlg(owner, IDD)
{
    BuildControls();
}

void CPageHotSetAfterDlg::BuildControls()
{
    m_actions = new QButtonGroup(this);
    auto* group = new QGroupBox(QStringLiteral("After printing"));
    auto* grid = new QGridLayout(group);
    const struct {
        int id;
        const char* text;
    } radios[] = {
        {IDC_DELETE, "De&lete files"},
        {IDC_PREFIX, "Prefi&x files with"},
        {IDC_MOVE, "Move files to sub-director&y off source"},
    };
    for (int i = 0; i < 3; ++i) {
        auto* radio = Named(new QRadioButton(QString::fromLatin1(radios[i].text)), radios[i].id);
        // The group id is the index UpdateData stores in m_action.
        m_actions->addButton(radio, i);
        grid->addWidget(radio, i, 0);
        connect(radio, &QRadioButton::clicked, this, &CPageHotSetAfterDlg::OnAction);
    }
    m_prefixEdit = Named(new QLineEdit, IDC_PREFIX_TEXT);
    m_subfolderEdit = Named(new QLineEdit, IDC_SUBFOLDER);
    // The edits sit in rows 1 and 2, beside the prefix and move buttons they go with.
    grid->addWidget(m_prefixEdit, 1, 1);
    grid->addWidget(m_subfolderEdit, 2, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();

    // Any text change in either edit enables the container's Apply and Revert.
    connect(m_prefixEdit, &QLineEdit::textChanged, this, &CPageHotSetAfterDlg::MarkModified);
    connect(m_subfolderEdit, &QLineEdit::textChanged, this, &CPageHotSetAfterDlg::MarkModified);
}

void CPageHotSetAfterDlg::UpdateData(bool save)
{
    DDX_Radio(save, m_actions, m_action);
    if (save) {
        m_prefix = CString(m_prefixEdit->text());
        m_subfolder = CString(m_subfolderEdit->text());
    } else {
        m_prefixEdit->setText(m_prefix.ToQString());
        m_subfolderEdit->setText(m_subfolder.ToQString());
    }
}

void CPageHotSetAfterDlg::EnableFields(bool pageEnabled)
{
    m_prefixEdit->setEnabled(pageEnabled && m_action == 1);
    m_subfolderEdit->setEnabled(pageEnabled && m_action == 2);
}

void CPageHotSetAfterDlg::OnAction()
{
    // The radio is read before EnableFields, so the edit of the action just clicked is enabled;
    // IsPageEnabled keeps the edits of a disabled page off.
    UpdateData(true);
    EnableFields(IsPageEnabled());
    MarkModified();
}

void CPageHotSetAfterDlg::Load(const CHotFolder& record)
{
    // The actions 1 to 3 are the radio buttons 0 to 2; any other code
    // checks none.
    m_action = record.afterPrinting >= 1 && record.afterPrinting <= 3 ? static_cast<int>(record.afterPrinting) - 1 : -1;
    m_prefix = record.prefix;
    m_subfolder = record.subfolder;
    UpdateData(false);
    EnableFields(true);
}

void CPageHotSetAfterDlg::Save(CHotFolder& record)
{
    UpdateData(true);
    // Maps the button index back to the code: prefix, index 1, is stored as 2; with no button
    // checked, index -1, the code becomes 0.
    record.afterPrinting = m_action + 1;
    record.prefix = m_prefix;
    record.subfolder = m_subfolder;
}
