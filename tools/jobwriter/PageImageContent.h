// The page images of a job, as the page-composition programs build them
// from the runtime's elements: layouts that place their children, lenses
// that show one image, and bitmap images that show a bitmap stored with
// them or named by an id and served from the job's "@Bitmaps"; and the
// image library's elements, made by their class id.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "oztImage/Geometry.h"
#include "oztImage/Image.h"
#include "platform/com/com_ptr.h"
#include "tools/jobwriter/LibraryProperties.h"

namespace jobwriter {

struct ElementContent {
    enum class Kind { Layout, Lens, Bitmap, Library };
    Kind kind = Kind::Layout;
    // The element's own frame (a page's root: the page size in inches).
    std::optional<oztImage::ParentFrame> frame;
    // Integer or text tags, such as "_Almek_IcmTransform" naming the job's
    // colour-table entry.
    std::vector<std::pair<std::u16string, std::variant<LONG, std::u16string>>> tags;
    // Where a layout places this element, in the layout's frame, and
    // whether it is clipped to that place.
    oztImage::Geometry geometry{oztImage::Units::Parent, 0.5, 0.5, 1.0, 1.0};
    bool clip = true;
    // A layout's children, in drawing order; a lens shows its first one.
    std::vector<ElementContent> children;
    // A bitmap image: served from "@Bitmaps" under this id when set (the
    // tag "id"); otherwise the image file below, stored with the element.
    std::u16string bitmapId;
    std::u16string bitmapFile;
    // An element of the image library: its class and the properties of its
    // kind.
    CLSID libraryClass{};
    LibraryProperties libraryProperties;
};

struct PageImageContent {
    std::u16string name;
    ElementContent root;
};

// Builds the element tree with the runtime's classes; image files are
// loaded as bitmap objects.
HRESULT BuildPageImage(const ElementContent& content, ComPtr<IImage>& image);

} // namespace jobwriter
