// A small in-process server: one class with a value that it persists,
// fires on change and reports errors about.
#include <string>

#include <dlfcn.h>

#include "platform/com/activation.h"
#include "platform/com/class_factory.h"
#include "platform/com/connection_point_impl.h"
#include "platform/com/error_info.h"
#include "platform/com/guid_text.h"
#include "platform/com/ole_run.h"
#include "platform/com/persist.h"
#include "platform/registry/reg_key.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/unicode.h"
#include "platform/com/test_server_interfaces.h"

namespace {

// The Widget is handed out through a class factory from DllGetClassObject, and each live Widget
// holds a lock on g_module from construction to destruction, so DllCanUnloadNow answers S_OK only
// once the module count is idle. SetValue stores the value, marks it dirty and fires
// OnValueChanged through events_, which the constructor registers with the connection point
// container. Save writes the value as four little-endian bytes and Load reads them back and clears
// the dirty flag. DllRegisterServer writes the class key with its InprocServer32 path and the
// ProgID mapping in both directions, and DllUnregisterServer deletes both trees.
com::ModuleCount g_module;

class Widget : public com::Object<Widget, ITestWidget, IPersistStream, IRunnableObject, ISupportErrorInfo,
                                  com::ConnectionPointContainer> {
public:
    Widget()
    {
        g_module.Lock();
        // Registering events_ makes the ITestEvents point reachable through the container
        // interface.
        AddConnectionPoint(&events_);
    }
    ~Widget() override { g_module.Unlock(); }

    STDMETHOD(SetValue)(LONG value) override
    {
        value_ = value;
        dirty_ = true;
        // The lambda captures the new value by copy and is applied to ITestEvents sinks by the
        // connection point.
        events_.Fire<ITestEvents>([value](ITestEvents* sink) { sink->OnValueChanged(value); });
        return S_OK;
    }
    STDMETHOD(GetValue)(LONG* value) override
    {
        if (!value)
            return E_POINTER;
        *value = value_;
        return S_OK;
    }
    STDMETHOD(Fail)(LPCOLESTR description) override
    {
        // Fail builds error info carrying the source, description and interface GUID, publishes it
        // with SetErrorInfo and releases its own references. It then returns kTestWidgetFailure so
        // the caller knows to fetch that info.
        ICreateErrorInfo* create = nullptr;
        if (FAILED(CreateErrorInfo(&create)))
            return E_OUTOFMEMORY;
        create->SetSource(const_cast<LPOLESTR>(kTestWidgetProgId));
        create->SetDescription(const_cast<LPOLESTR>(description));
        create->SetGUID(ITestWidget::iid);
        IErrorInfo* info = nullptr;
        create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
        SetErrorInfo(0, info);
        info->Release();
        create->Release();
        return kTestWidgetFailure;
    }

    STDMETHOD(GetClassID)(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_TestWidget;
        return S_OK;
    }
    STDMETHOD(IsDirty)() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHOD(Load)(IStream* stream) override
    {
        BYTE bytes[4];
        ULONG read = 0;
        if (!stream || FAILED(stream->Read(bytes, 4, &read)) || read != 4)
            return STG_E_READFAULT;
        // Bytes are reassembled least significant first. For example C0 1D FE FF gives 0xFFFE1DC0,
        // which is -123456 as a LONG.
        value_ = static_cast<LONG>(bytes[0] | (DWORD(bytes[1]) << 8) | (DWORD(bytes[2]) << 16) | (DWORD(bytes[3]) << 24));
        // The object now matches what was stored, so it is no longer dirty.
        dirty_ = false;
        return S_OK;
    }
    STDMETHOD(Save)(IStream* stream, BOOL clearDirty) override
    {
        // The value is converted to unsigned before shifting, so a negative value is split by its
        // bit pattern.
        const DWORD v = static_cast<DWORD>(value_);
        const BYTE bytes[4] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
        if (!stream || FAILED(stream->Write(bytes, 4, nullptr)))
            return STG_E_WRITEFAULT;
        // The dirty flag is cleared only when the caller asks, so a save with clearDirty FALSE
        // leaves IsDirty at S_OK.
        if (clearDirty)
            dirty_ = false;
        return S_OK;
    }
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) override
    {
        if (!size)
            return E_POINTER;
        // The saved form is always exactly four bytes.
        size->QuadPart = 4;
        return S_OK;
    }

    STDMETHOD(GetRunningClass)(CLSID* clsid) override { return GetClassID(clsid); }
    STDMETHOD(Run)(IBindCtx*) override
    {
        running_ = true;
        return S_OK;
    }
    STDMETHOD_(BOOL, IsRunning)() override { return running_; }
    // Running locks and containment are accepted without effect.
    STDMETHOD(LockRunning)(BOOL, BOOL) override { return S_OK; }
    STDMETHOD(SetContainedObject)(BOOL) override { return S_OK; }

    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override
    {
        // Only ITestWidget leaves error info, through Fail, so every other interface answers
        // S_FALSE.
        return riid == ITestWidget::iid ? S_OK : S_FALSE;
    }

private:
    // The connection point is built from the object's own IUnknown and this, and it is registered
    // only in the constructor body, after all members exist.
    com::ConnectionPoint events_{GetUnknown(), this, ITestEvents::iid};
    LONG value_ = 0;
    bool dirty_ = false;
    bool running_ = false;
};

HRESULT CreateWidget(REFIID riid, void** object) { return Widget::CreateInstance(riid, object); }

// Finds the file of the shared object that contains CreateWidget, so the registry points at this
// module. It returns an empty string if dladdr cannot tell.
std::u16string ModulePath()
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&CreateWidget), &info) || !info.dli_fname)
        return {};
    return Utf8ToWide(info.dli_fname);
}

// A null value name writes the key's default value.
LONG SetDefault(CRegKey& key, const std::u16string& text) { return key.SetStringValue(nullptr, text.c_str()); }

} // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_TestWidget)
        return CLASS_E_CLASSNOTAVAILABLE;
    return com::ClassFactory::CreateFactory(CreateWidget, &g_module, riid, object);
}

STDAPI DllCanUnloadNow() { return g_module.IsIdle() ? S_OK : S_FALSE; }

STDAPI DllRegisterServer()
{
    const std::u16string clsid = com::GuidToString(CLSID_TestWidget);
    CRegKey key, server, progIdKey, progIdClsid, classProgId;
    // Writes HKCR\CLSID\{id} = ProgID, with InprocServer32 = module path and ThreadingModel
    // Apartment, ProgID = ProgID, then HKCR\ProgID = ProgID with CLSID = id text. The && chain
    // stops at the first failing step, leaves the keys written so far in place, and reports
    // SELFREG_E_CLASS.
    const bool ok = key.Create(HKEY_CLASSES_ROOT, (u"CLSID\\" + clsid).c_str()) == ERROR_SUCCESS &&
                    SetDefault(key, kTestWidgetProgId) == ERROR_SUCCESS &&
                    server.Create(key, u"InprocServer32") == ERROR_SUCCESS &&
                    SetDefault(server, ModulePath()) == ERROR_SUCCESS &&
                    server.SetStringValue(u"ThreadingModel", u"Apartment") == ERROR_SUCCESS &&
                    classProgId.Create(key, u"ProgID") == ERROR_SUCCESS &&
                    SetDefault(classProgId, kTestWidgetProgId) == ERROR_SUCCESS &&
                    progIdKey.Create(HKEY_CLASSES_ROOT, kTestWidgetProgId) == ERROR_SUCCESS &&
                    SetDefault(progIdKey, kTestWidgetProgId) == ERROR_SUCCESS &&
                    progIdClsid.Create(progIdKey, u"CLSID") == ERROR_SUCCESS && SetDefault(progIdClsid, clsid) == ERROR_SUCCESS;
    return ok ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer()
{
    const std::u16string clsid = u"CLSID\\" + com::GuidToString(CLSID_TestWidget);
    // Deletion results are ignored, so unregistering reports S_OK even when the keys are already
    // gone.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, clsid.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kTestWidgetProgId);
    return S_OK;
}
