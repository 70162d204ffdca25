// A test thread with COM initialised, the registry hives in a temporary
// folder, and the runtime library registered there by its own
// DllRegisterServer, so that every object is created as the station
// creates it: CoCreateInstance by class id, OleRun, QueryInterface.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "TestImages.h"
#include "oztImage/Bitmap.h"
#include "platform/com/bstr_t.h"
#include "support/registered_runtime.h"

class ImageCoreTest : public RegisteredRuntimeTest {
protected:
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
};

// The bitmap's pixels, top row first.
TestPicture PictureOf(IBitmap* bitmap);
