/*
 * Moves a hot folder's description, path and subfolder flag between the record and three controls.
 * Browse starts the folder browser from the path currently typed and puts the answer into the path
 * field.
 */
#include "tazu/shell/PageHotSetGeneralDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Almek/FileHelpers.h"
#include "tazu/foundation/Hot.h"
#include "tazu/shell/DialogControls.h"
#include "tazu/shell/DialogUnits.h"

CPageHotSetGeneralDlg::CPageHotSetGeneralDlg(CPageHotSetDlg& owner)
    : CPageHotSetAttributeDlg(owner, IDD), m_browse(BrowseForFolder)
{
    BuildControls();
}

void CPageHotSetGeneralDlg::BuildControls()
{
    m_descriptionEdit = Named(new QLineEdit, IDC_DESCRIPTION);
    m_pathEdit = Named(new QLineEdit, IDC_PATH);
    auto* browse = Named(new QPushButton(QStringLiteral("&Browse")), IDC_BROWSE);
    browse->setFixedSize(DialogUnitsToPixels(browse->font(), 49, 14).expandedTo(browse->sizeHint()));
    m_subfolders = Named(new QCheckBox(QStringLiteral("Include &subdirectories as well")), IDC_SUBFOLDERS);

    auto* layout = new QGridLayout(this);
    layout->addWidget(BuddyLabel(QStringLiteral("&Description:"), m_descriptionEdit), 0, 0);
    layout->addWidget(m_descriptionEdit, 0, 1);
    layout->addWidget(BuddyLabel(QStringLiteral("&Path:"), m_pathEdit), 1, 0);
    layout->addWidget(m_pathEdit, 1, 1);
    layout->addWidget(browse, 1, 2);
    layout->addWidget(m_subfolders, 2, 1, 1, 2);
    layout->setRowStretch(3, 1);

    // Setting the text from code also fires textChanged, so Load and Browse can mark the page
    // modified too.
    connect(m_descriptionEdit, &QLineEdit::textChanged, this, &CPageHotSetGeneralDlg::MarkModified);
    connect(m_pathEdit, &QLineEdit::textChanged, this, &CPageHotSetGeneralDlg::MarkModified);
    // clicked fires only on the operator's click, not when UpdateData sets the box.
    connect(m_subfolders, &QCheckBox::clicked, this, &CPageHotSetGeneralDlg::MarkModified);
    connect(browse, &QPushButton::clicked, this, &CPageHotSetGeneralDlg::OnBrowse);
}

void CPageHotSetGeneralDlg::UpdateData(bool save)
{
    // With save true, the controls are read into the members; with save false, the members are
    // written into the controls.
    if (save) {
        m_description = CString(m_descriptionEdit->text());
        m_path = CString(m_pathEdit->text());
    } else {
        m_descriptionEdit->setText(m_description.ToQString());
        m_pathEdit->setText(m_path.ToQString());
    }
    DDX_Check(save, m_subfolders, m_includeSubfolders);
}

void CPageHotSetGeneralDlg::Load(const CHotFolder& record)
{
    m_description = record.description;
    m_path = record.path;
    m_includeSubfolders = record.includeSubfolders;
    UpdateData(false);
}

void CPageHotSetGeneralDlg::Save(CHotFolder& record)
{
    UpdateData(true);
    record.description = m_description;
    record.path = m_path;
    // Any nonzero flag is stored as 1.
    record.includeSubfolders = m_includeSubfolders ? 1 : 0;
}

// The chosen folder goes into the path field; a change of it counts as the
// operator's edit.
void CPageHotSetGeneralDlg::OnBrowse()
{
    // Reads the fields first, so the browser opens at the path the operator typed rather than the
    // one last loaded.
    UpdateData(true);
    m_path = m_browse(window(), m_path, CString(u"Hot folder"));
    // Writes the answer into the field. When the operator cancels, the browser returns the initial
    // folder, so the text stays the same.
    UpdateData(false);
}
