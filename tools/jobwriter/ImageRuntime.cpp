/*
 * Loads the image runtime's shared library, and the image library when a path is given, with
 * dlopen. It takes each library's DllGetClassObject and registers the factories it hands out with
 * CoRegisterClassObject, so that objects of those classes can be created in this process. Each
 * library handle and registration cookie is recorded as soon as it exists, so Release can revoke
 * and unload whatever a constructor that threw had already set up; the destructor calls Release
 * the same way. The runtime's page-image export is looked up once, and SavePageImage forwards to
 * it.
 */
#include "tools/jobwriter/ImageRuntime.h"

#include <dlfcn.h>

#include <stdexcept>

#include "oztImage/RuntimeClasses.h"
#include "platform/com/activation.h"
#include "platform/com/com_ptr.h"
#include "vylimage/src/ImageClassIds.h"

namespace jobwriter {
namespace {

// The exported page-image writer of the runtime's library.
constexpr const char* kSavePageImageExport = "ImageCoreSavePageImage";

// The runtime library must register at least one of these, or the constructor throws.
const std::vector<CLSID> kRuntimeClasses = {
    oztImage::CLSID_ImageCollection, oztImage::CLSID_DisplayList, oztImage::CLSID_RenderItem,
    oztImage::CLSID_BitmapImage,     oztImage::CLSID_LayoutImage, oztImage::CLSID_LensImage,
    oztImage::CLSID_BitmapObject,    oztImage::CLSID_BitmapFile,  oztImage::CLSID_LutObject,
};

// Class ids of the image library's name table, in table order; serving none of them is not an
// error.
std::vector<CLSID> ImageLibraryClasses()
{
    std::vector<CLSID> classes;
    for (const vylimage::ImageClassName& name : vylimage::kImageClassNames)
        classes.push_back(*name.clsid);
    return classes;
}

} // namespace

void* ImageRuntime::LoadServer(const std::string& path, const std::vector<CLSID>& classes, bool required)
{
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw std::runtime_error("cannot load " + path + ": " + ::dlerror());
    // Recorded before any class is registered, so Release unloads it even when a later step
    // throws.
    libraries_.push_back(library);
    auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(::dlsym(library, "DllGetClassObject"));
    // Cookies from an earlier load sit in front, so comparing against this count tells whether
    // this library registered anything. A library without DllGetClassObject registers nothing,
    // which fails only when `required`.
    const size_t before = cookies_.size();
    for (size_t i = 0; getClassObject && i < classes.size(); ++i) {
        ComPtr<IUnknown> factory;
        // A class the library will not hand out is skipped, not an error.
        if (FAILED(getClassObject(classes[i], IID_IUnknown, factory.AsVoid())) || !factory)
            continue;
        DWORD cookie = 0;
        if (SUCCEEDED(CoRegisterClassObject(classes[i], factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                            &cookie)))
            cookies_.push_back(cookie);
    }
    if (required && cookies_.size() == before)
        throw std::runtime_error(path + " serves none of its classes here");
    return library;
}

ImageRuntime::ImageRuntime(const std::string& runtimePath, const std::string& imageLibraryPath)
{
    try {
        void* runtime = LoadServer(runtimePath, kRuntimeClasses, true);
        // May stay null; SavePageImage then answers E_NOTIMPL instead of failing here.
        save_ = reinterpret_cast<SaveFunction>(::dlsym(runtime, kSavePageImageExport));
        if (!imageLibraryPath.empty())
            LoadServer(imageLibraryPath, ImageLibraryClasses(), false);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so whatever was already
        // loaded is released here before rethrowing.
        Release();
        throw;
    }
}

ImageRuntime::~ImageRuntime()
{
    Release();
}

void ImageRuntime::Release()
{
    // Factories are revoked before their libraries are unloaded, since the factory code lives in
    // those libraries.
    for (DWORD cookie : cookies_)
        CoRevokeClassObject(cookie);
    cookies_.clear();
    for (void* library : libraries_)
        ::dlclose(library);
    libraries_.clear();
}

HRESULT ImageRuntime::SavePageImage(IStorage* images, const WCHAR* name, IUnknown* image) const
{
    return save_ ? save_(images, name, image) : E_NOTIMPL;
}

} // namespace jobwriter
