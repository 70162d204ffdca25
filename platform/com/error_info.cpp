/*
 * Keeps one slot of error information per thread for COM callers. Failing code gets an ErrorInfo
 * from CreateErrorInfo, fills it through ICreateErrorInfo and stores it with SetErrorInfo. The
 * caller later takes it back with GetErrorInfo and reads it through IErrorInfo. One object answers
 * both interfaces, so the setters and getters share the same fields, and one mutex guards them.
 */
#include "platform/com/error_info.h"

#include <mutex>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/object.h"
#include "platform/win32/unicode.h"

namespace {

class ErrorInfo : public com::Object<ErrorInfo, ICreateErrorInfo, IErrorInfo> {
public:
    STDMETHOD(GetGUID)(GUID* guid) override
    {
        if (!guid)
            return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *guid = guid_;
        return S_OK;
    }
    STDMETHOD(GetSource)(BSTR* source) override { return Get(source_, source); }
    STDMETHOD(GetDescription)(BSTR* description) override { return Get(description_, description); }
    STDMETHOD(GetHelpFile)(BSTR* helpFile) override { return Get(helpFile_, helpFile); }
    STDMETHOD(GetHelpContext)(DWORD* helpContext) override
    {
        if (!helpContext)
            return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *helpContext = helpContext_;
        return S_OK;
    }

    STDMETHOD(SetGUID)(REFGUID guid) override
    {
        std::lock_guard lock(mutex_);
        guid_ = guid;
        return S_OK;
    }
    STDMETHOD(SetSource)(LPOLESTR source) override { return Set(source_, source); }
    STDMETHOD(SetDescription)(LPOLESTR description) override { return Set(description_, description); }
    STDMETHOD(SetHelpFile)(LPOLESTR helpFile) override { return Set(helpFile_, helpFile); }
    STDMETHOD(SetHelpContext)(DWORD helpContext) override
    {
        std::lock_guard lock(mutex_);
        helpContext_ = helpContext;
        return S_OK;
    }

private:
    // Each call makes a fresh BSTR copy of the field, which the caller must free. A null result
    // from the allocator is reported as E_OUTOFMEMORY.
    HRESULT Get(const std::u16string& field, BSTR* out)
    {
        if (!out)
            return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *out = SysAllocStringLen(field.data(), static_cast<UINT>(field.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    // A null text stores the empty string. The string assignment can throw when memory runs out,
    // and that is turned into E_OUTOFMEMORY so that no exception leaves the COM method.
    HRESULT Set(std::u16string& field, LPOLESTR text)
    {
        try {
            std::lock_guard lock(mutex_);
            field = text ? text : u"";
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

    std::mutex mutex_;
    GUID guid_{};
    std::u16string source_, description_, helpFile_;
    DWORD helpContext_ = 0;
};

// Released when the thread ends.
thread_local ComPtr<IErrorInfo> t_errorInfo;

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** info)
{
    if (!info)
        return E_INVALIDARG;
    return ErrorInfo::CreateInstance(ICreateErrorInfo::iid, reinterpret_cast<void**>(info));
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info)
{
    if (reserved != 0)
        return E_INVALIDARG;
    t_errorInfo = info;
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info)
{
    if (reserved != 0 || !info)
        return E_INVALIDARG;
    *info = t_errorInfo.Detach();
    // Detach leaves the slot empty, so a second call without a new SetErrorInfo answers S_FALSE
    // with null.
    return *info ? S_OK : S_FALSE;
}
