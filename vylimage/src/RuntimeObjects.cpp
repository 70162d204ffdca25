/*
 * Creates image-runtime objects by class id and raises COztOleException from "ImageRender" for any
 * failed HRESULT.
 */
#include "vylimage/src/RuntimeObjects.h"

#include "platform/com/activation.h"
#include "platform/com/ole_run.h"
#include "vylimage/src/OztException.h"

namespace vylimage {

void CheckRuntimeCall(HRESULT hr, int line)
{
    if (FAILED(hr))
        ThrowOleException(hr, "ImageRender", line);
}

ComPtr<IUnknown> CreateRuntimeUnknown(REFCLSID clsid)
{
    ComPtr<IUnknown> object;
    CheckRuntimeCall(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.AsVoid()), __LINE__);
    // The object is put into its running state before any interface is asked of it.
    CheckRuntimeCall(OleRun(object.Get()), __LINE__);
    return object;
}

} // namespace vylimage
