// The class ids and ProgIDs of the nine image kinds of the library, and the
// id of its type library. The ProgID is also the description of the class's
// registry key and the source of its error information.
#pragma once

#include "platform/com/guid.h"

namespace vylimage {

// {819100B5-6CAE-4711-9661-05BC87AAB441}
inline constexpr CLSID CLSID_ColumnNamesImage{0x819100B5, 0x6CAE, 0x4711,
                                              {0x96, 0x61, 0x05, 0xBC, 0x87, 0xAA, 0xB4, 0x41}};
// {ED234910-D90F-11D3-99FD-0080C8BAD7D8}
inline constexpr CLSID CLSID_CompositeBlocksAreaImage{0xED234910, 0xD90F, 0x11D3,
                                                      {0x99, 0xFD, 0x00, 0x80, 0xC8, 0xBA, 0xD7, 0xD8}};
// {9A730360-A0CC-4442-B431-8C7E94B207B3}
inline constexpr CLSID CLSID_CompositeFeaturedImage{0x9A730360, 0xA0CC, 0x4442,
                                                    {0xB4, 0x31, 0x8C, 0x7E, 0x94, 0xB2, 0x07, 0xB3}};
// {ED234920-D90F-11D3-99FD-0080C8BAD7D8}
inline constexpr CLSID CLSID_CompositeMainBlockImage{0xED234920, 0xD90F, 0x11D3,
                                                     {0x99, 0xFD, 0x00, 0x80, 0xC8, 0xBA, 0xD7, 0xD8}};
// {ED234930-D90F-11D3-99FD-0080C8BAD7D8}
inline constexpr CLSID CLSID_CompositeUnfeaturedImage{0xED234930, 0xD90F, 0x11D3,
                                                      {0x99, 0xFD, 0x00, 0x80, 0xC8, 0xBA, 0xD7, 0xD8}};
// {96B489B0-0CE3-42CC-ADEE-BB0F49E5C113}
inline constexpr CLSID CLSID_FillImage{0x96B489B0, 0x0CE3, 0x42CC, {0xAD, 0xEE, 0xBB, 0x0F, 0x49, 0xE5, 0xC1, 0x13}};
// {E8074890-8E21-42CD-AF7D-9DE9DBAF181B}
inline constexpr CLSID CLSID_GridImage{0xE8074890, 0x8E21, 0x42CD, {0xAF, 0x7D, 0x9D, 0xE9, 0xDB, 0xAF, 0x18, 0x1B}};
// {251D3E10-D6B6-11D3-99FB-0080C8BAD7D8}
inline constexpr CLSID CLSID_RowNamesImage{0x251D3E10, 0xD6B6, 0x11D3,
                                           {0x99, 0xFB, 0x00, 0x80, 0xC8, 0xBA, 0xD7, 0xD8}};
// {F499BED0-8A63-48EC-BA7C-FC63FAAE71F4}
inline constexpr CLSID CLSID_SpacerImage{0xF499BED0, 0x8A63, 0x48EC, {0xBA, 0x7C, 0xFC, 0x63, 0xFA, 0xAE, 0x71, 0xF4}};

inline constexpr const char16_t* kColumnNamesProgId = u"Kallowind.ColumnNamesImage";
inline constexpr const char16_t* kCompositeBlocksAreaProgId = u"Kallowind.CompositeBlocksAreaImage";
inline constexpr const char16_t* kCompositeFeaturedProgId = u"Kallowind.CompositeFeaturedImage";
inline constexpr const char16_t* kCompositeMainBlockProgId = u"Kallowind.CompositeMainBlockImage";
inline constexpr const char16_t* kCompositeUnfeaturedProgId = u"Kallowind.CompositeUnfeaturedImage";
inline constexpr const char16_t* kFillProgId = u"Kallowind.FillImage";
inline constexpr const char16_t* kGridProgId = u"Kallowind.GridImage";
inline constexpr const char16_t* kRowNamesProgId = u"Kallowind.RowNamesImage";
inline constexpr const char16_t* kSpacerProgId = u"Kallowind.SpacerImage";

struct ImageClassName {
    const CLSID* clsid;
    const char16_t* progId;
};

// The nine classes, in the order of their class names.
inline constexpr ImageClassName kImageClassNames[] = {
    {&CLSID_ColumnNamesImage, kColumnNamesProgId},
    {&CLSID_CompositeBlocksAreaImage, kCompositeBlocksAreaProgId},
    {&CLSID_CompositeFeaturedImage, kCompositeFeaturedProgId},
    {&CLSID_CompositeMainBlockImage, kCompositeMainBlockProgId},
    {&CLSID_CompositeUnfeaturedImage, kCompositeUnfeaturedProgId},
    {&CLSID_FillImage, kFillProgId},
    {&CLSID_GridImage, kGridProgId},
    {&CLSID_RowNamesImage, kRowNamesProgId},
    {&CLSID_SpacerImage, kSpacerProgId},
};

// {251D3E00-D6B6-11D3-99FB-0080C8BAD7D8}: the library's type library, which
// this module does not carry.
inline constexpr GUID LIBID_VylImage{0x251D3E00, 0xD6B6, 0x11D3, {0x99, 0xFB, 0x00, 0x80, 0xC8, 0xBA, 0xD7, 0xD8}};

} // namespace vylimage
