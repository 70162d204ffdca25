// Writing page images into a job file, for the writers of job files (tools
// and tests): the form ImageCollection reads (see README.md).
//
// The function is exported by the runtime's library. A tool linked with
// the library calls it directly; code that loads the library as the
// station does finds it with dlsym by the name below.
#pragma once

#include "platform/storage/storage.h"

#define IMAGECORE_SAVE_PAGE_IMAGE_NAME "ImageCoreSavePageImage"

// Saves the element tree of `image` (any element that answers
// IImagePersistStream, the runtime's or another server's) as the page
// image `name` of the "@Images" storage `images`: a new stream of that
// name, replacing one that is there. E_POINTER for a null argument;
// otherwise the first failure of the storage or of an element's Save.
extern "C" HRESULT ImageCoreSavePageImage(IStorage* images, LPCOLESTR name, IUnknown* image);

using ImageCoreSavePageImageFunction = HRESULT (*)(IStorage* images, LPCOLESTR name, IUnknown* image);
