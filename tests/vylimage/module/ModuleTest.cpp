// The module's four exports, the registry entries of its nine classes,
// their removal (a foreign subkey included), the registrar program, and
// the module unloading when nothing of it is in use.
#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "oztImage/ImagePersistStream.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/com_ptr.h"
#include "platform/com/guid_text.h"
#include "platform/com/progid.h"
#include "platform/registry/reg_key.h"
#include "platform/registry/registry.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/hresult.h"
#include "platform/win32/unicode.h"
#include "support/registry_sandbox.h"
#include "vylimage/src/ImageClassIds.h"

namespace {

// RTLD_NOLOAD makes dlopen hand back a handle only when the library is already mapped, and it
// never loads it. The dlclose gives back the reference that the successful probe took, so this
// check never keeps the module loaded by itself.
bool ModuleIsLoaded(const std::string& path)
{
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// The registry path of a class under HKEY_CLASSES_ROOT is "CLSID\" followed by the GUID's text as
// com::GuidToString writes it.
std::u16string ClassKey(const CLSID& clsid)
{
    return u"CLSID\\" + com::GuidToString(clsid);
}

// A key that cannot be opened gives the marker "<absent>", so a missing key never compares equal
// to an expected text, not even an empty default. A key that opens but has no default value gives
// an empty string.
std::u16string DefaultValue(const std::u16string& path)
{
    CRegKey key;
    if (key.Open(HKEY_CLASSES_ROOT, path.c_str(), KEY_READ) != ERROR_SUCCESS)
        return u"<absent>";
    std::u16string value;
    key.QueryStringValue(nullptr, value);
    return value;
}

bool KeyExists(const std::u16string& path)
{
    CRegKey key;
    return key.Open(HKEY_CLASSES_ROOT, path.c_str(), KEY_READ) == ERROR_SUCCESS;
}

// Each test runs inside a COM apartment it opens itself, with a RegistrySandbox held for the
// test's whole lifetime.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test needs S_OK and not S_FALSE, so the apartment is new for each test; TearDown's
        // CoUninitialize balances this call.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // The resolved absolute path is what the registration test expects in InprocServer32, and
        // it is also what ModuleIsLoaded looks for.
        ASSERT_NE(::realpath(VYLIMAGE_LIBRARY_PATH, real_), nullptr);
    }
    void TearDown() override { CoUninitialize(); }

    // Calls an export of the library at `path`, loaded for the call only.
    static HRESULT CallExport(const std::string& path, const char* name)
    {
        // RTLD_LOCAL keeps the library's symbols out of the global namespace. A failed load is
        // reported with dlerror's text and turns into E_FAIL.
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library, nullptr) << ::dlerror();
        if (!library)
            return E_FAIL;
        // DllRegisterServer and DllUnregisterServer both take no arguments and return an HRESULT,
        // so one cast to LPFNREGISTERSERVER serves both. A missing symbol turns into E_NOTIMPL.
        auto call = reinterpret_cast<LPFNREGISTERSERVER>(::dlsym(library, name));
        const HRESULT hr = call ? call() : E_NOTIMPL;
        ::dlclose(library);
        return hr;
    }

    // Holds the resolved path that SetUp fills in; it starts zeroed.
    char real_[PATH_MAX] = {};
    RegistrySandbox sandbox_;
};

TEST_F(ModuleTest, TheModuleShowsOnlyItsFourExports)
{
    void* library = ::dlopen(VYLIMAGE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    // All four exports must resolve by name.
    for (const char* name : {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer"})
        EXPECT_NE(::dlsym(library, name), nullptr) << name;
    // Nothing of the library's inside is visible.
    EXPECT_EQ(::dlsym(library, "_ZN8vylimage13ImageClassesEv"), nullptr);
    EXPECT_EQ(::dlsym(library, "_ZN8vylimage13ModuleObjectsEv"), nullptr);

    auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(::dlsym(library, "DllGetClassObject"));
    auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(::dlsym(library, "DllCanUnloadNow"));
    ComPtr<IClassFactory> factory;
    // A class identifier that none of the module's classes uses.
    const CLSID foreign{0x1234ABCD, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(getClassObject(foreign, IID_IClassFactory, factory.AsVoid()), CLASS_E_CLASSNOTAVAILABLE);
    // The module answers E_POINTER here even though the class is also unknown, so the out-pointer
    // is checked before the class is looked up.
    EXPECT_EQ(getClassObject(foreign, IID_IClassFactory, nullptr), E_POINTER);
    // No factory was handed out, so nothing of the module is in use and it reports that it can
    // unload.
    EXPECT_EQ(canUnload(), S_OK);
    ::dlclose(library);
}

// Both calls must succeed and leave the same entries, so running registration over existing keys
// rewrites them without failing.
TEST_F(ModuleTest, RegistrationWritesTheNineClassesTwiceAlike)
{
    ASSERT_EQ(CallExport(VYLIMAGE_LIBRARY_PATH, "DllRegisterServer"), S_OK);
    ASSERT_EQ(CallExport(VYLIMAGE_LIBRARY_PATH, "DllRegisterServer"), S_OK);
    // Each class must round-trip: its CLSID key and ProgID subkey name the ProgID, the ProgID key
    // names itself and points back to the GUID text, and InprocServer32 holds the library's
    // resolved path.
    for (const vylimage::ImageClassName& c : vylimage::kImageClassNames) {
        const std::u16string key = ClassKey(*c.clsid);
        EXPECT_EQ(DefaultValue(key), c.progId);
        // The registry holds UTF-16, while realpath filled a char buffer, so the value is
        // converted before the two are compared.
        EXPECT_EQ(WideToUtf8(DefaultValue(key + u"\\InprocServer32")), real_);
        EXPECT_EQ(DefaultValue(key + u"\\ProgID"), c.progId);
        EXPECT_EQ(DefaultValue(c.progId), c.progId);
        EXPECT_EQ(DefaultValue(std::u16string(c.progId) + u"\\CLSID"), com::GuidToString(*c.clsid));
        CRegKey server;
        ASSERT_EQ(server.Open(HKEY_CLASSES_ROOT, (key + u"\\InprocServer32").c_str(), KEY_READ), ERROR_SUCCESS);
        std::u16string model;
        ASSERT_EQ(server.QueryStringValue(u"ThreadingModel", model), ERROR_SUCCESS);
        EXPECT_EQ(model, u"Apartment");
        EXPECT_FALSE(KeyExists(key + u"\\TypeLib"));
        CLSID found{};
        // CLSIDFromProgID resolves through the entries that were just written, which checks the
        // ProgID-to-CLSID direction through COM itself.
        ASSERT_EQ(CLSIDFromProgID(c.progId, &found), S_OK);
        EXPECT_EQ(found, *c.clsid);
    }
}

// Grid gets a Control subkey and Fill gets an Implemented Categories subkey, neither written by
// registration. Afterwards only Grid keeps its CLSID key, its ProgID subkey and its ProgID key,
// and even Grid loses InprocServer32. Fill loses everything, so the extra subkey it holds does not
// keep its keys, while Grid's does.
TEST_F(ModuleTest, UnregistrationKeepsTheKeysOfAClassThatHoldsAForeignSubkey)
{
    ASSERT_EQ(CallExport(VYLIMAGE_LIBRARY_PATH, "DllRegisterServer"), S_OK);
    const std::u16string grid = ClassKey(vylimage::CLSID_GridImage);
    CRegKey control;
    ASSERT_EQ(control.Create(HKEY_CLASSES_ROOT, (grid + u"\\Control").c_str()), ERROR_SUCCESS);
    // The handle is closed before unregistration tries to delete the keys around it.
    control.Close();
    CRegKey categories;
    ASSERT_EQ(categories.Create(HKEY_CLASSES_ROOT, (ClassKey(vylimage::CLSID_FillImage) + u"\\Implemented Categories").c_str()),
              ERROR_SUCCESS);
    categories.Close();

    ASSERT_EQ(CallExport(VYLIMAGE_LIBRARY_PATH, "DllUnregisterServer"), S_OK);
    EXPECT_FALSE(KeyExists(grid + u"\\InprocServer32"));
    EXPECT_TRUE(KeyExists(grid + u"\\Control"));
    EXPECT_TRUE(KeyExists(grid + u"\\ProgID"));
    EXPECT_TRUE(KeyExists(vylimage::kGridProgId));
    for (const vylimage::ImageClassName& c : vylimage::kImageClassNames) {
        if (*c.clsid == vylimage::CLSID_GridImage)
            continue;
        EXPECT_FALSE(KeyExists(ClassKey(*c.clsid))) << WideToUtf8(c.progId);
        EXPECT_FALSE(KeyExists(c.progId)) << WideToUtf8(c.progId);
    }
    // Unregistering what is gone is no error.
    EXPECT_EQ(CallExport(VYLIMAGE_LIBRARY_PATH, "DllUnregisterServer"), S_OK);
}

// The copy sits under a folder path longer than 259 characters, and registering it must fail as a
// whole.
TEST_F(ModuleTest, AModulePathTooLongForTheRegistryFailsTheRegistration)
{
    // A folder whose path passes 259 characters.
    std::filesystem::path folder = sandbox_.Dir().path();
    // Segments of 40 characters, plus a separator each, are added until the path reaches 280. For
    // example, a 100-character sandbox folder grows to 141, 182, 223, 264 and then 305.
    while (folder.string().size() < 280)
        folder /= std::string(40, 'd');
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "libvylimage.so";
    std::filesystem::copy_file(VYLIMAGE_LIBRARY_PATH, copy);
    // The failure is SELFREG_E_CLASS, and the loop below shows that no class's CLSID key was left
    // behind.
    EXPECT_EQ(CallExport(copy.string(), "DllRegisterServer"), SELFREG_E_CLASS);
    for (const vylimage::ImageClassName& c : vylimage::kImageClassNames)
        EXPECT_FALSE(KeyExists(ClassKey(*c.clsid))) << WideToUtf8(c.progId);
}

TEST_F(ModuleTest, TheModuleUnloadsWhenNothingOfItIsInUse)
{
    ASSERT_EQ(CallExport(VYLIMAGE_LIBRARY_PATH, "DllRegisterServer"), S_OK);
    // CallExport closed its own handle, so after registration the module must not be mapped.
    ASSERT_FALSE(ModuleIsLoaded(real_));
    ComPtr<IUnknown> object;
    // Creating the object loads the library through the InprocServer32 path that registration
    // wrote.
    ASSERT_EQ(CoCreateInstance(vylimage::CLSID_SpacerImage, nullptr, CLSCTX_ALL, IID_IUnknown, object.AsVoid()), S_OK);
    EXPECT_TRUE(ModuleIsLoaded(real_));
    // A live object keeps it loaded.
    CoFreeUnusedLibraries();
    EXPECT_TRUE(ModuleIsLoaded(real_));
    // Releasing the last object lets the next CoFreeUnusedLibraries unmap the module.
    object.Reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(ModuleIsLoaded(real_));
}

TEST_F(ModuleTest, EachBuiltKindIsCreatedThroughItsRegistrationByProgId)
{
    ASSERT_EQ(CallExport(VYLIMAGE_LIBRARY_PATH, "DllRegisterServer"), S_OK);
    // Seven of the registered classes are listed. Each is looked up by ProgID, created, and must
    // report its own CLSID through IImagePersistStream::GetClassID.
    const vylimage::ImageClassName built[] = {
        {&vylimage::CLSID_CompositeBlocksAreaImage, vylimage::kCompositeBlocksAreaProgId},
        {&vylimage::CLSID_CompositeFeaturedImage, vylimage::kCompositeFeaturedProgId},
        {&vylimage::CLSID_CompositeMainBlockImage, vylimage::kCompositeMainBlockProgId},
        {&vylimage::CLSID_CompositeUnfeaturedImage, vylimage::kCompositeUnfeaturedProgId},
        {&vylimage::CLSID_FillImage, vylimage::kFillProgId},
        {&vylimage::CLSID_GridImage, vylimage::kGridProgId},
        {&vylimage::CLSID_SpacerImage, vylimage::kSpacerProgId},
    };
    for (const vylimage::ImageClassName& c : built) {
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(c.progId, &clsid), S_OK) << WideToUtf8(c.progId);
        ComPtr<IUnknown> object;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.AsVoid()), S_OK)
            << WideToUtf8(c.progId);
        ComPtr<IImagePersistStream> persist;
        // Every kind in the list must expose IImagePersistStream.
        ASSERT_EQ(object->QueryInterface(IID_IImagePersistStream, persist.AsVoid()), S_OK);
        CLSID reported{};
        ASSERT_EQ(persist->GetClassID(&reported), S_OK);
        EXPECT_EQ(reported, *c.clsid) << WideToUtf8(c.progId);
    }
}

TEST_F(ModuleTest, TheRegistrarRegistersAndUnregistersALibrary)
{
    const std::string machine = (sandbox_.Dir() / "machine").string();
    // The registrar runs with RASTELO_MACHINE_HIVE set to a folder inside the sandbox. The single
    // quotes keep each path as one shell word.
    const std::string command = "RASTELO_MACHINE_HIVE='" + machine + "' '" REGISTRAR_PATH "' ";
    ASSERT_EQ(std::system((command + "'" VYLIMAGE_LIBRARY_PATH "'").c_str()), 0);
    EXPECT_EQ(DefaultValue(ClassKey(vylimage::CLSID_FillImage)), vylimage::kFillProgId);
    // With -u, the same program removes what it registered.
    ASSERT_EQ(std::system((command + "-u '" VYLIMAGE_LIBRARY_PATH "'").c_str()), 0);
    EXPECT_FALSE(KeyExists(ClassKey(vylimage::CLSID_FillImage)));
    // A library that does not exist must give a nonzero exit status; its error text is discarded.
    EXPECT_NE(std::system((command + "'" + machine + "/no-such-library.so' 2>/dev/null").c_str()), 0);
    // Running the registrar with no library argument must also fail.
    EXPECT_NE(std::system((command + "2>/dev/null").c_str()), 0);
}

} // namespace
