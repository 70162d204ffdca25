// Drawing the index line: the caption of one page, on the side of the page
// image that its record and the image's placement choose, in black Arial of
// the record's height at the DC's resolution, shrunk when the side is too
// short for it. On the left and right it reads upwards from the bottom.
#pragma once

#include "oztImage/Geometry.h"
#include "oztImage/ImageRecords.h"
#include "platform/gdi/types.h"
#include "platform/mfc/cstring.h"

// One side of the page image where the caption may go, in device pixels.
struct IndexLineSide {
    enum Code : int { BELOW = 3, RIGHT = 4, ABOVE = 5, LEFT = 6 };
    int code = BELOW;
    int space = 0;       // room between the image and the area's edge
    int imageExtent = 0; // the image's length along the side
    int areaExtent = 0;  // the area's length along the side
};

// Of two sides, the one the caption takes: the first unless the second has
// more than 1.05 times its room; then the other one only when the preferred
// side is too short for the text while the other is long enough and has
// more room than the text is high.
int ChooseIndexLineSide(const IndexLineSide& first, const IndexLineSide& second, SIZE textExtent);

// Draws the caption of a page (the job record for job pages, the bitmap
// record otherwise). The area (the printable page) and the image (where
// the page image was drawn) are geometries that the mapping turns into
// device pixels; position is the image's placement code on the page.
// GDI results are not checked: a caption that cannot be drawn is missing.
void DrawIndexLine(HDC dc, const ImageDrawContext& mapping, const oztImage::Geometry& area,
                   const oztImage::Geometry& image, bool jobPage, int position, const CString& caption);
