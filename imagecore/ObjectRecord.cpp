/*
 * Writes and reads object records. WriteObjectRecord saves an object into a memory stream, through
 * IImagePersistStream or else IPersistStream, then appends its class id, a 32-bit byte count and
 * the bytes. ReadObjectRecord reads the same three fields and refuses a length above 1 GiB. It
 * then copies exactly that many bytes into a memory stream, creates the object by class id and
 * loads it from that stream. A thread-local depth counter, raised by a guard around each read,
 * bounds how deeply records read from inside other objects' Load may nest.
 */
#include "imagecore/ObjectRecord.h"

#include "imagecore/ImageError.h"
#include "imagecore/ImageErrors.h"
#include "imagecore/StreamIo.h"
#include "oztImage/ImagePersistStream.h"
#include "platform/com/activation.h"
#include "platform/com/memory_stream.h"
#include "platform/com/ole_run.h"
#include "platform/com/persist.h"

namespace imagecore {

namespace {

// The largest stored object: an embedded bitmap of the largest size the
// runtime makes, with room for its file format.
constexpr std::uint64_t kMaxRecordBytes = std::uint64_t{1} << 30;

// Every class context, so an object from a local or remote server is created as well as an
// in-process one.
constexpr DWORD kAllContexts = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER |
                               CLSCTX_REMOTE_SERVER;

// Counts the ReadObjectRecord calls in progress on this thread; a record read from inside an
// object's Load raises it again.
thread_local int recordDepth = 0;

class DepthGuard {
public:
    DepthGuard()
    {
        // The check comes before the increment, so a refused read leaves the count unchanged; the
        // destructor never runs for a throwing constructor. With kMaxRecordDepth at 32, 32 nested
        // reads succeed and the 33rd throws.
        if (recordDepth >= kMaxRecordDepth)
            throw ImageError(kBadImageData, "objects nested deeper than any stored");
        ++recordDepth;
    }
    ~DepthGuard() { --recordDepth; }
    // Not copyable: a copy would decrement the count a second time when destroyed.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// The persisted form of an object, by whichever of the two interfaces it
// answers (they share their slots).
void SaveObject(IUnknown* object, IStream* stream, BOOL clearDirty, CLSID& clsid)
{
    // IImagePersistStream is tried first, so an object answering both is saved through it.
    ComQIPtr<IImagePersistStream> image(object);
    if (image) {
        Check(image->GetClassID(&clsid), "asking an element for its class");
        Check(image->Save(stream, clearDirty), "saving an element");
        return;
    }
    ComQIPtr<IPersistStream> persist(object);
    if (!persist)
        throw ImageError(E_NOINTERFACE, "an object that cannot be saved in a stream");
    Check(persist->GetClassID(&clsid), "asking an object for its class");
    Check(persist->Save(stream, clearDirty), "saving an object");
}

void LoadObject(IUnknown* object, IStream* stream)
{
    ComQIPtr<IImagePersistStream> image(object);
    if (image) {
        Check(image->Load(stream), "loading an element");
        return;
    }
    ComQIPtr<IPersistStream> persist(object);
    if (!persist)
        throw ImageError(E_NOINTERFACE, "an object that cannot be loaded from a stream");
    Check(persist->Load(stream), "loading an object");
}

} // namespace

ComPtr<IUnknown> CreateByClassId(REFCLSID clsid)
{
    ComPtr<IUnknown> object;
    Check(CoCreateInstance(clsid, nullptr, kAllContexts, IID_IUnknown, object.AsVoid()), "creating an object");
    Check(OleRun(object.Get()), "running an object");
    return object;
}

void WriteObjectRecord(RecordWriter& out, IUnknown* object, bool clearDirty)
{
    if (!object)
        throw ImageError(E_POINTER, "no object to save");
    ComPtr<IStream> stream;
    Check(CreateMemoryStream(&stream), "a stream for an object");
    CLSID clsid{};
    SaveObject(object, stream.Get(), clearDirty ? TRUE : FALSE, clsid);
    // A stream that is not a com::MemoryStream exposes no bytes here and is refused in the same
    // way as one above kMaxRecordBytes. The limit also keeps the size within the 32-bit length
    // field.
    const com::MemoryStream* bytes = AsMemoryStream(stream.Get());
    if (!bytes || bytes->Size() > kMaxRecordBytes)
        throw ImageError(kImageTooLarge, "an object too large to be stored");
    // Field order is class id, length, bytes; ReadObjectRecord reads them in the same order.
    out.Guid(clsid);
    out.Dword(static_cast<DWORD>(bytes->Size()));
    out.Bytes(std::span<const BYTE>(bytes->Data(), static_cast<std::size_t>(bytes->Size())));
}

ComPtr<IUnknown> ReadObjectRecord(RecordReader& in)
{
    // Declared first, so the depth stays raised through the object's Load, where nested records
    // are read.
    DepthGuard depth;
    const CLSID clsid = in.Guid();
    const std::uint64_t length = in.Dword();
    // A DWORD length can reach about 4 GiB; anything above the write limit is treated as damage
    // before any memory is allocated.
    if (length > kMaxRecordBytes)
        throw ImageError(kBadImageData, "an object longer than any stored");
    // The payload is copied out of the outer stream, so the object's Load sees only its own
    // record's bytes.
    const std::vector<BYTE> bytes = ReadPayload(in.Stream(), length, kMaxRecordBytes);
    ComPtr<IStream> stream;
    Check(CreateMemoryStreamOnBytes(bytes.data(), static_cast<ULONG>(bytes.size()), &stream),
          "a stream for an object");
    // The object is created only after its bytes are fully read; if creation or Load fails, the
    // call throws and no object is answered.
    ComPtr<IUnknown> object = CreateByClassId(clsid);
    LoadObject(object.Get(), stream.Get());
    return object;
}

} // namespace imagecore
