// CropScale: how a bitmap is shifted and enlarged inside its print area,
// as fractions of its own size.
#pragma once

#include "platform/win32/types.h"

class Archive;

struct CropScale {
    double x = 0.0;
    double y = 0.0;
    double scale = 1.0;
    // Kept in memory only, never archived; nothing in the station reads them.
    BYTE flag = 0;
    LONG value1 = 1;
    LONG value2 = 1;

    friend bool operator==(const CropScale&, const CropScale&) = default;
};

// Schema 0x0100, then x, y and scale as doubles.
Archive& operator<<(Archive& archive, const CropScale& cropScale);
// Accepts schema 0x01xx and replaces x, y and scale; the in-memory fields
// keep what they held.
Archive& operator>>(Archive& archive, CropScale& cropScale);
