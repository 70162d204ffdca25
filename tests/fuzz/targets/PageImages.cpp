// A page image's stream from a job's "@Images" storage: the record of its
// root element, each element made from its stored class id and loaded,
// then drawn, listed, cloned and saved as the station and the runtime do.
#include "FuzzEnvironment.h"
#include "imagecore/ElementFields.h"
#include "imagecore/ImageError.h"
#include "imagecore/ObjectRecord.h"
#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"

namespace fuzz {

void PageImages(Input input)
{
    EnsureEnvironment();
    ComPtr<IStream> stream;
    if (FAILED(CreateMemoryStreamOnBytes(input.data(), static_cast<ULONG>(input.size()), &stream)))
        Fail("cannot make a stream of the input");
    ComPtr<IImage> image;
    try {
        imagecore::RecordReader in(stream.Get());
        const ComPtr<IUnknown> root = imagecore::ReadObjectRecord(in);
        if (FAILED(root.QueryInterface(image)))
            return; // a record of an object that is no image: not a page
    } catch (const imagecore::ImageError&) {
        return; // refused, with the failure code the collection answers
    }
    UseImage(image.Get());
}

} // namespace fuzz
