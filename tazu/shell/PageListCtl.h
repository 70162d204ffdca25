// CPageListCtl: the monitor's tree of the batches waiting or being RIPed,
// with their pages as children and a state picture on every item.
//
// The tree is the main dialog's queue of work: every item holds a reference
// to its batch or page, so what the tree shows stays alive while it shows
// it, and emptying the tree lets go of the batches and so of their files
// (a printed file gets its after-print action, any other goes back to its
// folder). Used on the GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <QIcon>
#include <QList>
#include <QTreeWidget>

#include "platform/win32/types.h"

class CBatch;
class CPage;

class CPageListCtl : public QTreeWidget {
    Q_OBJECT

public:
    enum { IDC = 1170 };
    // The pictures of bitmap 107, by index: a page in six states, the same
    // six for a closed folder, then the open folder plain, paused and grey.
    enum { kImageCount = 15, kFolderImages = 6 };

    explicit CPageListCtl(QWidget* parent = nullptr);
    ~CPageListCtl() override;

    // Adds an item for the batch at the end of the root, unless one holds
    // it already.
    void AddBatch(const std::shared_ptr<CBatch>& batch);
    // Adds an item for the page: under its batch's item (made first when
    // there is none), or at the root, with its full title, for a page
    // without a batch.
    void AddPage(const std::shared_ptr<CPage>& page);
    // Shows the batch's name and state again and expands its item.
    void UpdateBatch(const std::shared_ptr<CBatch>& batch);
    // Shows the page's title and state again and scrolls it into view.
    void UpdatePage(const std::shared_ptr<CPage>& page);

    // The first batch, in tree order, that is new, stopped or failed and
    // has pages in the tree: the next batch to RIP. Empty when none.
    std::shared_ptr<CBatch> GetFirstUnprintedBatch() const;
    // Whether there is such a batch; the work cycle starts a batch exactly
    // when this is true, so both answer from the same test.
    bool HasUnprinted() const;
    // The pages under the batch's item, in tree order; empty when the batch
    // has no item.
    QList<std::shared_ptr<CPage>> GetPagesOfBatch(const std::shared_ptr<CBatch>& batch) const;
    // Deletes every item, and with them the tree's references.
    void DeleteAllItems();

    // What an item holds: its batch (batch items) or its page (page items).
    static std::shared_ptr<CBatch> BatchOf(const QTreeWidgetItem* item);
    static std::shared_ptr<CPage> PageOf(const QTreeWidgetItem* item);
    // The picture index of a page or a batch in the state.
    static int PageImage(LONG state);
    static int BatchImage(LONG state);
    // The picture of the index, the same when selected.
    const QIcon& Image(int index) const { return m_images.at(static_cast<size_t>(index)); }

protected:
    // Selection hooks; they do nothing here.
    virtual void OnPageSelected(const std::shared_ptr<CPage>& page);
    virtual void OnBatchSelected(const std::shared_ptr<CBatch>& batch);
    virtual void OnBatchActivated(const std::shared_ptr<CBatch>& batch);

    // The space key activates the caret's batch; a click with Control on
    // the item that has the caret activates its batch.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    class ITEM;

    void OnCurrentChanged(QTreeWidgetItem* current);
    QTreeWidgetItem* FindBatchItem(const CBatch* batch) const;
    QTreeWidgetItem* FindPageItem(const CPage* page) const;
    void ShowPageItem(QTreeWidgetItem* item, const CPage& page) const;
    void ShowBatchItem(QTreeWidgetItem* item, const CBatch& batch) const;

    std::vector<QIcon> m_images;
};
