// Pages drawn as the output draws them: a white 24-bit raster DC at a
// printer's resolution, a printer render device over it, the page frame in
// inches, and the pixels read back. The image runtime's classes are known
// to the process; files and job files are written into a temporary folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <algorithm>

#include <gtest/gtest.h>

#include "imagecore/TestImages.h"
#include "platform/com/apartment.h"
#include "support/temp_dir.h"
#include "support/test_surface.h"
#include "Almek/General.h"
#include "platform/com/safearray.h"
#include "tazu/foundation/Icm.h"
#include "tazu/foundation/Options.h"
#include "tazu/output/OutputSettings.h"
#include "tazu/page/IndexLine.h"
#include "tazu/page/Page.h"
#include "tazu/render/PrinterDevice.h"
#include "tools/jobwriter/HeaderEncoder.h"
#include "tools/jobwriter/ImageRuntime.h"
#include "tools/jobwriter/JobFileWriter.h"

inline constexpr int kDpi = 300;

// A sheet of paper of the given size in inches at kDpi, white.
class Paper {
public:
    Paper(double widthInches, double heightInches)
        : surface_(static_cast<int>(widthInches * kDpi + 0.5), static_cast<int>(heightInches * kDpi + 0.5), kDpi)
    {
    }

    HDC Dc() const { return surface_.Dc(); }
    RECT Rect() const { return RECT{0, 0, surface_.Width(), surface_.Height()}; }
    // As the output makes it: pixels over the resolution, in single precision.
    oztImage::ParentFrame Frame() const
    {
        return oztImage::ParentFrame(oztImage::Units::Inch,
                                     static_cast<float>(surface_.Width()) / static_cast<float>(kDpi),
                                     static_cast<float>(surface_.Height()) / static_cast<float>(kDpi), 0);
    }
    // The pixel at a point given in inches.
    Bgr At(double x, double y) const { return surface_.At(static_cast<int>(x * kDpi), static_cast<int>(y * kDpi)); }
    Bgr AtPixel(int x, int y) const { return surface_.At(x, y); }
    int Width() const { return surface_.Width(); }
    int Height() const { return surface_.Height(); }

    // The box around every pixel of the rectangle (in pixels; the whole
    // sheet when none is given) that is not white; empty when all are.
    RECT InkBox(RECT within = RECT{0, 0, 0, 0}) const
    {
        if (within.right <= within.left)
            within = Rect();
        const std::vector<BYTE> picture = surface_.Picture();
        const auto pixel = [&](int x, int y) { return picture.data() + 3 * (static_cast<size_t>(y) * Width() + x); };
        RECT box{within.right, within.bottom, within.left, within.top};
        for (int y = std::max<LONG>(within.top, 0); y < std::min<LONG>(within.bottom, Height()); ++y)
            for (int x = std::max<LONG>(within.left, 0); x < std::min<LONG>(within.right, Width()); ++x) {
                const BYTE* p = pixel(x, y);
                if (p[0] != 255 || p[1] != 255 || p[2] != 255) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        return box.right > box.left ? box : RECT{0, 0, 0, 0};
    }
    // Whether any pixel of the rectangle (in pixels) is near black.
    bool HasDarkPixels(const RECT& r) const
    {
        const std::vector<BYTE> picture = surface_.Picture();
        for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, Height()); ++y)
            for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, Width()); ++x) {
                const BYTE* p = picture.data() + 3 * (static_cast<size_t>(y) * Width() + x);
                if (p[0] < 96 && p[1] < 96 && p[2] < 96)
                    return true;
            }
        return false;
    }

private:
    TestSurface surface_;
};

inline std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

class PageDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        runtime_ = std::make_unique<jobwriter::ImageRuntime>(IMAGECORE_LIBRARY_PATH);
        // Colour management off and no captions unless a test says so.
        CColorManagement::SetSettings(std::make_shared<const CColorManagement::Settings>());
        OutputSettings settings;
        settings.bitmapIndexLine = 0;
        settings.jobIndexLine = 0;
        SetOutputSettings(settings);
    }

    void TearDown() override
    {
        runtime_.reset();
        CoUninitialize();
        CColorManagement::SetSettings(std::make_shared<const CColorManagement::Settings>());
        SetOutputSettings(OutputSettings());
        GetIndexLine(false) = savedBitmaps_;
        GetIndexLine(true) = savedScripts_;
        GetOptions().Set(savedOptions_);
    }

    // Changes the active output settings.
    template <class Change>
    void Settings(Change change)
    {
        OutputSettings settings = GetOutputSettings();
        change(settings);
        SetOutputSettings(settings);
    }

    void SizeFromFile(bool on)
    {
        COptions::Values values = GetOptions().Get();
        values.BmpSizeHeader = on;
        GetOptions().Set(values);
    }

    // Draws the page whole on the paper through a printer device.
    bool Render(CPage& page, Paper& paper)
    {
        PrinterDevice device(paper.Dc());
        return page.Render(device, paper.Rect(), paper.Frame());
    }

    std::u16string Put(const std::string& name, const Bytes& bytes) const
    {
        WriteFile((dir_ / name).string(), bytes);
        return dir_.wide(name);
    }

    CString WriteJob(const std::string& name, const jobwriter::JobFileContent& content) const
    {
        EXPECT_EQ(jobwriter::WriteJobFile(dir_.wide(name), content, runtime_.get()), S_OK);
        return CString(dir_.wide(name));
    }

    TempDir dir_;
    std::unique_ptr<jobwriter::ImageRuntime> runtime_;

private:
    CIndexLine savedBitmaps_ = GetIndexLine(false);
    CIndexLine savedScripts_ = GetIndexLine(true);
    COptions::Values savedOptions_ = GetOptions().Get();
};

// Colours as the pictures hold them and as pixels are read (blue first).
inline Bgr Rgb(BYTE r, BYTE g, BYTE b) { return Colour(r, g, b); }

// The table the runtime applies: each colour through its own curve, then
// through the master curve.
inline Bgr Corrected(const General& corrections, Bgr pixel)
{
    VARIANT values;
    VariantInit(&values);
    corrections.GetLUTValues(values);
    BYTE* table = nullptr;
    EXPECT_EQ(SafeArrayAccessData(values.parray, reinterpret_cast<void**>(&table)), S_OK);
    // 256 levels, then the next channel: master, red, green, blue.
    const auto curve = [&](int channel, int level) { return table[channel * 256 + level]; };
    const Bgr result{curve(0, curve(3, pixel[0])), curve(0, curve(2, pixel[1])), curve(0, curve(1, pixel[2]))};
    SafeArrayUnaccessData(values.parray);
    VariantClear(&values);
    return result;
}

