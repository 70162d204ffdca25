// The stored form of a pack store, as the profile value "Packs" holds it,
// built from a plain description (the station only reads these records).
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/mfc/profile.h"
#include "support/record_bytes.h"

namespace test_support {

struct LensValues {
    float x, y, cx, cy;
};

struct PackValues {
    std::u16string id;
    std::u16string description;
    std::vector<LensValues> lenses;
    WORD schema = 0x0100;
};

struct SetValues {
    std::u16string id;
    std::u16string description;
    std::vector<std::array<std::u16string, 3>> items;
    WORD schema = 0x0100;
};

struct PacksRecord : RecordBuilder<PacksRecord> {
    // The string encoding: ASCII in its one-byte form, anything else wide.
    PacksRecord& String(const std::u16string& s)
    {
        bool ascii = true;
        for (char16_t c : s)
            ascii = ascii && c < 128;
        if (s.size() >= 0xFF)
            throw std::logic_error("texts of these tests stay short");
        if (!ascii)
            Byte(0xFF).Word(0xFFFE);
        Byte(static_cast<BYTE>(s.size()));
        for (char16_t c : s) {
            if (ascii)
                Byte(static_cast<BYTE>(c));
            else
                Word(c);
        }
        return *this;
    }
    // An ObjectID in its archived form.
    PacksRecord& Id(const std::u16string& text) { return Word(0x0100).String(text); }

    PacksRecord& Pack(const PackValues& p)
    {
        Word(p.schema).Id(p.id).String(p.description).Dword(static_cast<DWORD>(p.lenses.size()));
        for (const LensValues& l : p.lenses)
            Float(l.x).Float(l.y).Float(l.cx).Float(l.cy);
        return *this;
    }
    PacksRecord& Set(const SetValues& s)
    {
        Word(s.schema).Id(s.id).String(s.description).Dword(static_cast<DWORD>(s.items.size()));
        for (const auto& item : s.items)
            String(item[0]).String(item[1]).String(item[2]);
        return *this;
    }
    PacksRecord& Store(const std::vector<PackValues>& packs, const std::vector<SetValues>& sets = {})
    {
        Word(0x0100).Dword(static_cast<DWORD>(packs.size()));
        for (const PackValues& p : packs)
            Pack(p);
        Dword(static_cast<DWORD>(sets.size()));
        for (const SetValues& s : sets)
            Set(s);
        return *this;
    }
};

// Stores the bytes as the profile value "Packs" of section "General".
inline void WritePacksValue(const std::vector<BYTE>& bytes)
{
    WriteProfileBinary(u"General", u"Packs", bytes.data(), static_cast<UINT>(bytes.size()));
}

} // namespace test_support
