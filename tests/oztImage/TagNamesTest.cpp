// The tag-name enumerator handed out by IImage::EnumTags.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oztImage/TagNames.h"
#include "platform/com/com_ptr.h"

namespace {

// Creates the enumerator over the given names. allocate is what Next uses for each text it hands
// out, and the default must pair with the CoTaskMemFree in Take. EXPECT_EQ only records a failed
// creation; the caller goes on with whatever e holds.
ComPtr<IEnumString> Enumerator(std::vector<std::u16string> names, oztImage::TagNameAllocator allocate = CoTaskMemAlloc)
{
    ComPtr<IEnumString> e;
    EXPECT_EQ(oztImage::CreateTagNameEnumerator(std::move(names), &e, allocate), S_OK);
    return e;
}

// Takes over and frees the texts Next handed out.
std::vector<std::u16string> Take(LPOLESTR* texts, ULONG count)
{
    std::vector<std::u16string> names;
    for (ULONG i = 0; i < count; ++i) {
        names.emplace_back(texts[i]);
        CoTaskMemFree(texts[i]);
    }
    return names;
}

// How many allocations FailingAllocator still lets through; each test sets it just before the call
// it wants to fail.
int g_allocationsLeft = 0;

void* FailingAllocator(SIZE_T bytes)
{
    // Post-decrement: with 1 left, the first call sees 1 and allocates, and the second sees 0 and
    // returns null.
    return g_allocationsLeft-- > 0 ? CoTaskMemAlloc(bytes) : nullptr;
}

} // namespace

TEST(TagNames, NextDeliversCopiesAndSaysWhenItRanShort)
{
    ComPtr<IEnumString> e = Enumerator({u"id", u"outline", u"name"});
    LPOLESTR texts[4] = {};
    // 99 is a sentinel, so each check shows that Next wrote fetched.
    ULONG fetched = 99;
    ASSERT_EQ(e->Next(2, texts, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(Take(texts, 2), (std::vector<std::u16string>{u"id", u"outline"}));
    // Asking for 4 with one name left gives S_FALSE and fetched 1; texts has room for 4 because
    // Next may fill as many entries as are asked for.
    ASSERT_EQ(e->Next(4, texts, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(Take(texts, 1), std::vector<std::u16string>{u"name"});
    EXPECT_EQ(e->Next(1, texts, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // The count is optional.
    ASSERT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Next(3, texts, nullptr), S_OK);
    Take(texts, 3);
    // A null output array is refused with E_POINTER.
    EXPECT_EQ(e->Next(1, nullptr, &fetched), E_POINTER);
}

TEST(TagNames, SkipStopsAtTheEndAndClonesKeepThePosition)
{
    ComPtr<IEnumString> e = Enumerator({u"a", u"b", u"c"});
    EXPECT_EQ(e->Skip(1), S_OK);
    ComPtr<IEnumString> clone;
    ASSERT_EQ(e->Clone(&clone), S_OK);
    // Skipping past the end gives S_FALSE and leaves e exhausted, while the clone, taken after
    // Skip(1), still starts at b.
    EXPECT_EQ(e->Skip(5), S_FALSE);
    LPOLESTR text = nullptr;
    EXPECT_EQ(e->Next(1, &text, nullptr), S_FALSE);
    ASSERT_EQ(clone->Next(1, &text, nullptr), S_OK);
    EXPECT_EQ(Take(&text, 1), std::vector<std::u16string>{u"b"});
    EXPECT_EQ(e->Clone(nullptr), E_POINTER);
}

TEST(TagNames, FailedCopyFreesThatCallsCopies)
{
    ComPtr<IEnumString> e = Enumerator({u"a", u"b", u"c"}, FailingAllocator);
    LPOLESTR texts[3] = {};
    ULONG fetched = 99;
    g_allocationsLeft = 1;
    // With one allocation allowed, the second copy fails; the call must report E_OUTOFMEMORY and
    // fetched 0, and leave texts[0] null, so the caller is left holding no copies.
    EXPECT_EQ(e->Next(3, texts, &fetched), E_OUTOFMEMORY);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(texts[0], nullptr);
    // Nothing was consumed: the next call starts at the first name again.
    g_allocationsLeft = 3;
    ASSERT_EQ(e->Next(3, texts, &fetched), S_OK);
    EXPECT_EQ(Take(texts, 3), (std::vector<std::u16string>{u"a", u"b", u"c"}));
}
