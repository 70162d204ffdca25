/*
 * Builds, once per process, what the fuzz targets need: a Qt GUI application, a registry sandbox,
 * a colour directory inside it, a COM apartment and the image runtime. They are held in one
 * function-local static that is built on first use. UseImage runs an image through drawing,
 * cloning, drawing into a display list, saving to a memory stream and reloading the saved bytes
 * into a clone. Fail reports a finding and aborts, so the fuzzer keeps the input.
 */
#include "FuzzEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <QGuiApplication>

#include "oztImage/DisplayList.h"
#include "oztImage/ImagePersistStream.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"
#include "support/registry_sandbox.h"
#include "support/test_surface.h"
#include "tools/jobwriter/ImageRuntime.h"

namespace fuzz {

namespace {

// Text is drawn through Qt's font engine, which wants the GUI application
// object; a program that has none gets one, on the offscreen platform.
class GuiApplication {
public:
    GuiApplication()
    {
        // An application that the program already created is used as it is.
        if (QCoreApplication::instance())
            return;
        // A platform that is already chosen in the environment is kept.
        if (!std::getenv("QT_QPA_PLATFORM"))
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

private:
    // Qt keeps references to argc and argv for the application's lifetime. They are therefore
    // members, and application_, declared last, is destroyed before them.
    int argc_ = 1;
    // The name takes 12 characters, plus one for the terminating zero.
    char name_[13] = "rastelo-fuzz";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

// COM on the fuzzing thread for the whole run: without it nothing below
// can be created, and every input would pass untested.
struct Apartment {
    Apartment()
    {
        if (FAILED(CoInitialize(nullptr)))
            Fail("COM cannot be initialised");
    }
};

struct Environment {
    GuiApplication gui;
    RegistrySandbox sandbox;
    // Members are built in declaration order. colours reads sandbox.Dir(), so it must follow
    // sandbox, and the runtime is loaded only after the apartment exists.
    ScopedEnvironment colours{"RASTELO_COLOR_DIRECTORY", (sandbox.Dir() / "color").string()};
    Apartment apartment;
    jobwriter::ImageRuntime runtime{IMAGECORE_LIBRARY_PATH, VYLIMAGE_LIBRARY_PATH};
};

Environment& TheEnvironment()
{
    // The environment is built on the first call and kept until the process ends.
    static Environment environment;
    return environment;
}

// The page every image is drawn on: 3 x 2 inches at 16 dpi.
constexpr double kPageWidth = 3;
constexpr double kPageHeight = 2;
constexpr int kPageDpi = 16;

void Draw(IImage* image)
{
    const ImageDrawContext context = PageContext(kPageWidth, kPageHeight, kPageDpi);
    const oztImage::Geometry geometry = PageGeometry(kPageWidth, kPageHeight);
    // The page at 16 dpi gives a 48 x 32 pixel surface.
    TestSurface surface(static_cast<int>(kPageWidth * kPageDpi), static_cast<int>(kPageHeight * kPageDpi), kPageDpi);
    // Each image is drawn once with each flag value.
    for (int flags : {0, 0x0002})
        image->Draw(surface.Dc(), &context, &geometry, nullptr, flags);

    ComPtr<IUnknown> list;
    // The display list is used only if its class can be created; otherwise Render is skipped.
    if (SUCCEEDED(CoCreateInstance(oztImage::CLSID_DisplayList, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   list.AsVoid())))
        image->Render(list.Get(), nullptr, &context, &geometry, nullptr, 0);
}

std::vector<BYTE> Saved(IImage* image)
{
    ComPtr<IImagePersistStream> persist;
    ComPtr<IStream> stream;
    // Any failure returns an empty vector, which UseImage takes as nothing to reload.
    if (FAILED(image->QueryInterface(IID_IImagePersistStream, persist.AsVoid())) ||
        FAILED(CreateMemoryStream(&stream)) || FAILED(persist->Save(stream.Get(), FALSE)))
        return {};
    const com::MemoryStream* memory = AsMemoryStream(stream.Get());
    return std::vector<BYTE>(memory->Data(), memory->Data() + memory->Size());
}

void CheckReloads(IImage* image, const std::vector<BYTE>& saved)
{
    ComPtr<IImage> fresh;
    // The saved bytes are loaded into a clone, so the image under test is not changed. If cloning
    // fails, the check is skipped.
    if (FAILED(image->Clone(&fresh)) || !fresh)
        return;
    ComPtr<IImagePersistStream> persist;
    ComPtr<IStream> stream;
    if (FAILED(fresh->QueryInterface(IID_IImagePersistStream, persist.AsVoid())) ||
        FAILED(CreateMemoryStreamOnBytes(saved.data(), static_cast<ULONG>(saved.size()), &stream)))
        return;
    // Only a failed load counts as a finding; the earlier failures just end the check.
    const HRESULT hr = persist->Load(stream.Get());
    if (FAILED(hr)) {
        std::fprintf(stderr, "reloading a saved image failed: 0x%08X\n", static_cast<unsigned>(hr));
        Fail("a saved image does not load again");
    }
}

} // namespace

void EnsureEnvironment()
{
    // Builds the environment now instead of on the first use of a file or image.
    TheEnvironment();
}

std::u16string PutFile(const char* name, Input input)
{
    const std::filesystem::path path = TheEnvironment().sandbox.Dir() / name;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
        if (!out)
            Fail("cannot write the input file");
    }
    const std::string narrow = path.string();
    // The path is widened one char to one char16_t.
    return std::u16string(narrow.begin(), narrow.end());
}

void UseImage(IImage* image)
{
    // A null image is ignored.
    if (!image)
        return;
    Draw(image);
    ComPtr<IImage> clone;
    if (SUCCEEDED(image->Clone(&clone)) && clone)
        Draw(clone.Get());
    const std::vector<BYTE> saved = Saved(image);
    if (!saved.empty())
        CheckReloads(image, saved);
}

void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    // Aborting turns the finding into a crash that the fuzzer records together with its input.
    std::abort();
}

} // namespace fuzz
