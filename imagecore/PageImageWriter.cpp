/*
 * Exports ImageCoreSavePageImage with C linkage and default visibility, so dlsym finds it by name.
 * It serialises the element tree into one object record in memory, creates or replaces the named
 * stream in the storage and writes the record into it. ComCall turns a failure into the returned
 * HRESULT.
 */
#include "imagecore/PageImageWriter.h"

#include "imagecore/ComCall.h"
#include "imagecore/ImageError.h"
#include "imagecore/ObjectRecord.h"
#include "imagecore/StreamIo.h"
#include "platform/com/com_ptr.h"

extern "C" __attribute__((visibility("default"))) HRESULT ImageCoreSavePageImage(IStorage* images, LPCOLESTR name,
                                                                                  IUnknown* image)
{
    if (!images || !name || !image)
        return E_POINTER;
    return imagecore::ComCall(u"ImageCore.ImageCollection", [&]() -> HRESULT {
        imagecore::RecordWriter out;
        // The record is built in full before the stream is created, so a failing Save creates no
        // stream.
        imagecore::WriteObjectRecord(out, image, false);
        ComPtr<IStream> stream;
        imagecore::Check(images->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream),
                         "the stream of a page image");
        imagecore::WriteAll(stream.Get(), out.Data());
        return S_OK;
    });
}
