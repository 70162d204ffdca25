/*
 * Shows batches as bold top-level items with their pages as children; pages without a batch sit at
 * the top level. Every item is an ITEM that holds shared pointers to its batch or page. Lookups
 * walk the whole tree and compare raw pointers, so their cost grows with the number of items.
 * Icons are cut from one bitmap strip, and batch icons sit kFolderImages places after the page
 * icon for the same state. Selection and activation go to the On...Selected and OnBatchActivated
 * hooks, which do nothing here.
 */
#include "tazu/shell/PageListCtl.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeWidgetItemIterator>

#include "tazu/foundation/Batch.h"
#include "tazu/page/Page.h"
#include "tazu/shell/DialogControls.h"
#include "tazu/shell/Resources.h"

namespace {

constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;

// Both new and failed batches count as still to be printed.
bool IsUnprintedState(LONG state)
{
    return state == CBatch::STATE_NEW || state == CBatch::STATE_ERROR;
}

} // namespace

// The record of one item: a batch item holds only its batch, a page item
// only its page. Deleting the item releases both.
class CPageListCtl::ITEM : public QTreeWidgetItem {
public:
    explicit ITEM(std::shared_ptr<CBatch> batch) : batch(std::move(batch)) {}
    explicit ITEM(std::shared_ptr<CPage> page) : page(std::move(page)) {}

    const std::shared_ptr<CPage> page;
    const std::shared_ptr<CBatch> batch;
};

CPageListCtl::CPageListCtl(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(ControlName(IDC));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(kImageWidth, kImageHeight));
    header()->setStretchLastSection(true);

    // Cut into pictures of 16 x 15; they have no mask, so each shows whole
    // on its own ground, selected or not.
    const QImage strip = LoadResourceBitmap(IDB_PAGE_STATES);
    // Picture i starts at x = i * 16. For example, picture 3 covers x 48 to 63.
    for (int i = 0; i < kImageCount; ++i) {
        const QPixmap picture = QPixmap::fromImage(strip.copy(i * kImageWidth, 0, kImageWidth, kImageHeight));
        QIcon icon;
        icon.addPixmap(picture, QIcon::Normal);
        icon.addPixmap(picture, QIcon::Selected);
        m_images.push_back(icon);
    }

    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentChanged(current); });
}

CPageListCtl::~CPageListCtl() = default;

// States 2 and 3 use each other's picture positions. Any state outside 0 to 5 uses picture 0.
int CPageListCtl::PageImage(LONG state)
{
    switch (state) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 3;
    case 3: return 2;
    case 4: return 4;
    case 5: return 5;
    default: return 0;
    }
}

int CPageListCtl::BatchImage(LONG state)
{
    // For example, state 2 gives kFolderImages + 3.
    return kFolderImages + PageImage(state);
}

std::shared_ptr<CBatch> CPageListCtl::BatchOf(const QTreeWidgetItem* item)
{
    // Returns null for a null item, for an item that is not an ITEM, and for a page item, which
    // holds no batch.
    const auto* record = dynamic_cast<const ITEM*>(item);
    return record ? record->batch : nullptr;
}

std::shared_ptr<CPage> CPageListCtl::PageOf(const QTreeWidgetItem* item)
{
    const auto* record = dynamic_cast<const ITEM*>(item);
    return record ? record->page : nullptr;
}

QTreeWidgetItem* CPageListCtl::FindBatchItem(const CBatch* batch) const
{
    // Walks every level of the tree in order and returns the first item whose batch is this one,
    // or null if there is none.
    for (QTreeWidgetItemIterator it(const_cast<CPageListCtl*>(this)); *it; ++it)
        if (const auto* record = dynamic_cast<const ITEM*>(*it); record && record->batch.get() == batch)
            return *it;
    return nullptr;
}

QTreeWidgetItem* CPageListCtl::FindPageItem(const CPage* page) const
{
    for (QTreeWidgetItemIterator it(const_cast<CPageListCtl*>(this)); *it; ++it)
        if (const auto* record = dynamic_cast<const ITEM*>(*it); record && record->page.get() == page)
            return *it;
    return nullptr;
}

void CPageListCtl::ShowBatchItem(QTreeWidgetItem* item, const CBatch& batch) const
{
    item->setText(0, batch.GetName().ToQString());
    item->setIcon(0, Image(BatchImage(batch.GetState())));
}

void CPageListCtl::ShowPageItem(QTreeWidgetItem* item, const CPage& page) const
{
    // The title's argument is true only for a page with no batch.
    item->setText(0, page.GetTitle(!page.GetBatch()).ToQString());
    item->setIcon(0, Image(PageImage(page.GetState())));
}

void CPageListCtl::AddBatch(const std::shared_ptr<CBatch>& batch)
{
    // A null batch or a batch already listed adds nothing.
    if (!batch || FindBatchItem(batch.get()))
        return;
    auto* item = new ITEM(batch);
    ShowBatchItem(item, *batch);
    QFont bold = font();
    bold.setBold(true);
    item->setFont(0, bold);
    addTopLevelItem(item);
}

void CPageListCtl::AddPage(const std::shared_ptr<CPage>& page)
{
    if (!page)
        return;
    // Pages are not checked for duplicates, so adding the same page twice gives two items.
    auto* item = new ITEM(page);
    ShowPageItem(item, *page);
    const std::shared_ptr<CBatch> batch = page->GetBatch();
    if (!batch) {
        addTopLevelItem(item);
        return;
    }
    // AddBatch creates the batch item only when it is missing. The lookup below therefore always
    // finds one for a non-null batch.
    AddBatch(batch);
    FindBatchItem(batch.get())->addChild(item);
}

void CPageListCtl::UpdateBatch(const std::shared_ptr<CBatch>& batch)
{
    // A null batch or an unlisted batch is ignored. A listed one is redrawn and opened to show its
    // pages.
    if (QTreeWidgetItem* item = batch ? FindBatchItem(batch.get()) : nullptr) {
        ShowBatchItem(item, *batch);
        item->setExpanded(true);
    }
}

void CPageListCtl::UpdatePage(const std::shared_ptr<CPage>& page)
{
    if (QTreeWidgetItem* item = page ? FindPageItem(page.get()) : nullptr) {
        ShowPageItem(item, *page);
        scrollToItem(item);
    }
}

std::shared_ptr<CBatch> CPageListCtl::GetFirstUnprintedBatch() const
{
    for (QTreeWidgetItemIterator it(const_cast<CPageListCtl*>(this)); *it; ++it) {
        const auto* record = dynamic_cast<const ITEM*>(*it);
        // A batch qualifies only if its state is unprinted and it has at least one page item. The
        // first such batch in tree order is returned.
        if (record && record->batch && IsUnprintedState(record->batch->GetState()) && (*it)->childCount() > 0)
            return record->batch;
    }
    return nullptr;
}

bool CPageListCtl::HasUnprinted() const
{
    return GetFirstUnprintedBatch() != nullptr;
}

QList<std::shared_ptr<CPage>> CPageListCtl::GetPagesOfBatch(const std::shared_ptr<CBatch>& batch) const
{
    QList<std::shared_ptr<CPage>> pages;
    // Pages are returned in child order; an unlisted batch gives an empty list.
    if (const QTreeWidgetItem* item = batch ? FindBatchItem(batch.get()) : nullptr)
        for (int i = 0; i < item->childCount(); ++i)
            if (std::shared_ptr<CPage> page = PageOf(item->child(i)))
                pages.append(std::move(page));
    return pages;
}

void CPageListCtl::DeleteAllItems()
{
    // clear deletes every item, which releases the batches and pages those items held.
    clear();
}

void CPageListCtl::OnPageSelected(const std::shared_ptr<CPage>&) {}
void CPageListCtl::OnBatchSelected(const std::shared_ptr<CBatch>&) {}
void CPageListCtl::OnBatchActivated(const std::shared_ptr<CBatch>&) {}

void CPageListCtl::OnCurrentChanged(QTreeWidgetItem* current)
{
    const auto* record = dynamic_cast<const ITEM*>(current);
    if (!record)
        return;
    if (record->page) {
        OnPageSelected(record->page);
        return;
    }
    OnBatchSelected(record->batch);
    // Holding Ctrl while the current item moves to a batch also activates that batch.
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)
        OnBatchActivated(record->batch);
}

void CPageListCtl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        // When the current item is a page or there is none, the hook is given a null batch. Space
        // is consumed either way.
        OnBatchActivated(BatchOf(currentItem()));
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CPageListCtl::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* hit = itemAt(event->pos());
    // Ctrl+click on the item that is already current changes nothing, so it activates the batch
    // here. A Ctrl+click on another item goes through OnCurrentChanged instead.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier) && hit &&
        hit == currentItem())
        OnBatchActivated(BatchOf(hit));
    QTreeWidget::mousePressEvent(event);
}
