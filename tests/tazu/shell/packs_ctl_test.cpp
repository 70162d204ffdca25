// The pack combo box: filled from a store after the item of no pack, its
// selection kept by id across fills, picked by the operator and by id.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "support/packs_record.h"
#include "support/registry_sandbox.h"
#include "tazu/shell/PacksCtl.h"

namespace {

using test_support::PacksRecord;
using test_support::PackValues;

// Text of the first item, which stands for no pack and carries an empty id.
const char* const kNone = "[none] same size";

// Ids of the default packs "8x10", "2-5x7", "4-3½x5" and "8-Wallet".
const CString k8x10(u"sJ6Gt1oIvk+1aSf5hEgbxA");
const CString k2x5x7(u"sZ6Gt1oIvk+1aSf5hEgbxA");
const CString kWallet(u"s56Gt1oIvk+1aSf5hEgbxA");

class PacksCtlTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Sets the registry key and application names used by the profile calls below.
        SetRegistryKey(u"Kallowind");
        SetProfileApplication(u"Rastelo");
        combo_ = std::make_unique<CPacksCtl>();
        combo_->setObjectName(QStringLiteral("1098"));
        combo_->show();
    }

    // The default packs, as a station without a "Packs" value has them.
    static CPacks DefaultStore()
    {
        // Writing a null value deletes the entry, so Load falls back to its default packs.
        WriteProfileString(u"General", u"Packs", nullptr);
        CPacks packs;
        EXPECT_TRUE(packs.Load());
        return packs;
    }

    static CPacks Store(const std::vector<PackValues>& values)
    {
        // Encodes the given packs as a stored record and writes it as the Packs value, so Load
        // reads exactly these packs.
        test_support::WritePacksValue(PacksRecord().Store(values).bytes);
        CPacks packs;
        EXPECT_TRUE(packs.Load());
        return packs;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < combo_->count(); ++i)
            texts.push_back(combo_->itemText(i).toStdString());
        return texts;
    }

    std::string Selected() const { return combo_->currentText().toStdString(); }

    RegistrySandbox sandbox_;
    std::unique_ptr<CPacksCtl> combo_;
};

TEST_F(PacksCtlTest, FirstFillListsNoPackThenTheStoreAndSelectsNoPack)
{
    combo_->Fill(DefaultStore());
    EXPECT_EQ(Texts(), (std::vector<std::string>{kNone, "8x10", "2-5x7", "4-3\u00BDx5", "8-Wallet"}));
    EXPECT_EQ(combo_->currentIndex(), 0);
    // The no-pack item yields an empty pack with no id, no description and no lenses.
    const CPacks::CPack none = combo_->GetSelected();
    EXPECT_TRUE(none.id.IsEmpty());
    EXPECT_TRUE(none.description.IsEmpty());
    EXPECT_EQ(none.GetLensCount(), 0);
}

TEST_F(PacksCtlTest, SelectedPackIsACopyOfTheStoresPack)
{
    const CPacks packs = DefaultStore();
    combo_->Fill(packs);
    ASSERT_TRUE(combo_->SelectById(kWallet));
    EXPECT_EQ(Selected(), "8-Wallet");
    const CPacks::CPack selected = combo_->GetSelected();
    const CPacks::CPack& stored = packs.GetPack({-1, kWallet});
    EXPECT_EQ(selected.id, stored.id);
    EXPECT_EQ(selected.description, stored.description);
    ASSERT_EQ(selected.GetLensCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(selected.GetLens(i).x, stored.GetLens(i).x);
        EXPECT_EQ(selected.GetLens(i).y, stored.GetLens(i).y);
    }
    // The items keep their packs when the store is gone.
    combo_->Fill(Store({{u"otherOtherOtherOtherOt", u"Other", {{0, 0, 1, 1}}}}));
    EXPECT_EQ(combo_->currentIndex(), -1);
    ASSERT_TRUE(combo_->SelectById(CString(u"otherOtherOtherOtherOt")));
    EXPECT_EQ(combo_->GetSelected().GetLens(0).cx, 1.0f);
}

// A refill keeps the selected pack by id, wherever it now lies.
TEST_F(PacksCtlTest, RefillKeepsTheSelectionById)
{
    // Both moved and twin carry the 2-5x7 id with other descriptions and sizes, so any match can
    // only be by id.
    const PackValues moved{std::u16string(k2x5x7.str()), u"2-5x7 moved", {{0, 0, 7, 5}}};
    const PackValues other{u"otherOtherOtherOtherOt", u"Other", {{0, 0, 1, 1}}};
    const PackValues twin{std::u16string(k2x5x7.str()), u"2-5x7 twin", {{0, 0, 5, 7}}};
    const PackValues noId{u"", u"No id", {{0, 0, 1, 1}}};
    // Indices count the no-pack item as 0. In {other, moved} the moved pack lies at 2. With two
    // items of the same id, the later one, at 3, is chosen.
    const struct Case {
        const char* what;
        const CString* selectFirst; // null: leave the first fill's selection
        std::vector<PackValues> refill;
        int index;
        const char* text;
    } cases[] = {
        {"pack still in the store", &k2x5x7, {other, moved}, 2, "2-5x7 moved"},
        {"later of two equal ids", &k2x5x7, {moved, other, twin}, 3, "2-5x7 twin"},
        {"pack gone: no selection", &k8x10, {other, moved}, -1, ""},
        {"no pack selected", nullptr, {other, moved}, 0, kNone},
        // The first item stands for the empty id; a pack stored without one
        // does not take the selection from it.
        {"no pack selected, a pack without id", nullptr, {noId, other}, 0, kNone},
    };
    for (const Case& c : cases) {
        // Each case starts from the default packs, with the no-pack item selected unless a pack is
        // picked.
        combo_->Fill(DefaultStore());
        if (c.selectFirst) {
            ASSERT_TRUE(combo_->SelectById(*c.selectFirst)) << c.what;
        }
        combo_->Fill(Store(c.refill));
        // There is one item per stored pack plus the no-pack item.
        EXPECT_EQ(combo_->count(), static_cast<int>(c.refill.size()) + 1) << c.what;
        EXPECT_EQ(combo_->currentIndex(), c.index) << c.what;
        EXPECT_EQ(Selected(), c.text) << c.what;
    }
}

TEST_F(PacksCtlTest, SelectByIdOfAnUnknownPackLeavesTheSelection)
{
    combo_->Fill(DefaultStore());
    ASSERT_TRUE(combo_->SelectById(k2x5x7));
    EXPECT_FALSE(combo_->SelectById(CString(u"unknown")));
    // Ids match case-sensitively, so the 2-5x7 id in upper case is unknown and changes nothing.
    EXPECT_FALSE(combo_->SelectById(CString(u"SZ6GT1OIVK+1ASF5HEGBXA")));
    EXPECT_EQ(Selected(), "2-5x7");
    // The empty id is known and selects the no-pack item.
    EXPECT_TRUE(combo_->SelectById(CString()));
    EXPECT_EQ(combo_->currentIndex(), 0);
}

TEST_F(PacksCtlTest, OperatorPicksAPackWithTheKeyboard)
{
    combo_->Fill(DefaultStore());
    combo_->setFocus();
    // Starting from the no-pack item, two steps down pass 8x10 and land on 2-5x7; Home goes back
    // to the first item.
    QTest::keyClick(combo_.get(), Qt::Key_Down);
    QTest::keyClick(combo_.get(), Qt::Key_Down);
    EXPECT_EQ(Selected(), "2-5x7");
    EXPECT_EQ(combo_->GetSelected().id, k2x5x7);
    QTest::keyClick(combo_.get(), Qt::Key_Home);
    EXPECT_TRUE(combo_->GetSelected().id.IsEmpty());
}

TEST_F(PacksCtlTest, ClearRemovesEveryItem)
{
    combo_->Fill(DefaultStore());
    // After Clear the combo is empty with no current item, and GetSelected then gives a pack with
    // an empty id.
    combo_->Clear();
    EXPECT_EQ(combo_->count(), 0);
    EXPECT_EQ(combo_->currentIndex(), -1);
    EXPECT_TRUE(combo_->GetSelected().id.IsEmpty());
    // AddItem appends and returns the new item's index. A SameSize pack of 2 by 3 has a first lens
    // with cy equal to 3.
    EXPECT_EQ(combo_->AddItem(CString(u"one"), CPacks::CPack::SameSize(2, 3)), 0);
    EXPECT_EQ(combo_->AddItem(CString(u"two"), CPacks::CPack()), 1);
    combo_->setCurrentIndex(0);
    EXPECT_EQ(combo_->GetSelected().GetLens(0).cy, 3.0f);
}

} // namespace
