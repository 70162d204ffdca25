// Image colour management of device contexts, over LittleCMS 2.
//
// A DC has a logical colour space (what it is given to draw; sRGB unless
// SetColorSpace selected another), a device profile (what its pixels are;
// the sRGB profile of the colour directory unless SetICMProfileW selected
// another), an optional proof target (ColorMatchToTarget) and a mode. While
// the mode is ICM_ON every bitmap, brush, pen and text colour drawn into the
// DC is converted from the logical space to the device profile with the
// colour space's rendering intent, through the proof target's profile when
// one is set. With ICM_OFF values are drawn untouched.
#pragma once

#include <vector>

#include "platform/gdi/types.h"

// ICM_ON, ICM_OFF (or ICM_DONE_OUTSIDEDC, the same as off): non-zero on
// success; ICM_QUERY: the current mode. ICM_ON fails (0) when the device
// profile cannot be used.
int SetICMMode(HDC dc, int mode);

// Colour spaces: LCS_sRGB and LCS_WINDOWS_COLOR_SPACE are sRGB;
// LCS_CALIBRATED_RGB is given by its endpoints (2.30 fixed point) and gammas
// (16.16), or by the profile file named in lcsFilename (a bare name is looked
// up in the colour directory). The file is read when the space is made.
HCOLORSPACE CreateColorSpaceW(const LOGCOLORSPACEW* space);
BOOL DeleteColorSpace(HCOLORSPACE space);
BOOL GetLogColorSpaceW(HCOLORSPACE space, LOGCOLORSPACEW* buffer, DWORD size);
// Returns the space it replaces (the stock sRGB space at first), or null.
HCOLORSPACE SetColorSpace(HDC dc, HCOLORSPACE space);
HCOLORSPACE GetColorSpace(HDC dc);

// The device profile of a DC, a file (a bare name is looked up in the colour
// directory). Only RGB profiles describe our surfaces; others are refused
// with ERROR_INVALID_PROFILE, a missing file with ERROR_PROFILE_NOT_FOUND.
BOOL SetICMProfileW(HDC dc, LPWSTR fileName);
// The device profile's full path; size counts characters with the
// terminator. A small buffer fails with ERROR_INSUFFICIENT_BUFFER and the
// size needed.
BOOL GetICMProfileW(HDC dc, DWORD* size, LPWSTR fileName);

// CS_ENABLE: draw through target's device profile (soft proofing) with the
// intent of target's colour space; CS_DISABLE ends it; CS_DELETE_TRANSFORM
// ends it and drops the cached transforms.
BOOL ColorMatchToTarget(HDC dc, HDC target, DWORD action);

// The colour directory (no trailing separator); size counts bytes. The
// folder is ours: $RASTELO_COLOR_DIRECTORY, else $XDG_DATA_HOME/rastelo/color,
// else ~/.local/share/rastelo/color. On first use it is made and given the
// sRGB profile "sRGB Color Space Profile.icm".
BOOL GetColorDirectoryW(LPCWSTR machine, LPWSTR buffer, DWORD* size);

// An ICC profile describing a logical colour space (its file's bytes when
// it names one).
BOOL CreateProfileFromLogColorSpaceW(const LOGCOLORSPACEW* space, std::vector<BYTE>& profile);

namespace icm {

// The file name of the sRGB profile in the colour directory.
inline constexpr const char16_t* kSrgbProfileName = u"sRGB Color Space Profile.icm";

// The LittleCMS intent of a colour space intent (LCS_GM_*): images are
// perceptual, graphics relative colorimetric, business saturation.
unsigned IntentOf(LONG lcsIntent);

} // namespace icm
