// The page base: its fields, what copies keep, and what the base answers for
// the page kinds.
#include <gtest/gtest.h>

#include "TestPage.h"
#include "tazu/foundation/Batch.h"

namespace {

TEST(Page, NewPagesHaveTheirOwnIdsAndTheBaseAnswers)
{
    auto file = FileFoundAt(u"/hot/a.jpg");
    TestPage first(file, 3), second(file, 3);
    // Ids are 22 characters of text, and two pages made from the same file still get different
    // ids.
    EXPECT_EQ(first.GetId().Text().GetLength(), 22);
    EXPECT_FALSE(first.GetId() == second.GetId());
    EXPECT_EQ(first.GetImageFile(), file);
    // A new page has no batch, is in the new state, has zero corrections and no error.
    EXPECT_EQ(first.GetBatch(), nullptr);
    EXPECT_EQ(first.GetState(), CPage::STATE_NEW);
    EXPECT_TRUE(first.GetCorrections().IsZero());
    EXPECT_TRUE(first.GetErrorText().IsEmpty());

    // What the base answers for a kind that does not say otherwise.
    EXPECT_EQ(first.GetCopies(), 1) << "the kinds answer their copies";
    EXPECT_TRUE(first.GetTitle(true).IsEmpty());
    EXPECT_TRUE(first.GetDescription().IsEmpty());
    EXPECT_TRUE(first.GetName().IsEmpty());
    const CPage::SIZEF size = first.GetPrintSize(300, 600);
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(size.cy, 6);
    EXPECT_EQ(first.GetPosition(), 0);
    EXPECT_EQ(first.GetPartMode(), CPage::PART_WHOLE);
    EXPECT_TRUE(first.GetCutMarks().IsEmpty());
    EXPECT_TRUE(first.GetParts().empty());
    // The qualified call skips TestPage's own pack and reaches the base's answer, a pack with an
    // empty id and no lenses.
    EXPECT_TRUE(first.CPage::GetPack().id.IsEmpty());
    EXPECT_EQ(first.CPage::GetPack().GetLensCount(), 0);
}

TEST(Page, CopiesKeepTheIdAndFieldsButNotTheError)
{
    auto source = std::make_shared<CImageSource>(u"/hot/job.kpj");
    auto batch = std::make_shared<CBatch>(source, u"Job");
    TestPage page(FileFoundAt(u"/hot/a.jpg"), 2);
    page.SetBatch(batch);
    page.SetState(CPage::STATE_ERROR);
    General corrections;
    ASSERT_TRUE(corrections.Set(1, 2, 3, 4, 5, 6));
    page.SetCorrections(corrections);
    page.pack = CPacks::CPack::SameSize(2, 3);
    // Checked with ASSERT because the clone's empty error text only means something once the
    // original has one.
    page.Fail(u"the printer went away");
    ASSERT_EQ(page.GetErrorText().str(), u"the printer went away");

    // The clone keeps the id, file, state and corrections, and shares the batch pointer, but it
    // starts without the error text.
    const std::unique_ptr<CPage> copy = page.Clone();
    EXPECT_TRUE(copy->GetId() == page.GetId());
    EXPECT_EQ(copy->GetImageFile(), page.GetImageFile());
    EXPECT_EQ(copy->GetBatch(), batch) << "copies share the batch";
    EXPECT_EQ(copy->GetState(), CPage::STATE_ERROR);
    EXPECT_TRUE(copy->GetCorrections() == corrections);
    EXPECT_TRUE(copy->GetErrorText().IsEmpty());
    // The same-size pack set on the page has one lens, and the clone keeps it.
    EXPECT_EQ(copy->GetPack().GetLensCount(), 1);
}

} // namespace
