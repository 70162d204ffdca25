// The image runtime as the writer uses it: its library (and, when given,
// the image library's) loaded and their classes made known to this
// process, so that every object is created by class id as the station
// creates them, with no registration written anywhere; and the runtime's
// page-image writer.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/storage.h"

namespace jobwriter {

class ImageRuntime {
public:
    // Loads the runtime's library and registers each of its classes that it
    // serves (oztImage/RuntimeClasses.h) with this process; the same for the
    // image library's nine classes that it builds, when its path is given.
    // The calling thread must have initialised COM. Raises
    // std::runtime_error when a library cannot be loaded or the runtime
    // serves none of its classes.
    explicit ImageRuntime(const std::string& runtimePath, const std::string& imageLibraryPath = {});
    // Revokes the classes and unloads the libraries: every object made from
    // them must be gone by then.
    ~ImageRuntime();
    ImageRuntime(const ImageRuntime&) = delete;
    ImageRuntime& operator=(const ImageRuntime&) = delete;

    // Saves the element tree of `image` as the page image `name` of an
    // "@Images" storage. E_NOTIMPL when the library has no page-image
    // writer.
    HRESULT SavePageImage(IStorage* images, const WCHAR* name, IUnknown* image) const;

private:
    using SaveFunction = HRESULT (*)(IStorage*, LPCOLESTR, IUnknown*);

    void Release();
    // Loads a library and registers the classes it serves among `classes`;
    // when `required`, serving none is an error.
    void* LoadServer(const std::string& path, const std::vector<CLSID>& classes, bool required);

    std::vector<void*> libraries_;
    std::vector<DWORD> cookies_;
    SaveFunction save_ = nullptr;
};

} // namespace jobwriter
