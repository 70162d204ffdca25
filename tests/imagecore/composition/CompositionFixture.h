// A test thread with COM initialised, the registry hives in a temporary
// folder and the runtime registered there by its own DllRegisterServer, so
// that every element is created as the station creates it, plus the
// drawing surfaces and pictures the composition tests share.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imagecore/PageImageWriter.h"
#include "oztImage/Bitmap.h"
#include "oztImage/Image.h"
#include "platform/com/bstr_t.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant_t.h"
#include "platform/gdi/types.h"
#include "support/registered_runtime.h"
#include "support/test_surface.h"

VARIANT TextKey(const char16_t* text);
VARIANT NumberKey(short value);

// A bitmap object of four flat quarters (top left, top right, bottom left,
// bottom right).
ComPtr<IBitmap> QuarterBitmap(int width, int height, const std::array<Bgr, 4>& quarters);
ComPtr<IBitmap> FlatBitmap(int width, int height, const Bgr& colour);

class CompositionTest : public RegisteredRuntimeTest {
protected:
    // The runtime's page writer, found by name as a tool finds it.
    ImageCoreSavePageImageFunction Saver() const;

    std::string Path(const std::string& name) const { return (sandbox_.Dir() / name).string(); }
    std::u16string WidePath(const std::string& name) const { return sandbox_.Dir().wide(name); }

    // The colour directory (with its sRGB profile) in the same folder.
    ScopedEnvironment colours_{"RASTELO_COLOR_DIRECTORY", (sandbox_.Dir() / "color").string()};
};

// The value of a tag as an integer (0 when absent).
long IntegerTag(IImage* image, const char16_t* name);
HRESULT SetTag(IImage* image, const char16_t* name, const _variant_t& value);
