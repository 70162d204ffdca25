/*
 * Checks the automation primitives directly. A BSTR keeps a 4-byte byte count in front of its
 * characters and a terminator after them. A SAFEARRAY stores its bounds rightmost dimension first,
 * lays elements out with the leftmost index fastest, and refuses impossible shapes and destruction
 * while locked. VariantCopy copies deeply and VariantClear frees and empties.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/com/safearray.h"
#include "platform/com/variant.h"

TEST(Bstr, CarriesItsByteLengthInFront)
{
    BSTR s = SysAllocString(u"abc");
    ASSERT_NE(s, nullptr);
    DWORD prefix = 0;
    // The prefix is the byte length without the terminator: "abc" is three 2-byte units, so 6.
    std::memcpy(&prefix, reinterpret_cast<char*>(s) - 4, 4);
    EXPECT_EQ(prefix, 6u);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(s[3], u'\0');
    SysFreeString(s);

    BSTR odd = SysAllocStringByteLen("xyz", 3);
    EXPECT_EQ(SysStringByteLen(odd), 3u);
    // Three bytes hold one whole character, so SysStringLen rounds 3/2 down to 1.
    EXPECT_EQ(SysStringLen(odd), 1u);
    // Checks two zero bytes after the three data bytes, so the odd byte length is still
    // terminated.
    EXPECT_EQ(std::memcmp(odd, "xyz\0\0", 5), 0);
    SysFreeString(odd);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST(SafeArray, LeftmostIndexRunsFastest)
{
    // Each bound is {count, lower bound}: dimension 1 has 3 elements from 1 and dimension 2 has 2
    // from -1, so dimension 2 runs from -1 to 0.
    const SAFEARRAYBOUND bounds[] = {{3, 1}, {2, -1}};
    SAFEARRAY* a = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(SafeArrayGetDim(a), 2u);
    EXPECT_EQ(SafeArrayGetElemsize(a), 4u);
    LONG lb = 0, ub = 0;
    EXPECT_EQ(SafeArrayGetLBound(a, 2, &lb), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(a, 2, &ub), S_OK);
    EXPECT_EQ(lb, -1);
    EXPECT_EQ(ub, 0);
    EXPECT_EQ(SafeArrayGetLBound(a, 3, &lb), DISP_E_BADINDEX);
    // Stored rightmost dimension first, as callers that read the descriptor expect.
    EXPECT_EQ(a->rgsabound[0].cElements, 2u);
    EXPECT_EQ(a->rgsabound[1].cElements, 3u);

    const LONG first[] = {1, -1}, second[] = {2, -1}, nextRow[] = {1, 0};
    void *p1 = nullptr, *p2 = nullptr, *p3 = nullptr;
    ASSERT_EQ(SafeArrayPtrOfIndex(a, first, &p1), S_OK);
    ASSERT_EQ(SafeArrayPtrOfIndex(a, second, &p2), S_OK);
    ASSERT_EQ(SafeArrayPtrOfIndex(a, nextRow, &p3), S_OK);
    // Stepping the first index by one moves one 4-byte element.
    EXPECT_EQ(static_cast<char*>(p2) - static_cast<char*>(p1), 4);
    // Stepping the second index moves a whole row of 3 elements, 3 × 4 = 12 bytes.
    EXPECT_EQ(static_cast<char*>(p3) - static_cast<char*>(p1), 12);
    const LONG outside[] = {4, 0};
    // Index 4 passes dimension 1's upper bound of 3.
    EXPECT_EQ(SafeArrayPtrOfIndex(a, outside, &p1), DISP_E_BADINDEX);

    ASSERT_EQ(SafeArrayLock(a), S_OK);
    // While the lock count is nonzero the array cannot be destroyed, and unlocking past zero gives
    // E_UNEXPECTED.
    EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnlock(a), S_OK);
    EXPECT_EQ(SafeArrayUnlock(a), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
}

TEST(SafeArray, RefusesImpossibleShapes)
{
    const SAFEARRAYBOUND huge[] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
    // Three dimensions of 0xFFFFFFFF doubles overflow any size, VT_EMPTY is not an element type,
    // and zero dimensions are refused.
    EXPECT_EQ(SafeArrayCreate(VT_R8, 3, huge), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, huge), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, huge), nullptr);
}

TEST(Variant, CopyIsDeepAndClearFreesEverything)
{
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(u"text");
    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_NE(b.bstrVal, a.bstrVal);
    EXPECT_EQ(std::u16string(b.bstrVal), u"text");

    VARIANT arr;
    VariantInit(&arr);
    arr.vt = VT_ARRAY | VT_BSTR;
    arr.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    const LONG index[] = {1};
    // The length-taking allocation keeps the embedded null, and the array stores its own copy, so
    // withZero can be freed at once.
    BSTR withZero = SysAllocStringLen(u"x\0y", 3);
    ASSERT_EQ(SafeArrayPutElement(arr.parray, index, withZero), S_OK);
    SysFreeString(withZero);
    ASSERT_EQ(VariantCopy(&b, &arr), S_OK); // replaces the string, freeing it
    BSTR element = nullptr;
    // SafeArrayGetElement returns a copy the caller frees, and its length shows the embedded null
    // survived the array copy.
    ASSERT_EQ(SafeArrayGetElement(b.parray, index, &element), S_OK);
    EXPECT_EQ(std::u16string(element, SysStringLen(element)), std::u16string(u"x\0y", 3));
    SysFreeString(element);
    EXPECT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(VariantClear(&b), S_OK);
    EXPECT_EQ(VariantClear(&arr), S_OK);
    // Clearing frees the array with its strings and leaves the variant VT_EMPTY.
    EXPECT_EQ(arr.vt, VT_EMPTY);
}
