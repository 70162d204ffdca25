// Objects stored inside other objects' streams, and page images stored as
// streams of their own: a record of the object's class id, the length of
// its persisted form and that form. Loading creates the object from its
// class id through activation (so elements of any in-process server load
// the same way) and loads it from exactly those bytes.
#pragma once

#include "imagecore/ElementFields.h"
#include "platform/com/com_ptr.h"

namespace imagecore {

// How deep records may nest (a layout holding a lens holding a layout
// ...). Streams are outside input: a deeper one is refused as damaged
// rather than followed until the stack runs out.
inline constexpr int kMaxRecordDepth = 32;

// Appends the record of an object that answers IImagePersistStream or
// IPersistStream, clearing its modified flag when asked. Throws ImageError
// with the object's failure.
void WriteObjectRecord(RecordWriter& out, IUnknown* object, bool clearDirty);

// Reads a record and answers the loaded object. Failures: the activation's
// (REGDB_E_CLASSNOTREG for an unknown class id), E_NOINTERFACE for an
// object that cannot be loaded from a stream, the object's own Load
// failure, and kBadImageData for a record that is cut short or nested
// too deep.
ComPtr<IUnknown> ReadObjectRecord(RecordReader& in);

// Creates an object of the runtime or of any registered in-process server
// as the station does: every class context, OleRun, then IUnknown.
ComPtr<IUnknown> CreateByClassId(REFCLSID clsid);

} // namespace imagecore
