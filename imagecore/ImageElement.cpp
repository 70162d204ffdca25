#include "imagecore/ImageElement.h"

namespace imagecore {

ImageElement::ImageElement()
{
    CoCreateGuid(&id_);
}

ImageElement::~ImageElement() = default;

void ImageElement::RenderChildren(IDisplayList*, IRenderItem*, const ImageDrawContext&, const oztImage::Geometry&,
                                  const ImageClipFrame&, int)
{
}

void ImageElement::Changed()
{
    modified_ = true;
    FireChanged();
}

void ImageElement::FireChanged()
{
    IImage* self = Self();
    ImageEvents().Fire<IImageEvents>([self](IImageEvents* sink) { sink->OnChanged(self); });
}

void ImageElement::ChildChanged()
{
    // An element that is a sink of its own events, or of a child that is a
    // sink of it, hears its own OnChanged again: that one is not passed on.
    if (firing_)
        return;
    firing_ = true;
    FireChanged();
    firing_ = false;
}

void ImageElement::CopyCommon(const ImageElement& source)
{
    parentFrame_ = source.parentFrame_;
    childFrame_ = source.childFrame_;
    intProperty_ = source.intProperty_;
    tags_ = source.tags_;
    effects_.Replace(source.effects_.All());
}

} // namespace imagecore
