// LayoutImage: places its children, each under a key with an optional
// name, in a geometry and a clip frame given in the layout's own frame
// (see PlaceInFrame), and draws them in the order they were added. Objects
// put under a key without a place (SetChild) are kept and saved but not
// drawn. An object held under several keys is one object, and stays one
// when saved and loaded.
#pragma once

#include <vector>

#include "imagecore/ChildEventsSink.h"
#include "imagecore/ChildKey.h"
#include "imagecore/ElementObject.h"
#include "oztImage/LayoutImage.h"

namespace imagecore {

class LayoutImage final : public ElementObject<LayoutImage, ILayoutImage> {
public:
    static HRESULT CreateObject(REFIID riid, void** object);

    LayoutImage();
    ~LayoutImage() override;

    const char16_t* ProgId() const override;
    const CLSID& ClassId() const override;

    // ILayoutImage. AddChild places an image under a key (a child already
    // under that key is replaced where it stands); SetChild puts any object
    // under a key, keeping the key's place if it has one, and a null object
    // removes the key; GetChild gives DISP_E_BADINDEX for an absent key.
    STDMETHOD(AddChild)(VARIANT key, BSTR name, const oztImage::Geometry* geometry, const ImageClipFrame* clip,
                        IImage* child) override;
    STDMETHOD(SetChild)(VARIANT key, BSTR name, IUnknown* child) override;
    STDMETHOD(GetChild)(VARIANT key, IUnknown** child) override;

#define IMAGECORE_RESERVED(n) \
    STDMETHOD(Reserved##n)() override { return E_NOTIMPL; }
    IMAGECORE_RESERVED(4)
    IMAGECORE_RESERVED(5)
    IMAGECORE_RESERVED(6)
    IMAGECORE_RESERVED(7)
    IMAGECORE_RESERVED(8)
    IMAGECORE_RESERVED(9)
    IMAGECORE_RESERVED(10)
    IMAGECORE_RESERVED(11)
    IMAGECORE_RESERVED(12)
    IMAGECORE_RESERVED(13)
    IMAGECORE_RESERVED(14)
    IMAGECORE_RESERVED(15)
    IMAGECORE_RESERVED(16)
    IMAGECORE_RESERVED(17)
    IMAGECORE_RESERVED(18)
    IMAGECORE_RESERVED(19)
    IMAGECORE_RESERVED(20)
    IMAGECORE_RESERVED(22)
    IMAGECORE_RESERVED(23)
    IMAGECORE_RESERVED(24)
#undef IMAGECORE_RESERVED

    void CopyContent(const LayoutImage& source);

protected:
    void DrawContent(const DrawPass& pass) override;
    void RenderChildren(IDisplayList* list, IRenderItem* item, const ImageDrawContext& context,
                        const oztImage::Geometry& geometry, const ImageClipFrame& clip, int renderFlags) override;
    void SaveContent(RecordWriter& out, bool clearDirty) override;
    std::function<void()> LoadContent(RecordReader& in) override;

private:
    struct Entry {
        ChildKey key;
        bool named = false;
        std::u16string name;
        ComPtr<IUnknown> object;
        bool placed = false;
        oztImage::Geometry geometry;
        ImageClipFrame clip;
        DWORD cookie = 0; // the layout's connection to the object's events
    };

    Entry* Find(const ChildKey& key);
    // Puts an entry in place of the one under its key, or at the end.
    void Put(Entry entry);
    void Connect(Entry& entry);
    void Disconnect(Entry& entry);
    // The placed images with where they land inside the layout placed at
    // `geometry` with `clip`.
    template <class Visit>
    void ForEachPlaced(const oztImage::Geometry& geometry, const ImageClipFrame& clip, Visit&& visit);

    std::vector<Entry> entries_;
    ComPtr<ChildEventsSink> sink_;
};

} // namespace imagecore
