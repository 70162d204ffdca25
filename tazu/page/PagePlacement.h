// Where a page image sits on the paper: the placement code that drawing the
// page and sizing its paper and caption margins both go by, so that the
// margin is reserved on the side the caption is drawn.
//
// Placement codes: 1 centre, 2 top left, 3 bottom left, 4 top right,
// 5 bottom right, 6 middle left, 7 middle right, 8 top centre, 9 bottom
// centre.
#pragma once

class CPage;
struct OutputSettingsRecord;

enum PlacementCode : int {
    PLACE_CENTRE = 1,
    PLACE_TOP_LEFT = 2,
    PLACE_BOTTOM_LEFT = 3,
    PLACE_TOP_RIGHT = 4,
    PLACE_BOTTOM_RIGHT = 5,
    PLACE_MIDDLE_LEFT = 6,
    PLACE_MIDDLE_RIGHT = 7,
    PLACE_TOP_CENTRE = 8,
    PLACE_BOTTOM_CENTRE = 9,
};

// The settings' code for the page's kind (bitmap or job pages); when that
// is 0, the page's own code; a code outside 1..9 is the centre.
int GetPlacementCode(bool jobPage, int pageCode, const OutputSettingsRecord& settings);
// The same for a page under the active output settings.
int GetPlacementCode(const CPage& page);
