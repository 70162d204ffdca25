/*
 * Holds the module-wide object count and the table of creatable classes. Each class entry pairs a
 * class ID with its programmatic ID, a description and a factory function.
 */
#include "imagecore/Module.h"

#include "imagecore/BitmapFileObject.h"
#include "imagecore/BitmapImage.h"
#include "imagecore/BitmapObject.h"
#include "imagecore/DisplayList.h"
#include "imagecore/ImageCollection.h"
#include "imagecore/LayoutImage.h"
#include "imagecore/LensImage.h"
#include "imagecore/LutObject.h"
#include "imagecore/RenderItem.h"
#include "oztImage/RuntimeClasses.h"

namespace imagecore {

com::ModuleCount& ModuleObjects()
{
    // A function-local static, built on first use; C++11 makes that first initialisation
    // thread-safe.
    static com::ModuleCount count;
    return count;
}

std::span<const ServerClass> ServerClasses()
{
    // The static array outlives every returned span. The programmatic IDs match what each class's
    // ProgId returns, as shown for the layout and the lens.
    static const ServerClass classes[] = {
        {&oztImage::CLSID_BitmapObject, u"ImageCore.BitmapObject", u"ImageCore bitmap", BitmapObject::CreateObject},
        {&oztImage::CLSID_BitmapFile, u"ImageCore.BitmapFile", u"ImageCore bitmap file", BitmapFile::CreateObject},
        {&oztImage::CLSID_LutObject, u"ImageCore.LutObject", u"ImageCore look-up table", LutObject::CreateObject},
        {&oztImage::CLSID_ImageCollection, u"ImageCore.ImageCollection", u"ImageCore image collection",
         ImageCollection::CreateObject},
        {&oztImage::CLSID_DisplayList, u"ImageCore.DisplayList", u"ImageCore display list", DisplayList::CreateObject},
        {&oztImage::CLSID_RenderItem, u"ImageCore.RenderItem", u"ImageCore render item", RenderItem::CreateObject},
        {&oztImage::CLSID_BitmapImage, u"ImageCore.BitmapImage", u"ImageCore bitmap image", BitmapImage::CreateObject},
        {&oztImage::CLSID_LayoutImage, u"ImageCore.LayoutImage", u"ImageCore layout image", LayoutImage::CreateObject},
        {&oztImage::CLSID_LensImage, u"ImageCore.LensImage", u"ImageCore lens image", LensImage::CreateObject},
    };
    return classes;
}

} // namespace imagecore
