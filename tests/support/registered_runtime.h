// A test thread with COM initialised, the registry hives in a temporary
// folder, and the image runtime library registered there by its own
// DllRegisterServer, so that every object is created as the station creates
// it: CoCreateInstance by class id, OleRun, QueryInterface. The test target
// defines IMAGECORE_LIBRARY_PATH and does not link the runtime.
#pragma once

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/com_ptr.h"
#include "platform/com/ole_run.h"
#include "support/registry_sandbox.h"

// Loads the image runtime library and registers it in the machine hive the
// environment names; the library's handle, or null after a failure.
inline void* LoadAndRegisterRuntime()
{
    void* library = ::dlopen(IMAGECORE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(library, nullptr) << ::dlerror();
    if (!library)
        return nullptr;
    auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(library, "DllRegisterServer"));
    EXPECT_NE(reg, nullptr);
    if (!reg || reg() != S_OK) {
        ADD_FAILURE() << "the image runtime was not registered";
        ::dlclose(library);
        return nullptr;
    }
    return library;
}

class RegisteredRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        library_ = LoadAndRegisterRuntime();
        ASSERT_NE(library_, nullptr);
    }

    void TearDown() override
    {
        CoUninitialize();
        if (library_)
            ::dlclose(library_);
    }

    void* library_ = nullptr;
    RegistrySandbox sandbox_;
};

// Creates an object as the station does: every class context, OleRun, then
// the interface.
inline ComPtr<IUnknown> CreateUnknown(REFCLSID clsid)
{
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, 0x17, IID_IUnknown, unknown.AsVoid()), S_OK);
    if (unknown) {
        EXPECT_EQ(OleRun(unknown.Get()), S_OK);
    }
    return unknown;
}

template <class Interface>
ComPtr<Interface> Create(REFCLSID clsid)
{
    ComPtr<IUnknown> unknown = CreateUnknown(clsid);
    ComPtr<Interface> result;
    if (unknown) {
        EXPECT_EQ(unknown.QueryInterface(result), S_OK);
    }
    return result;
}
