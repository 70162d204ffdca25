/*
 * Runs an object that answers IRunnableObject, with no bind context; any other object counts as
 * running already.
 */
#include "platform/com/ole_run.h"

#include "platform/com/com_ptr.h"

HRESULT OleRun(IUnknown* object)
{
    if (!object)
        return E_INVALIDARG;
    ComPtr<IRunnableObject> runnable;
    if (FAILED(object->QueryInterface(IID_IRunnableObject, runnable.AsVoid())))
        return S_OK;
    return runnable->Run(nullptr);
}
