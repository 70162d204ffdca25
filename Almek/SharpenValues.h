// SharpenValues: whether and how strongly an image is sharpened, as the
// output settings and job pages carry it.
#pragma once

#include "platform/win32/types.h"

class Archive;

struct SharpenValues {
    BYTE On = 0;
    WORD Kernel = 3;
    WORD Strength = 100;

    friend bool operator==(const SharpenValues&, const SharpenValues&) = default;
};

// Reads "*" (0x2A), a schema word 0x01xx, On, Kernel and Strength. A missing
// marker or another schema raises Archive::BadSchema and changes nothing.
Archive& operator>>(Archive& archive, SharpenValues& values);
