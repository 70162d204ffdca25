#include "tools/jobwriter/ImageRuntime.h"

#include <dlfcn.h>

#include <stdexcept>

#include "oztImage/RuntimeClasses.h"
#include "platform/com/activation.h"
#include "platform/com/com_ptr.h"

namespace jobwriter {
namespace {

// The exported page-image writer of the runtime's library.
constexpr const char* kSavePageImageExport = "ImageCoreSavePageImage";

const CLSID* const kRuntimeClasses[] = {
    &oztImage::CLSID_ImageCollection, &oztImage::CLSID_DisplayList, &oztImage::CLSID_RenderItem,
    &oztImage::CLSID_BitmapImage,     &oztImage::CLSID_LayoutImage, &oztImage::CLSID_LensImage,
    &oztImage::CLSID_BitmapObject,    &oztImage::CLSID_BitmapFile,  &oztImage::CLSID_LutObject,
};

} // namespace

ImageRuntime::ImageRuntime(const std::string& libraryPath)
{
    library_ = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        throw std::runtime_error("cannot load the image runtime " + libraryPath + ": " + ::dlerror());
    auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(::dlsym(library_, "DllGetClassObject"));
    save_ = reinterpret_cast<SaveFunction>(::dlsym(library_, kSavePageImageExport));
    if (getClassObject) {
        for (const CLSID* clsid : kRuntimeClasses) {
            ComPtr<IUnknown> factory;
            if (FAILED(getClassObject(*clsid, IID_IUnknown, factory.AsVoid())) || !factory)
                continue;
            DWORD cookie = 0;
            if (SUCCEEDED(CoRegisterClassObject(*clsid, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                                &cookie)))
                cookies_.push_back(cookie);
        }
    }
    if (cookies_.empty()) {
        ::dlclose(library_);
        throw std::runtime_error("the image runtime " + libraryPath + " serves none of its classes here");
    }
}

ImageRuntime::~ImageRuntime()
{
    for (DWORD cookie : cookies_)
        CoRevokeClassObject(cookie);
    ::dlclose(library_);
}

HRESULT ImageRuntime::SavePageImage(IStorage* images, const WCHAR* name, IUnknown* image) const
{
    return save_ ? save_(images, name, image) : E_NOTIMPL;
}

} // namespace jobwriter
