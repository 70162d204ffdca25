// The image runtime as the writer uses it: its library loaded and its
// classes made known to this process, so that every object is created by
// class id as the station creates them, with no registration written
// anywhere; and its page-image writer.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/storage.h"

namespace jobwriter {

class ImageRuntime {
public:
    // Loads the library and registers each of its classes that it serves
    // (oztImage/RuntimeClasses.h) with this process. The calling thread must
    // have initialised COM. Raises std::runtime_error when the library
    // cannot be loaded or serves none of them.
    explicit ImageRuntime(const std::string& libraryPath);
    // Revokes the classes and unloads the library: every object made from
    // it must be gone by then.
    ~ImageRuntime();
    ImageRuntime(const ImageRuntime&) = delete;
    ImageRuntime& operator=(const ImageRuntime&) = delete;

    // Saves the element tree of `image` as the page image `name` of an
    // "@Images" storage. E_NOTIMPL when the library has no page-image
    // writer.
    HRESULT SavePageImage(IStorage* images, const WCHAR* name, IUnknown* image) const;

private:
    using SaveFunction = HRESULT (*)(IStorage*, LPCOLESTR, IUnknown*);

    void* library_ = nullptr;
    std::vector<DWORD> cookies_;
    SaveFunction save_ = nullptr;
};

} // namespace jobwriter
