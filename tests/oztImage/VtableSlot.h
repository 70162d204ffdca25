// The vtable slot of a virtual method, read from its pointer to member.
// Under the Itanium C++ ABI (GCC and Clang on Linux) such a pointer holds
// 1 + the method's byte offset in the vtable; COM callers built elsewhere
// index the same table, so this is the number they rely on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

template <class Class, class Method>
std::ptrdiff_t VtableSlot(Method Class::*member)
{
    struct Representation {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    } r{};
    static_assert(sizeof(member) == sizeof(r));
    std::memcpy(&r, &member, sizeof r);
    EXPECT_EQ(r.pointer & 1, 1u) << "not a virtual method";
    EXPECT_EQ(r.adjustment, 0);
    return static_cast<std::ptrdiff_t>((r.pointer - 1) / sizeof(void*));
}
