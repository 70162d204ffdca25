// Every method that a caller uses sits at the slot the callers index.
#include "VtableSlot.h"
#include "oztImage/Bitmap.h"
#include "oztImage/BitmapFile.h"
#include "oztImage/BitmapImage.h"
#include "oztImage/DisplayList.h"
#include "oztImage/Image.h"
#include "oztImage/ImageCollection.h"
#include "oztImage/ImageEffect.h"
#include "oztImage/ImageEffectible.h"
#include "oztImage/ImagePersistStream.h"
#include "oztImage/LayoutImage.h"
#include "oztImage/Lut.h"
#include "oztImage/RenderIcm.h"

// Compares the slot that VtableSlot reads from the method's pointer to member with the index used
// by callers built elsewhere; #method names the failing method. On a 64-bit build, slot 3 is the
// pointer value 1 + 3 × 8 = 25, and VtableSlot returns (25 - 1) / 8 = 3.
#define EXPECT_SLOT(method, slot) EXPECT_EQ(VtableSlot(&method), slot) << #method

// Slots 0 to 2 belong to the IUnknown methods QueryInterface, AddRef and Release, so each
// interface's own first method sits at 3. Adding or reordering a method ahead of a listed one
// shifts that method's slot and fails here.
TEST(SlotOrder, ImageInterfaces)
{
    EXPECT_SLOT(IImage::QueryInterface, 0);
    EXPECT_SLOT(IImage::Release, 2);
    EXPECT_SLOT(IImage::GetId, 3);
    EXPECT_SLOT(IImage::GetParentFrame, 4);
    EXPECT_SLOT(IImage::SetParentFrame, 5);
    EXPECT_SLOT(IImage::GetChildFrame, 6);
    EXPECT_SLOT(IImage::SetChildFrame, 7);
    EXPECT_SLOT(IImage::GetIntProperty, 8);
    EXPECT_SLOT(IImage::SetIntProperty, 9);
    EXPECT_SLOT(IImage::Render, 10);
    EXPECT_SLOT(IImage::Draw, 11);
    EXPECT_SLOT(IImage::Clone, 12);
    EXPECT_SLOT(IImage::SetTag, 13);
    EXPECT_SLOT(IImage::GetTag, 14);
    EXPECT_SLOT(IImage::RemoveTag, 15);
    EXPECT_SLOT(IImage::ClearTags, 16);
    EXPECT_SLOT(IImage::EnumTags, 17);

    // The event and flag interfaces are checked on their own, and each one starts again at slot 3.
    EXPECT_SLOT(IImageEvents::OnChanged, 3);
    EXPECT_SLOT(IImageEvents::OnReserved, 4);
    EXPECT_SLOT(IImageEvents::OnLoaded, 5);
    EXPECT_SLOT(IImageFlags::GetFlags, 3);

    EXPECT_SLOT(IImagePersistStream::GetClassID, 3);
    EXPECT_SLOT(IImagePersistStream::IsDirty, 4);
    EXPECT_SLOT(IImagePersistStream::Load, 5);
    EXPECT_SLOT(IImagePersistStream::Save, 6);
    EXPECT_SLOT(IImagePersistStream::GetSizeMax, 7);

    EXPECT_SLOT(IImageEffectible::Add, 3);
    EXPECT_SLOT(IImageEffectible::Insert, 4);
    EXPECT_SLOT(IImageEffectible::Remove, 5);
    EXPECT_SLOT(IImageEffectible::Swap, 6);
    EXPECT_SLOT(IImageEffectible::Clear, 7);
    EXPECT_SLOT(IImageEffectible::MoveUp, 8);
    EXPECT_SLOT(IImageEffectible::MoveDown, 9);
    EXPECT_SLOT(IImageEffectible::MoveToFront, 10);
    EXPECT_SLOT(IImageEffectible::MoveTowardEnd, 11);
    EXPECT_SLOT(IImageEffectible::GetCount, 12);
    EXPECT_SLOT(IImageEffectible::GetItem, 13);
}

// Only the slots in use are listed, but the gaps between the numbers still count: removing or
// adding any method before SetProgress moves it off 51.
TEST(SlotOrder, BitmapInterfaces)
{
    EXPECT_SLOT(IBitmap::GetWidth, 4);
    EXPECT_SLOT(IBitmap::GetHeight, 5);
    EXPECT_SLOT(IBitmap::Reset, 10);
    EXPECT_SLOT(IBitmap::SetDIBSection, 15);
    EXPECT_SLOT(IBitmap::LoadFile, 23);
    EXPECT_SLOT(IBitmap::LoadFileAtSize, 24);
    EXPECT_SLOT(IBitmap::SaveFile, 27);
    EXPECT_SLOT(IBitmap::Resize, 30);
    EXPECT_SLOT(IBitmap::Rotate, 36);
    EXPECT_SLOT(IBitmap::ConvertToGray, 38);
    EXPECT_SLOT(IBitmap::SetProgress, 51);
    // Sharpen and Write are expected at 66 and 68, so every entry ahead of them in their tables
    // must keep its place and count.
    EXPECT_SLOT(IImageSharpen::Sharpen, 66);
    EXPECT_SLOT(IImageWriter::Write, 68);
    // IBitmapResolution and IBitmapEvents each start their own tables at 3.
    EXPECT_SLOT(IBitmapResolution::SetResolution, 3);
    EXPECT_SLOT(oztImage::IBitmapEvents::OnProgressStart, 3);
    EXPECT_SLOT(oztImage::IBitmapEvents::OnProgress, 4);
    EXPECT_SLOT(oztImage::IBitmapEvents::OnProgressEnd, 5);

    EXPECT_SLOT(IBitmapFile::Open, 3);
    EXPECT_SLOT(IBitmapFile::GetFormat, 4);
    EXPECT_SLOT(IBitmapFile::GetWidth, 6);
    EXPECT_SLOT(IBitmapFile::GetHeight, 7);
    EXPECT_SLOT(IBitmapFile::GetDataSize, 8);
    EXPECT_SLOT(IBitmapFile::GetXResolution, 10);
    EXPECT_SLOT(IBitmapFile::GetYResolution, 11);
    EXPECT_SLOT(IBitmapFile::GetFrameCount, 14);
    EXPECT_SLOT(IBitmapFile::GetFrameSize, 15);

    EXPECT_SLOT(ILut::SetMode, 11);
    EXPECT_SLOT(ILut::GetValues, 20);
    EXPECT_SLOT(IImageLut::SetLut, 3);
}

// VtableSlot also expects a zero this-adjustment, so each method must be reached through the
// interface's primary table, not a secondary base.
TEST(SlotOrder, CompositionInterfaces)
{
    EXPECT_SLOT(IImageCollection::Load, 3);
    EXPECT_SLOT(IImageCollection::GetItem, 9);
    EXPECT_SLOT(IImageCollection::GetBitmap, 10);

    EXPECT_SLOT(IDisplayList::GetCount, 3);
    EXPECT_SLOT(IDisplayList::Add, 5);
    EXPECT_SLOT(IDisplayList::GetItem, 7);

    EXPECT_SLOT(IRenderItem::SetParent, 4);
    EXPECT_SLOT(IRenderItem::GetImage, 5);
    EXPECT_SLOT(IRenderItem::SetImage, 6);
    EXPECT_SLOT(IRenderItem::SetGeometry, 8);
    EXPECT_SLOT(IRenderItem::SetClipFrame, 10);
    EXPECT_SLOT(IRenderItem::SetDeviceGeometry, 12);
    EXPECT_SLOT(IRenderItem::SetDeviceClipFrame, 14);
    EXPECT_SLOT(IRenderItem::SetAnchor, 16);

    EXPECT_SLOT(IBitmapImage::SetBitmap, 4);
    EXPECT_SLOT(oztImage::IImageAccessEvents::OnBitmapWanted, 3);
    EXPECT_SLOT(oztImage::IImageAccessEvents::OnBitmapReleased, 4);
    EXPECT_SLOT(oztImage::IImageAccessEvents::OnReserved, 5);

    // The slots between SetChild at 21 and GetChild at 25 are not checked, but their number must
    // stay the same for GetChild to land at 25.
    EXPECT_SLOT(ILayoutImage::AddChild, 3);
    EXPECT_SLOT(ILayoutImage::SetChild, 21);
    EXPECT_SLOT(ILayoutImage::GetChild, 25);
    EXPECT_SLOT(IImageItem::SetImage, 4);

    // Draw is expected at 11, the slot IImage::Draw holds above, and DrawIcm at 18, the slot right
    // after IImage's last one, 17.
    EXPECT_SLOT(IRenderIcm::Draw, 11);
    EXPECT_SLOT(IRenderIcm::DrawIcm, 18);

    EXPECT_SLOT(IImageEffect::GetClassID, 3);
    EXPECT_SLOT(IImageEffect::BeforeDraw, 4);
    EXPECT_SLOT(IImageEffect::AfterDraw, 5);
    EXPECT_SLOT(IImageEffect::GetSettings, 7);
    EXPECT_SLOT(IImageEffect::SetSettings, 8);
}
