// The monitor tree: batches with their pages, the state pictures, the next
// batch to RIP, and the references it holds and lets go.
#include <QTreeWidgetItemIterator>

#include <fstream>
#include <vector>

#include "MainWinFixture.h"
#include "tazu/shell/PageListCtl.h"

namespace {

class PageListTest : public MainWinTest {
protected:
    // The items in tree order, each as its text, indented by its level.
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (QTreeWidgetItemIterator it(const_cast<CPageListCtl*>(&tree_)); *it; ++it)
            items.push_back(std::string((*it)->parent() ? "  " : "") + Text((*it)->text(0)));
        return items;
    }

    CPageListCtl tree_;
};

TEST_F(PageListTest, PagesGoUnderTheirBatchWhichIsMadeFirst)
{
    const auto a = MakeBatch(u"Desk: job A");
    const auto b = MakeBatch(u"Desk: job B");
    tree_.AddPage(MakePage(a, u"Page 1"));
    tree_.AddBatch(b);
    tree_.AddPage(MakePage(a, u"Page 2"));
    tree_.AddBatch(a);
    tree_.AddPage(MakePage(b, u"Page 1"));
    tree_.AddPage(MakePage(nullptr, u"loose"));
    // A page given before its batch creates the batch's item, so A comes first and B second; a
    // later AddBatch(a) adds nothing new. The page with no batch sits at the top level,
    // unindented, shown as "Full loose".
    EXPECT_EQ(Items(), (std::vector<std::string>{"Desk: job A", "  Page 1", "  Page 2", "Desk: job B", "  Page 1",
                                                  "Full loose"}));
    // Batch items are bold and page items are not. BatchOf gives null for a page item and PageOf
    // gives null for a batch item, so each one tells the two kinds apart.
    QTreeWidgetItem* batchItem = tree_.topLevelItem(0);
    EXPECT_TRUE(batchItem->font(0).bold());
    EXPECT_FALSE(batchItem->child(0)->font(0).bold());
    EXPECT_EQ(CPageListCtl::BatchOf(batchItem), a);
    EXPECT_EQ(CPageListCtl::PageOf(batchItem), nullptr);
    EXPECT_EQ(CPageListCtl::BatchOf(batchItem->child(0)), nullptr);
    EXPECT_EQ(Text(CPageListCtl::PageOf(batchItem->child(1))->GetTitle(false).ToQString()), "Page 2");

    // The pages come back in the order of the batch's children. A batch the tree has never seen
    // gives an empty list.
    const QList<std::shared_ptr<CPage>> pages = tree_.GetPagesOfBatch(a);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0], CPageListCtl::PageOf(batchItem->child(0)));
    EXPECT_EQ(pages[1], CPageListCtl::PageOf(batchItem->child(1)));
    EXPECT_TRUE(tree_.GetPagesOfBatch(MakeBatch(u"not shown")).isEmpty());
}

TEST_F(PageListTest, EachStateHasItsPicture)
{
    // Each row maps a state to its page picture and its batch picture. The batch index is always
    // the page index plus 6. States 2 and 3 swap: 2 gives 3 and 9, and 3 gives 2 and 8. The
    // out-of-range states 6 and -1 fall back to the pictures of state 0.
    const struct {
        LONG state;
        int page, batch;
    } cases[] = {{0, 0, 6}, {1, 1, 7}, {2, 3, 9}, {3, 2, 8}, {4, 4, 10}, {5, 5, 11}, {6, 0, 6}, {-1, 0, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(CPageListCtl::PageImage(c.state), c.page) << c.state;
        EXPECT_EQ(CPageListCtl::BatchImage(c.state), c.batch) << c.state;
    }

    // The items show them, and show them again after an update.
    const auto batch = MakeBatch(u"job");
    // Only the page is added, and its batch item is made for it.
    const auto page = MakePage(batch, u"Page 1");
    tree_.AddPage(page);
    QTreeWidgetItem* batchItem = tree_.topLevelItem(0);
    QTreeWidgetItem* pageItem = batchItem->child(0);
    // Icons are compared by their 16 x 15 pixels rather than as QIcon objects.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 15).toImage(); };
    EXPECT_EQ(picture(batchItem->icon(0)), picture(tree_.Image(6)));
    EXPECT_EQ(picture(pageItem->icon(0)), picture(tree_.Image(0)));
    // Changing the state of the objects alone leaves the icons as they were. Only UpdateBatch and
    // UpdatePage read the state again.
    batch->SetState(CBatch::STATE_RIPING);
    page->SetState(CPage::STATE_ERROR);
    EXPECT_EQ(picture(batchItem->icon(0)), picture(tree_.Image(6))) << "shown again only on an update";
    tree_.UpdateBatch(batch);
    tree_.UpdatePage(page);
    // Batch picture 9 and page picture 4 are those the table gives for states 2 and 4.
    EXPECT_EQ(picture(batchItem->icon(0)), picture(tree_.Image(9)));
    EXPECT_EQ(picture(pageItem->icon(0)), picture(tree_.Image(4)));
    // The update also leaves the batch item expanded.
    EXPECT_TRUE(batchItem->isExpanded());
    // A selected item shows the same picture.
    EXPECT_EQ(batchItem->icon(0).pixmap(16, 15, QIcon::Selected).toImage(), picture(tree_.Image(9)));

    // Fifteen different pictures.
    for (int i = 0; i < CPageListCtl::kImageCount; ++i)
        for (int j = i + 1; j < CPageListCtl::kImageCount; ++j)
            EXPECT_NE(picture(tree_.Image(i)), picture(tree_.Image(j))) << i << " " << j;
}

TEST_F(PageListTest, TheSameBatchIsShownOnce)
{
    // Batches are told apart by the object, not by name. Adding the same pointer twice makes one
    // item, while a new batch with the same text makes a second item.
    const auto batch = MakeBatch(u"job");
    tree_.AddBatch(batch);
    tree_.AddBatch(batch);
    tree_.AddPage(MakePage(batch, u"Page 1"));
    EXPECT_EQ(Items(), (std::vector<std::string>{"job", "  Page 1"}));
    // Another batch of the same name is another batch.
    tree_.AddBatch(MakeBatch(u"job"));
    EXPECT_EQ(tree_.topLevelItemCount(), 2);
}

// The next batch to RIP and whether there is one answer alike, whatever the
// tree holds.
TEST_F(PageListTest, TheNextBatchAndWhetherThereIsOneAgree)
{
    // One batch of a case: the batch's own state, then the state of each of its pages in order.
    struct Batch {
        LONG state;
        std::vector<LONG> pages;
    };
    const struct {
        const char* name;
        std::vector<Batch> batches;
        std::vector<LONG> loosePages;
        int expected; // index of the batch to RIP next, -1 for none
    } cases[] = {
        {"empty tree", {}, {}, -1},
        {"a new batch", {{0, {0, 0}}}, {}, 0},
        {"RIPing and printed batches", {{2, {3, 2}}, {3, {3}}}, {}, -1},
        {"a failed batch with its pages", {{4, {3, 4}}}, {}, 0},
        {"the first new one after a printed one", {{3, {3}}, {0, {0}}, {0, {0}}}, {}, 1},
        {"a batch without pages is passed over", {{0, {}}, {0, {0}}}, {}, 1},
        {"only a batch without pages", {{0, {}}}, {}, -1},
        {"pages without a batch cannot be RIPed", {}, {0, 4}, -1},
        {"pages without a batch before a batch", {{0, {0}}}, {0}, 0},
    };
    // Each case starts from an emptied tree. Loose pages are added first, so they stand before any
    // batch.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree_.DeleteAllItems();
        // Only batches go into this vector, so expected is an index into the case's batches and
        // not into the tree's items.
        std::vector<std::shared_ptr<CBatch>> batches;
        for (LONG state : c.loosePages) {
            auto page = MakePage(nullptr, u"loose");
            page->SetState(state);
            tree_.AddPage(page);
        }
        for (const Batch& b : c.batches) {
            batches.push_back(MakeBatch(u"job"));
            batches.back()->SetState(b.state);
            tree_.AddBatch(batches.back());
            for (LONG state : b.pages) {
                auto page = MakePage(batches.back(), u"page");
                page->SetState(state);
                tree_.AddPage(page);
            }
        }
        // Batches in states 0 and 4 that have pages are picked. States 2 and 3 are passed over, as
        // are batches without pages and loose pages. Case five gives index 1: batch 0 is printed,
        // and batch 1 is the first new one.
        const std::shared_ptr<CBatch> next = tree_.GetFirstUnprintedBatch();
        EXPECT_EQ(next, c.expected < 0 ? nullptr : batches[static_cast<size_t>(c.expected)]);
        EXPECT_EQ(tree_.HasUnprinted(), next != nullptr);
    }
}

// Emptying the tree lets go of its batches: a claimed file whose batch was
// not printed goes back under the name it was found with, a printed one
// gets its after-print action.
TEST_F(PageListTest, EmptyingTheTreeGivesClaimedFilesBackOrDisposesOfThem)
{
    TempDir folder;
    // Writes the job under the claimed name ("~#STATION#" plus the name). The source keeps the
    // original name and points its current path at the claimed file, with delete as its
    // after-print action.
    const auto claimed = [&](const std::string& name) {
        std::ofstream(folder / ("~#STATION#" + name)) << "job";
        auto source = std::make_shared<CImageSource>(folder.wide(name).c_str());
        source->SetCurrentPath(CString(folder.wide("~#STATION#" + name).c_str()));
        source->SetActionDelete();
        return source;
    };
    auto unprinted = std::make_shared<CBatch>(claimed("@back.kpj"), nullptr);
    auto printed = std::make_shared<CBatch>(claimed("@done.kpj"), nullptr);
    printed->GetSource()->SetProcessed();
    for (const auto& batch : {unprinted, printed})
        tree_.AddPage(MakePage(batch, u"Page 1"));
    // The weak pointer shows whether the tree is the last owner of the unprinted batch once the
    // test's own references are reset.
    const std::weak_ptr<CBatch> watch = unprinted;
    unprinted.reset();
    printed.reset();
    EXPECT_FALSE(watch.expired()) << "the tree holds its batches";
    EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"~#STATION#@back.kpj", "~#STATION#@done.kpj"}));

    // Emptying the tree frees the batch. The unprinted job is renamed back to "@back.kpj", and the
    // processed one is deleted by its action.
    tree_.DeleteAllItems();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"@back.kpj"});
}

} // namespace
