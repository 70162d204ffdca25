// One page record of a job file's "@Header", as read: what the page item of
// that page is made from.
#pragma once

#include "Almek/SharpenValues.h"
#include "platform/com/variant_t.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"
#include "tazu/foundation/CutMarks.h"

struct JobPageRecord {
    // Item name and page description.
    CString pageName;
    // The page image's element name in "@Images".
    CString imageName;
    // 1 to 9999.
    int copies = 1;
    // Inches, finite and above 0.
    float width = 0.0f;
    float height = 0.0f;
    // Placement of the page image on the paper.
    int position = 0;
    // The page's own caption text (first layout only).
    CString indexText;
    // Kept, not used.
    _variant_t value;
    SharpenValues sharpen;
    // The page image takes bitmaps from "@Bitmaps" (second layout only).
    bool ownBitmaps = false;
    // The page's cut marks (second layout only); the defaults otherwise.
    CutMarks cutMarks;
};
