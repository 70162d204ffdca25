/*
 * The hot-folder tab edits the global HotFolders list and HotPeriod in place. List rows hold empty
 * items, one per record in the same order, and a row is repainted after its record changes.
 * m_current is the index of the folder whose settings m_set shows. When the operator selects a
 * row, a modified folder is saved before the next is loaded. Select blocks the list's signals, so
 * New, Remove and the moves change the selection without that save.
 */
#include "tazu/shell/PageHotDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/mfc/cstring.h"
#include "tazu/foundation/Hot.h"
#include "tazu/shell/DialogControls.h"
#include "tazu/shell/DialogUnits.h"
#include "tazu/shell/FolderItemDelegate.h"
#include "tazu/shell/HotPageOwner.h"
#include "tazu/shell/IntDefault.h"
#include "tazu/shell/PageHotSetDlg.h"
#include "tazu/shell/Resources.h"

namespace {

QPushButton* Button(int id, const QString& text, int width, int height)
{
    auto* button = Named(new QPushButton(text), id);
    button->setAutoDefault(false);
    // The button is never smaller than its own size hint, so a long caption is not clipped; with
    // auto-default off it does not become the default button when focused.
    button->setFixedSize(DialogUnitsToPixels(button->font(), width, height).expandedTo(button->sizeHint()));
    return button;
}

QPushButton* IconButton(int id, UINT icon)
{
    auto* button = Named(new QPushButton, id);
    button->setAutoDefault(false);
    button->setIcon(LoadResourceIcon(icon));
    const QSize size = DialogUnitsToPixels(button->font(), 14, 14);
    button->setFixedSize(size);
    button->setIconSize(size - QSize(6, 6));
    return button;
}

} // namespace

// The members start with the globals: every write of the controls, the
// first ones included, stores the period field back into HotPeriod.
CPageHotDlg::CPageHotDlg(CHotPageOwner& owner, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_hotEnabled(HotEnabled), m_period(HotPeriod)
{
    setObjectName(ControlName(IDD));
    BuildControls();
    OnInitDialog();
}

CPageHotDlg::~CPageHotDlg()
{
    UpdateData(true);
    HotEnabled = m_hotEnabled;
    HotPeriod = m_period;
}

void CPageHotDlg::BuildControls()
{
    m_periodEdit = Named(new QLineEdit, IDC_PERIOD);
    // A number field: only digits can be typed.
    m_periodEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_periodEdit));
    m_periodEdit->setFixedWidth(DialogUnitsToPixels(font(), 22, 13).width() + 8);

    m_list = Named(new QListWidget, IDC_FOLDERS);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setItemDelegate(new CFolderItemDelegate(m_list));
    m_list->setMinimumSize(DialogUnitsToPixels(font(), 244, 98));

    m_new = Button(IDC_NEW, QStringLiteral("&New"), 50, 14);
    m_remove = Button(IDC_REMOVE, QStringLiteral("Re&move"), 50, 14);
    m_enableFolderBox = Named(new QCheckBox(QStringLiteral("Enable &this folder")), IDC_ENABLE_FOLDER);
    m_up = IconButton(IDC_UP, IDI_ARROW_UP);
    m_down = IconButton(IDC_DOWN, IDI_ARROW_DOWN);

    auto* heading = new QHBoxLayout;
    heading->addWidget(BuddyLabel(QStringLiteral("&Hot folders"), m_list), 0, Qt::AlignBottom);
    heading->addStretch();
    heading->addWidget(BuddyLabel(QStringLiteral("Check e&very"), m_periodEdit));
    heading->addWidget(m_periodEdit);
    heading->addWidget(new QLabel(QStringLiteral("seconds")));

    auto* arrows = new QHBoxLayout;
    arrows->setSpacing(2);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    arrows->addStretch();
    auto* side = new QVBoxLayout;
    side->addWidget(m_enableFolderBox);
    side->addStretch();
    side->addWidget(m_new);
    side->addWidget(m_remove);
    side->addLayout(arrows);
    side->addStretch();

    m_set = new CPageHotSetDlg(*this, m_owner.GetPacks());

    auto* layout = new QGridLayout(this);
    layout->addLayout(heading, 0, 0);
    layout->addWidget(m_list, 1, 0);
    layout->addLayout(side, 1, 1);
    layout->addWidget(m_set, 2, 0, 1, 2);
    layout->setRowStretch(1, 1);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &CPageHotDlg::OnSelChange);
    connect(m_new, &QPushButton::clicked, this, &CPageHotDlg::OnNew);
    connect(m_remove, &QPushButton::clicked, this, &CPageHotDlg::OnRemove);
    connect(m_enableFolderBox, &QCheckBox::clicked, this, &CPageHotDlg::OnEnableFolder);
    connect(m_up, &QPushButton::clicked, this, &CPageHotDlg::OnUp);
    connect(m_down, &QPushButton::clicked, this, &CPageHotDlg::OnDown);
    connect(m_periodEdit, &QLineEdit::textChanged, this, &CPageHotDlg::OnChangePeriod);
}

void CPageHotDlg::OnInitDialog()
{
    // One empty item per record; the rows carry no data of their own, so row i stands for
    // HotFolders[i].
    for (int i = 0; i < HotFolders.size(); ++i)
        m_list->addItem(new QListWidgetItem);
    UpdateButtons();
    LoadCurrent();
    // Taken again after UpdateButtons and LoadCurrent, whose UpdateData(true) calls read the
    // controls into the members.
    m_hotEnabled = HotEnabled;
    m_period = HotPeriod;
    UpdateData(false);
}

void CPageHotDlg::UpdateData(bool save, bool reportPeriod)
{
    DDX_Check(save, m_enableFolderBox, m_enableFolder);
    // Loading always writes the period; saving goes through DDX_Int only when the period's own
    // change asks for a report.
    if (!save || reportPeriod) {
        DDX_Int(save, m_periodEdit, m_period);
        return;
    }
    // Otherwise the text is parsed silently, and a text that is not a number leaves m_period as it
    // was.
    if (const std::optional<int> period = ParseIntField(CString(m_periodEdit->text()).str()))
        m_period = *period;
}

int CPageHotDlg::Selection() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

void CPageHotDlg::Select(int row)
{
    // With the list's signals blocked, OnSelChange does not run, so a pending change of the folder
    // shown is not saved; callers set m_current and refresh the buttons and settings themselves.
    const QSignalBlocker blocker(m_list);
    if (row == -1) {
        m_list->clearSelection();
        m_list->setCurrentItem(nullptr);
    } else {
        m_list->setCurrentRow(row);
    }
}

void CPageHotDlg::RepaintRow(int row)
{
    if (QListWidgetItem* item = m_list->item(row))
        m_list->viewport()->update(m_list->visualItemRect(item));
}

void CPageHotDlg::UpdateButtons()
{
    UpdateData(true);
    const int selection = Selection();
    const int count = m_list->count();
    m_remove->setEnabled(selection != -1);
    m_enableFolderBox->setEnabled(selection != -1);
    // With 3 folders, row 0 disables only Up and row 2 disables only Down; with no selection Up,
    // Down, Remove and the switch are all disabled.
    m_up->setEnabled(selection >= 1);
    m_down->setEnabled(selection != -1 && selection + 1 < count);
}

void CPageHotDlg::LoadCurrent()
{
    // Reading first makes the final UpdateData(false) write back the period as typed, not an older
    // member value.
    UpdateData(true);
    const int selection = Selection();
    if (selection != -1 && selection < HotFolders.size()) {
        const CHotFolder record = HotFolders.at(selection);
        m_enableFolder = record.enabled ? 1 : 0;
        m_set->LoadRecord(record);
    } else {
        m_set->ClearRecord();
    }
    UpdateData(false);
}

// Works on m_current, not the selection, so OnSelChange can save the folder being left after the
// list has already moved on.
void CPageHotDlg::SaveCurrent()
{
    UpdateData(true);
    if (m_current < 0 || m_current >= HotFolders.size())
        return;
    // A fresh record: fields that the switch and the pages do not write keep the defaults of
    // CHotFolder.
    CHotFolder record;
    record.enabled = m_enableFolder ? 1 : 0;
    m_set->SaveRecord(record);
    HotFolders[m_current] = record;
    RepaintRow(m_current);
}

void CPageHotDlg::OnSelChange()
{
    // Saving rebuilds the record; an untouched folder is left as it is.
    if (m_current != -1 && m_set->IsModified())
        SaveCurrent();
    m_current = Selection();
    UpdateButtons();
    LoadCurrent();
}

void CPageHotDlg::OnNew()
{
    HotFolders.append(CHotFolder());
    m_list->addItem(new QListWidgetItem);
    m_current = m_list->count() - 1;
    Select(m_current);
    UpdateButtons();
    LoadCurrent();
}

void CPageHotDlg::OnRemove()
{
    if (m_current >= 0 && m_current < m_list->count()) {
        if (m_current < HotFolders.size())
            HotFolders.removeAt(m_current);
        const QSignalBlocker blocker(m_list);
        // The signals are blocked during the removal; the taken item is deleted here because the
        // list no longer owns it.
        delete m_list->takeItem(m_current);
    }
    m_current = -1;
    // The list would move the selection to a neighbour; nothing stays
    // selected.
    Select(-1);
    UpdateButtons();
    LoadCurrent();
}

void CPageHotDlg::OnEnableFolder()
{
    // Saves the whole current record, so pending settings changes go in together with the switch.
    SaveCurrent();
}

void CPageHotDlg::MoveCurrent(int by)
{
    // For m_current 2 and by -1 the target is 1; if either index is outside HotFolders, nothing
    // changes.
    const int target = m_current + by;
    if (m_current < 0 || m_current >= HotFolders.size() || target < 0 || target >= HotFolders.size())
        return;
    HotFolders.move(m_current, target);
    // A move by one swaps the two records, so both rows are repainted; the settings below still
    // show the same folder, now at target.
    RepaintRow(m_current);
    RepaintRow(target);
    m_current = target;
    Select(target);
    UpdateButtons();
}

void CPageHotDlg::OnUp()
{
    MoveCurrent(-1);
}

void CPageHotDlg::OnDown()
{
    MoveCurrent(1);
}

void CPageHotDlg::OnChangePeriod()
{
    // Each edit of the period reports bad text, stores the period in HotPeriod and re-arms the
    // owner's timer at once.
    UpdateData(true, true);
    HotPeriod = m_period;
    m_owner.ArmHotTimer();
}
