// A test thread with COM initialised, the registry hives in a temporary
// folder, and the runtime library registered there by its own
// DllRegisterServer, so that every object is created as the station
// creates it: CoCreateInstance by class id, OleRun, QueryInterface.
#pragma once

#include <dlfcn.h>

#include <string>

#include <gtest/gtest.h>

#include "TestImages.h"
#include "oztImage/Bitmap.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/bstr_t.h"
#include "platform/com/com_ptr.h"
#include "platform/com/ole_run.h"
#include "support/registry_sandbox.h"

class ImageCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        library_ = ::dlopen(IMAGECORE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << ::dlerror();
        auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(library_, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), S_OK);
    }

    void TearDown() override
    {
        CoUninitialize();
        if (library_)
            ::dlclose(library_);
    }

    template <class Interface>
    ComPtr<Interface> Create(REFCLSID clsid)
    {
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, 0x17, IID_IUnknown, unknown.AsVoid()), S_OK);
        ComPtr<Interface> result;
        if (!unknown)
            return result;
        EXPECT_EQ(OleRun(unknown.Get()), S_OK);
        EXPECT_EQ(unknown.QueryInterface(result), S_OK);
        return result;
    }

    std::string Path(const std::string& name) const { return (sandbox_.Dir() / name).string(); }
    _bstr_t WidePath(const std::string& name) const { return _bstr_t(Path(name).c_str()); }

    // Writes bytes into the sandbox and answers the file's path.
    _bstr_t Put(const std::string& name, const Bytes& bytes) const
    {
        WriteFile(Path(name), bytes);
        return WidePath(name);
    }

    // A bitmap holding the picture, loaded from a BMP file.
    ComPtr<IBitmap> BitmapOf(const TestPicture& picture, int dpi = 0);

    void* library_ = nullptr;
    RegistrySandbox sandbox_;
};

// The bitmap's pixels, top row first.
TestPicture PictureOf(IBitmap* bitmap);
