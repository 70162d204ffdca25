// The bytes of an expected stored record, built piece by piece in
// little-endian order: Record().Word(0x0100).Dword(2).Text("a").bytes. ASCII
// texts take their one-byte counted form. A suite adds pieces of its own
// with a record type deriving from RecordBuilder<ItsRecord>.
#pragma once

#include <bit>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace test_support {

template <class Self>
struct RecordBuilder {
    std::vector<BYTE> bytes;

    Self& Byte(BYTE b)
    {
        bytes.push_back(b);
        return static_cast<Self&>(*this);
    }
    Self& Word(WORD w) { return Byte(static_cast<BYTE>(w)).Byte(static_cast<BYTE>(w >> 8)); }
    Self& Dword(DWORD d) { return Word(static_cast<WORD>(d)).Word(static_cast<WORD>(d >> 16)); }
    Self& Float(float f) { return Dword(std::bit_cast<DWORD>(f)); }
    Self& Double(double d)
    {
        const auto bits = std::bit_cast<ULONGLONG>(d);
        return Dword(static_cast<DWORD>(bits)).Dword(static_cast<DWORD>(bits >> 32));
    }
    Self& Text(const std::string& s)
    {
        Byte(static_cast<BYTE>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return static_cast<Self&>(*this);
    }
    Self& Raw(const std::vector<BYTE>& b)
    {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return static_cast<Self&>(*this);
    }
};

struct Record : RecordBuilder<Record> {};

} // namespace test_support
