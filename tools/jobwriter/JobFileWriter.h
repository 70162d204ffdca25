// Writing a job file: a compound file with the stream "@Header", the page
// images in "@Images" and the bitmaps they ask for in "@Bitmaps", as the
// page-composition programs write them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "oztImage/Bitmap.h"
#include "oztImage/Image.h"
#include "platform/com/com_ptr.h"
#include "platform/storage/storage.h"

namespace jobwriter {

class ImageRuntime;

struct NamedPageImage {
    std::u16string name;
    ComPtr<IImage> image;
};

struct NamedBitmap {
    std::u16string id;
    ComPtr<IBitmap> bitmap;
};

// Each part left unset is left out of the file.
struct JobFileContent {
    std::optional<std::vector<BYTE>> header;
    std::optional<std::vector<NamedPageImage>> images;
    std::optional<std::vector<NamedBitmap>> bitmaps;
};

// Writes the file, replacing one of that name; nothing is left behind when
// a step fails. Page images need the runtime that made them.
HRESULT WriteJobFile(const std::u16string& path, const JobFileContent& content, const ImageRuntime* runtime);

// A new bitmap object of the runtime holding the image file's pixels.
HRESULT LoadBitmapObject(const std::u16string& path, ComPtr<IBitmap>& bitmap);
// The bitmap's persisted form as a new stream of the storage: what a page
// image's element is given when it asks for its bitmap by that name.
HRESULT SaveBitmapStream(IStorage* storage, const WCHAR* name, IBitmap* bitmap);

} // namespace jobwriter
