// Look-up tables as the runtime holds them, and their exchange form: a
// VARIANT of VT_ARRAY|VT_UI1 with 256 levels by 3 or 4 channels
// (oztImage/Lut.h).
#pragma once

#include <array>

#include "imagecore/Pixels.h"
#include "platform/com/variant.h"

namespace imagecore {

// Four tables of 256 levels: master, red, green, blue.
struct LutTable {
    std::array<std::array<BYTE, 256>, 4> channel;

    static LutTable Identity();
    bool IsIdentity() const;
};

enum LutChannel { kLutMaster = 0, kLutRed = 1, kLutGreen = 2, kLutBlue = 3 };

// Reads a table from its exchange form; a VARIANT followed by reference is
// read through it. Three channels are red, green and blue under an identity
// master. Throws ImageError(E_INVALIDARG) for anything else.
LutTable LutFromVariant(const VARIANT& values);
// The exchange form with four channels, written over *values (an out
// value: what it held before is not freed).
void LutToVariant(const LutTable& table, VARIANT* values);

// Each colour value goes through its colour's table, then the master table.
void ApplyLut(const LutTable& table, Pixels& pixels);

} // namespace imagecore
