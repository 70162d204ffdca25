// What every image element of the runtime has and does, whatever its kind:
// instance id, parent and child frame, int property, tags, effects, the
// modified flag and the events; the draw pipeline (culling, clipping,
// colour-management callback, effects with their coverage mask), rendering
// into display lists, and the common part of the persisted form. The kinds
// (BitmapImage, LayoutImage, LensImage) supply their content through the
// hooks below; ElementObject turns it all into COM methods.
//
// Elements are used by one thread at a time, as their apartment
// registration says.
#pragma once

#include <functional>

#include "oztImage/EffectList.h"
#include "imagecore/ElementFields.h"
#include "imagecore/TagTable.h"
#include "oztImage/DisplayList.h"
#include "oztImage/Image.h"
#include "oztImage/RenderIcm.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection_point_impl.h"

struct IBitmap;

namespace imagecore {

// One draw of an element: the target, the mapping, where the element is
// placed (page units) and how it is clipped.
struct DrawPass {
    HDC dc = nullptr;
    const ImageDrawContext* context = nullptr;
    oztImage::Geometry geometry;
    ImageClipFrame clip;
    int flags = 0;
    // Called before each element that paints, or null.
    oztImage::IRenderIcmCallback* callback = nullptr;
    // Only what the element paints itself, not the elements placed in it.
    bool ownOnly = false;
};

class ImageElement {
public:
    ImageElement(const ImageElement&) = delete;
    ImageElement& operator=(const ImageElement&) = delete;

    // The element's IImage, which is also its identity (no reference added).
    virtual IImage* Self() = 0;
    // The source of the element's error information.
    virtual const char16_t* ProgId() const = 0;
    virtual const CLSID& ClassId() const = 0;

    // Draws an element placed by a container: through IRenderIcm when the
    // pass has a callback and the child offers it, else after PrepareDC.
    static void DrawChild(IImage* child, const DrawPass& parent, const oztImage::Geometry& geometry,
                          const ImageClipFrame& clip);
    // Renders an element placed by a container under the container's item.
    // An element of another server does not read the clip frame, so its
    // item is given it afterwards.
    static void RenderChild(IImage* child, IDisplayList* list, IRenderItem* parentItem,
                            const ImageDrawContext& context, const oztImage::Geometry& geometry,
                            const ImageClipFrame& clip, int renderFlags);

protected:
    ImageElement();
    virtual ~ImageElement();

    // ---- what each kind supplies ----

    // Paints the element. The DC is already clipped to the pass's clip frame
    // and its state is restored afterwards; the geometry is the turned one,
    // in page units.
    virtual void DrawContent(const DrawPass& pass) = 0;
    // Renders the elements placed in this one under its item.
    virtual void RenderChildren(IDisplayList* list, IRenderItem* item, const ImageDrawContext& context,
                                const oztImage::Geometry& geometry, const ImageClipFrame& clip, int renderFlags);
    // Appends the kind's content to the persisted form.
    virtual void SaveContent(RecordWriter& out, bool clearDirty) = 0;
    // Reads the kind's content; the action returned puts it in place, and
    // is called only once the whole form has been read.
    virtual std::function<void()> LoadContent(RecordReader& in) = 0;
    virtual com::ConnectionPoint& ImageEvents() = 0;

    // ---- common operations; failures throw ----

    // Marks the element modified and fires OnChanged.
    void Changed();
    void FireChanged();
    // OnChanged of a child: fired on as the element's own, once.
    void ChildChanged();
    void DrawElement(const DrawPass& pass);
    void RenderElement(IUnknown* list, IUnknown* parentItem, const ImageDrawContext* context,
                       const oztImage::Geometry* geometry, const ImageClipFrame* clip, int renderFlags);
    void SaveElement(IStream* stream, bool clearDirty);
    // Reads the whole form before anything changes, so that a damaged
    // stream leaves the element as it was.
    void LoadElement(IStream* stream);
    // The common part of a clone: frames, int property, tags and the same
    // effect objects; the clone keeps its own new id.
    void CopyCommon(const ImageElement& source);

    GUID id_{};
    oztImage::ParentFrame parentFrame_;
    oztImage::Point childFrame_;
    int intProperty_ = 2;
    TagTable tags_;
    oztImage::EffectList effects_;
    bool modified_ = false;

private:
    void DrawWithEffects(const DrawPass& pass, const RECT& bounds);
    void DrawClipped(const DrawPass& pass);
    ComPtr<IBitmap> CoverageMask(const DrawPass& pass, const RECT& bounds);
    void SaveEffects(RecordWriter& out) const;
    oztImage::EffectList::Entries LoadEffects(RecordReader& in) const;

    bool firing_ = false;
};

} // namespace imagecore
