/*
 * Exercises in-process COM activation against registry hives held in the fixture's sandbox.
 * CoCreateInstance loads the registered test server library and builds its class. Only contexts
 * that allow an in-process server succeed, and each kind of broken registration gives its own
 * code. A class the process registers with CoRegisterClassObject wins over the registry until it
 * is revoked. Further tests cover per-thread initialisation, unloading idle libraries, the
 * server's own register and unregister exports, and OleRun.
 */
#include <atomic>
#include <fstream>
#include <thread>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "com_fixture.h"
#include "platform/com/activation.h"
#include "platform/com/com_ptr.h"
#include "platform/com/ole_run.h"
#include "platform/com/progid.h"

namespace {

// A class object registered by the test itself.
class Thing : public com::Object<Thing, ITestWidget> {
public:
    // Thing is the process's own class. It starts with value_ 99, which tells its instances apart
    // from the library's class, read here as 0.
    STDMETHOD(SetValue)(LONG v) override
    {
        value_ = v;
        return S_OK;
    }
    STDMETHOD(GetValue)(LONG* v) override
    {
        *v = value_;
        return S_OK;
    }
    STDMETHOD(Fail)(LPCOLESTR) override { return E_FAIL; }

private:
    LONG value_ = 99;
};

// Adapts Thing's CreateInstance to the creator signature that com::ClassFactory::CreateFactory
// takes.
HRESULT CreateThing(REFIID riid, void** object) { return Thing::CreateInstance(riid, object); }

bool ServerIsLoaded()
{
    // With RTLD_NOLOAD, dlopen returns a handle only if the library is already mapped and never
    // loads it. The dlclose then gives back the extra reference that call took.
    void* handle = ::dlopen(TEST_COM_SERVER_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

} // namespace

using Activation = ComTest;

TEST_F(Activation, CreatesARegisteredClassFromItsLibrary)
{
    RegisterTestServer();
    ComPtr<ITestWidget> widget;
    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, ITestWidget::iid, widget.AsVoid()), S_OK);
    // Creating the object must have loaded the server library into this process.
    EXPECT_TRUE(ServerIsLoaded());
    ASSERT_EQ(widget->SetValue(5), S_OK);
    LONG value = 0;
    EXPECT_EQ(widget->GetValue(&value), S_OK);
    EXPECT_EQ(value, 5);

    // OleRun starts an object that can be run.
    ComQIPtr<IRunnableObject> runnable(widget);
    // The library's widget also implements IRunnableObject, starts out not running, and is running
    // after OleRun.
    ASSERT_TRUE(runnable);
    EXPECT_FALSE(runnable->IsRunning());
    EXPECT_EQ(OleRun(widget), S_OK);
    EXPECT_TRUE(runnable->IsRunning());

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_TestWidget, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.AsVoid()),
              S_OK);
    ComPtr<IUnknown> outer;
    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, outer.AsVoid()), S_OK);
    IUnknown* aggregate = nullptr;
    // Passing a non-null outer unknown asks for aggregation. The library's factory refuses, and
    // the out pointer must be left null.
    EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&aggregate)), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(aggregate, nullptr);
}

TEST_F(Activation, ContextsWithoutAnInProcessServerAreRefused)
{
    RegisterTestServer();
    const struct {
        DWORD context;
        HRESULT expected;
    } cases[] = {
        {CLSCTX_INPROC_SERVER, S_OK},
        {CLSCTX_INPROC_HANDLER, S_OK},
        {CLSCTX_SERVER, S_OK},
        {CLSCTX_ALL, S_OK},
        {CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
        {CLSCTX_REMOTE_SERVER, REGDB_E_CLASSNOTREG},
        {CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER, REGDB_E_CLASSNOTREG},
        {0, E_INVALIDARG},
    };
    // Contexts that include an in-process server or handler succeed. Only-local or only-remote
    // contexts find no registered server, and a zero context is an invalid argument.
    for (const auto& c : cases) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, c.context, IID_IUnknown, object.AsVoid()), c.expected)
            << c.context;
        // The out pointer is filled only on success.
        EXPECT_EQ(static_cast<bool>(object), c.expected == S_OK);
    }
}

TEST_F(Activation, BrokenRegistrationsGiveTheirCodes)
{
    GUID unknown;
    // A freshly generated class id is certain to have no registration.
    CoCreateGuid(&unknown);
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IUnknown, object.AsVoid()), REGDB_E_CLASSNOTREG);

    const std::string text = (sandbox_.Dir() / "not-a-library.so").string();
    // The file exists but is not a loadable library.
    std::ofstream(text) << "plain text";
    const struct {
        const char* what;
        std::string path;
        HRESULT expected;
    } cases[] = {
        {"missing file", (sandbox_.Dir() / "missing.so").string(), CO_E_DLLNOTFOUND},
        {"not a library", text, CO_E_ERRORINDLL},
        {"library without the export", TEST_COM_PLAIN_LIBRARY_PATH, CO_E_ERRORINDLL},
    };
    // Each case registers a fresh class id, so no case sees another's registration. A missing file
    // gives CO_E_DLLNOTFOUND, while a file that cannot be loaded or lacks the export gives
    // CO_E_ERRORINDLL.
    for (const auto& c : cases) {
        GUID clsid;
        CoCreateGuid(&clsid);
        RegisterServer(clsid, c.path);
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.AsVoid()), c.expected) << c.what;
    }

    // The server does not know a class id registered to it by mistake.
    GUID stranger;
    CoCreateGuid(&stranger);
    RegisterServer(stranger, TEST_COM_SERVER_PATH);
    // The library loads and exports its class-object entry point, but that entry point rejects the
    // unknown class id.
    EXPECT_EQ(CoCreateInstance(stranger, nullptr, CLSCTX_ALL, IID_IUnknown, object.AsVoid()), CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(Activation, ProcessClassTableComesBeforeTheRegistry)
{
    RegisterTestServer();
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(com::ClassFactory::CreateFactory(CreateThing, nullptr, IID_IClassFactory, factory.AsVoid()), S_OK);
    DWORD cookie = 0;
    // REGCLS_MULTIPLEUSE keeps the registration in place for every creation until
    // CoRevokeClassObject is called.
    ASSERT_EQ(CoRegisterClassObject(CLSID_TestWidget, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    EXPECT_NE(cookie, 0u);

    ComPtr<ITestWidget> widget;
    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, ITestWidget::iid, widget.AsVoid()), S_OK);
    LONG value = 0;
    widget->GetValue(&value);
    // The table entry is used even though the registry also names the library for this class id.
    EXPECT_EQ(value, 99); // the process's own class
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // A cookie can be revoked only once.
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);

    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, ITestWidget::iid, widget.AsVoid()), S_OK);
    widget->GetValue(&value);
    // With the table entry gone, creation falls back to the registry and the library's class.
    EXPECT_EQ(value, 0); // the registered library's class

    GUID once;
    CoCreateGuid(&once);
    ASSERT_EQ(CoRegisterClassObject(once, factory, CLSCTX_INPROC_SERVER, REGCLS_SINGLEUSE, &cookie), S_OK);
    // REGCLS_SINGLEUSE serves one creation. `once` has no registry entry, so the second attempt
    // finds nothing.
    EXPECT_EQ(CoCreateInstance(once, nullptr, CLSCTX_ALL, ITestWidget::iid, widget.AsVoid()), S_OK);
    EXPECT_EQ(CoCreateInstance(once, nullptr, CLSCTX_ALL, ITestWidget::iid, widget.AsVoid()), REGDB_E_CLASSNOTREG);
    // The cookie can still be revoked after its single use.
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

TEST_F(Activation, EachThreadInitialisesForItself)
{
    // The fixture's SetUp already initialised this thread, so this call only raises the count to
    // 2, and CoUninitialize brings it back to 1.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    RegisterTestServer();
    std::atomic<HRESULT> before{S_OK}, after{E_FAIL}, second{E_FAIL};
    std::thread other([&] {
        ComPtr<IUnknown> object;
        // The new thread has not initialised COM yet, so creation must fail there.
        before = CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IUnknown, object.AsVoid());
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // In this implementation, a second initialise on a multithreaded thread reports S_FALSE.
        second = CoInitialize(nullptr);
        after = CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IUnknown, object.AsVoid());
        object.Reset();
        CoUninitialize();
        // Two uninitialise calls balance the two successful initialise calls on this thread.
        CoUninitialize();
    });
    other.join();
    EXPECT_EQ(before.load(), CO_E_NOTINITIALIZED);
    EXPECT_EQ(second.load(), S_FALSE);
    EXPECT_EQ(after.load(), S_OK);
}

TEST_F(Activation, UnusedLibrariesAreUnloadedAndComeBack)
{
    RegisterTestServer();
    {
        ComPtr<IUnknown> object;
        ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IUnknown, object.AsVoid()), S_OK);
        // The object is still alive, so its library must stay loaded.
        CoFreeUnusedLibraries();
        EXPECT_TRUE(ServerIsLoaded());
    }
    // The scope has released the only object, so the library is now unused and gets unloaded.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(ServerIsLoaded());
    ComPtr<ITestWidget> widget;
    // The next creation loads the library again.
    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, ITestWidget::iid, widget.AsVoid()), S_OK);
    EXPECT_TRUE(ServerIsLoaded());
}

TEST_F(Activation, ServerRegistersAndUnregistersItself)
{
    // The library as an installer would call it.
    void* library = ::dlopen(TEST_COM_SERVER_PATH, RTLD_NOW);
    ASSERT_NE(library, nullptr);
    // Both exports have the signature that LPFNREGISTERSERVER describes.
    auto registerServer = reinterpret_cast<LPFNREGISTERSERVER>(::dlsym(library, "DllRegisterServer"));
    auto unregisterServer = reinterpret_cast<LPFNREGISTERSERVER>(::dlsym(library, "DllUnregisterServer"));
    ASSERT_TRUE(registerServer && unregisterServer);

    // The server writes its own class and ProgID keys into the sandboxed registry.
    ASSERT_EQ(registerServer(), S_OK);
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(kTestWidgetProgId, &clsid), S_OK);
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.AsVoid()), S_OK);
    // The object is released before unregistering, so nothing still depends on the registration.
    object.Reset();
    ASSERT_EQ(unregisterServer(), S_OK);
    // After unregistering, neither the ProgID nor the class id resolves any more.
    EXPECT_EQ(CLSIDFromProgID(kTestWidgetProgId, &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IUnknown, object.AsVoid()),
              REGDB_E_CLASSNOTREG);
    ::dlclose(library);
}

TEST_F(Activation, OleRunLeavesOtherObjectsAlone)
{
    ComPtr<ITestWidget> thing;
    ASSERT_EQ(Thing::CreateInstance(ITestWidget::iid, thing.AsVoid()), S_OK);
    // The object does not implement IRunnableObject, yet OleRun still returns S_OK. A null object
    // is an invalid argument.
    EXPECT_EQ(OleRun(thing), S_OK);
    EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
}
