// CMemDC: an off-screen drawing surface for flicker-free painting. It is a
// memory DC with a bitmap the size of a rectangle of a target DC, addressed
// in the target's logical coordinates; Flush copies the picture to the
// target in one block transfer. When the memory DC or its bitmap cannot be
// made, the target itself is attached and drawing goes straight to it.
#pragma once

#include "platform/mfc/cdc.h"

class CMemDC : public CDC {
public:
    // The rectangle is in the target's logical coordinates; with copyTarget
    // the target's picture there is copied in first. A null rectangle draws
    // straight on the target.
    CMemDC(HDC target, const RECT* rect, bool copyTarget);
    // A null target: no target (the memory DC is compatible with the screen).
    CMemDC(CDC* target, const RECT* rect, bool copyTarget);
    // Releases everything without copying to the target.
    ~CMemDC() override;

    // Copies the picture to the target's rectangle; true when that worked
    // and when drawing went straight to the target.
    bool Flush();

    // The output calls are CDC's own: they go to the attached handle, which
    // is the memory DC, or the target when drawing goes straight to it.

private:
    void Create(const RECT* rect, bool copyTarget);

    HDC m_target;
    HDC m_memDC = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previousBitmap = nullptr;
    RECT m_rect{0, 0, 0, 0};
};

// Replaces the bitmap's contents by a compatible bitmap of the rectangle's
// size holding a copy of that rectangle of the DC; false when no memory DC
// or bitmap can be made or the copy fails.
bool CopyDCToBitmap(CBitmap& bitmap, CDC& source, const RECT& rect);
// Draws the bitmap at the rectangle of the DC; false when no memory DC can
// be made or the copy fails.
bool CopyBitmapToDC(CBitmap& bitmap, CDC& target, const RECT& rect);
