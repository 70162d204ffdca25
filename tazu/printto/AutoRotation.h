// How many quarter turns an image file gets, by the size of the picture
// and the settings' rotation: a fixed number of quarter turns when
// automatic rotation is off (limit 0), none when its flags are -1;
// otherwise the picture is turned when the side the flags name would not
// fit the limit (bit 0 picks the side compared first, bit 4 the direction
// of the turn, bit 8 a half turn more).
#pragma once

#include "tazu/output/OutputSettings.h"

// width and height of the picture in inches.
int GetAutoQuarterTurns(float width, float height, const OutputSettingsRecord& settings);
