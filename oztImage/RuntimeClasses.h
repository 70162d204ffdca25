// The class ids of the image runtime's creatable objects. They are made
// with CoCreateInstance (every class context, IUnknown), run with OleRun and
// then asked for their interface.
#pragma once

#include "oztImage/ImageIds.h"

namespace oztImage {

inline constexpr CLSID CLSID_ImageCollection = ImageFamilyId(0x305D0CA6);
inline constexpr CLSID CLSID_DisplayList = ImageFamilyId(0x305D0C96);
inline constexpr CLSID CLSID_RenderItem = ImageFamilyId(0x305D0C9A);
inline constexpr CLSID CLSID_BitmapImage = ImageFamilyId(0x305D0C86);
inline constexpr CLSID CLSID_LayoutImage = ImageFamilyId(0x305D0C8E);
inline constexpr CLSID CLSID_LensImage = ImageFamilyId(0x305D0C82);
inline constexpr CLSID CLSID_BitmapObject = BitmapFamilyId(0xA572BAD2);
inline constexpr CLSID CLSID_BitmapFile = BitmapFamilyId(0xA572BAC2);
inline constexpr CLSID CLSID_LutObject = LutFamilyId(0x12B65E10);

} // namespace oztImage
