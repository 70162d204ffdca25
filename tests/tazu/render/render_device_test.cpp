// Render devices against real DCs: what a display and a printer draw is read
// back and compared with the transforms LittleCMS computes for the same
// profiles.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "Almek/MyException.h"
#include "Almek/colour/colour_fixture.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/surface.h"
#include "platform/icm/icm.h"
#include "platform/win32/unicode.h"
#include "support/registry_sandbox.h"
#include "tazu/output/OutputSettings.h"
#include "tazu/render/DisplayDevice.h"
#include "tazu/render/PrinterDevice.h"

using namespace colour_test;

namespace {

// Every surface and test row is this many pixels wide: TestPixels(kWidth) makes one row and
// Pixels(0, y, kWidth) reads one row back.
constexpr int kWidth = 300;
// A destination one pixel high that spans the full width, so a bitmap of one test row is drawn at
// 1:1 into a surface of height 1.
const RECT kRow{0, 0, kWidth, 1};
// Maps a settings rendering intent (0 to 3) to the LittleCMS constant at the same position. For
// example, intent 1 becomes INTENT_RELATIVE_COLORIMETRIC. Converted indexes this table directly,
// so intents outside 0..3 cannot be passed to it.
constexpr unsigned kLcmsIntent[4] = {INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC, INTENT_SATURATION,
                                     INTENT_ABSOLUTE_COLORIMETRIC};

// Turns the UTF-16 path into UTF-8 for std::filesystem and answers the whole file's bytes.
Bytes FileBytes(const std::u16string& path) { return ReadBytes(std::filesystem::path(WideToUtf8(path))); }

// The source space of each image as a test chooses it; none for the rest.
class ChosenSpaces final : public IcmSourceSpace {
public:
    // Keyed by the raw image pointer, with no reference held. The fixture's ComPtrs keep the
    // bitmaps alive while a device looks them up.
    std::map<IUnknown*, std::shared_ptr<ColorSpace>> spaces;

    // The settings argument is ignored. An image that is not in the map answers nullptr, which the
    // devices take as "no source space".
    std::shared_ptr<ColorSpace> GetImageColorSpace(const CColorManagement::Settings&, IUnknown* image) override
    {
        const auto found = spaces.find(image);
        return found == spaces.end() ? nullptr : found->second;
    }
};

// Builds a new ColorProfile and ColorSpace on each call. A space made here is a different object
// from any device's own space even when the bytes match.
std::shared_ptr<ColorSpace> SpaceOfProfile(const Bytes& bytes)
{
    return ColorSpace::CreateFromProfile(std::make_shared<ColorProfile>(ToQByteArray(bytes)));
}

// A DC of a technology no render device draws on.
HDC CameraDC()
{
    // Only the technology is set, and the rest of the caps keep their defaults. The DC is
    // registered as a printer kind, so only DT_RASCAMERA marks it as unusable.
    gdi::DeviceCaps caps;
    caps.technology = DT_RASCAMERA;
    // The registered object's handle is cast to an HDC. The test that makes it releases it with
    // DeleteDC.
    return static_cast<HDC>(gdi::RegisterObject(std::make_shared<gdi::DeviceContext>(gdi::DeviceKind::Printer, caps)));
}

// Colour settings and output settings are process-wide. Each test starts from SetUp's state
// (management on, no soft proof, intent 1, printer profile as output), and TearDown resets both so
// one test cannot leak into the next.
class RenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Publish(true, false, 1); }
    void TearDown() override
    {
        // Restores default colour settings and empty active and received output settings. The
        // received record is reset too because one test writes to it.
        CColorManagement::SetSettings(std::make_shared<const CColorManagement::Settings>());
        SetOutputSettings(OutputSettings());
        SetReceivedOutputSettings(OutputSettings());
    }

    // New colour settings, and the output profile of the active settings.
    void Publish(bool colorManagement, bool softProof, int intent, const Bytes& output = FileBytes(PrinterProfile()))
    {
        auto settings = std::make_shared<CColorManagement::Settings>();
        settings->colorManagement = colorManagement;
        settings->softProof = softProof;
        settings->renderingIntent = intent;
        CColorManagement::SetSettings(settings);
        // Devices read the output profile from these active settings when they are made, not from
        // the received record.
        OutputSettings active;
        active.outputProfile = output;
        SetOutputSettings(active);
    }

    // The expected result for a draw. It takes the source space's profile for the intent and lets
    // LittleCMS transform the test pixels into `to`. When proof is given, the same intent is used
    // for the proofing step. For example, intent 0 gives INTENT_PERCEPTUAL for both.
    Bytes Converted(const std::shared_ptr<ColorSpace>& from, const Bytes& to, int intent,
                    const Bytes* proof = nullptr) const
    {
        return Transform(ProfileOfSpace(from->GetHandle(intent)), to, kLcmsIntent[intent], pixels, proof,
                         kLcmsIntent[intent]);
    }

    // One row of test pixels. The bitmap below wraps these same bytes, so an unconverted draw
    // reads back exactly this.
    Bytes pixels = TestPixels(kWidth);
    Bytes printer = FileBytes(PrinterProfile());
    Bytes proof = FileBytes(ProofProfile());
    ComPtr<IBitmap> bitmap = BitmapOf(pixels);
    // The `adobe` space differs from both test profiles, so drawing from it always shows a
    // conversion.
    std::shared_ptr<ColorSpace> adobe = ColorSpace::GetBuiltIn(2);
    ChosenSpaces sources;
};

TEST_F(RenderDeviceTest, PrinterConvertsToTheOutputProfileUnlessTheImageIsInItsSpace)
{
    struct Case {
        const char* what;
        std::shared_ptr<ColorSpace> source;
        bool converted;
    };
    const Case cases[] = {
        {"image in another space", adobe, true},
        // Another profile object with the output profile's description.
        {"image in the output device's space", SpaceOfProfile(printer), false},
        {"image without a source space", nullptr, false},
    };
    // A fresh surface and a cleared map for each case, so pixels and sources from one case never
    // reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface target(kWidth, 1);
        sources.spaces.clear();
        // A null source is left out of the map, so GetImageColorSpace answers nullptr for this
        // image.
        if (c.source)
            sources.spaces[bitmap.Get()] = c.source;
        // The device is made after the map is filled, with SetUp's settings, so it converts to the
        // printer profile at intent 1.
        PrinterDevice device(target.dc());
        ASSERT_EQ(device.GetDC(), target.dc());
        ASSERT_EQ(device.DrawBitmap(sources, bitmap.Get(), &kRow, nullptr, SRCCOPY), S_OK);
        // A converted case must match LittleCMS from adobe to the printer profile at intent 1. The
        // other cases must be the untouched input bytes.
        EXPECT_EQ(target.Pixels(0, 0, kWidth), c.converted ? Converted(adobe, printer, 1) : pixels);
    }
}

// The GUI thread may put new settings into the received record at any
// refresh; the run's active settings are the ones a batch prints with.
TEST_F(RenderDeviceTest, OutputProfileIsTheActiveSettingsOnceForEachDevice)
{
    OutputSettings received;
    received.outputProfile = proof;
    SetReceivedOutputSettings(received);
    sources.spaces[bitmap.Get()] = adobe;

    Surface target(kWidth, 1);
    // Temporary profile files are counted before the device is made, so its own file can be told
    // apart.
    const size_t filesBefore = ProfileFiles().size();
    {
        PrinterDevice device(target.dc());
        // The device answers the same profile object on each call rather than building a new one.
        const std::shared_ptr<ColorProfile> first = device.GetOutputProfile();
        EXPECT_EQ(device.GetOutputProfile(), first);
        EXPECT_EQ(device.GetOutputSpace(), device.GetOutputSpace());
        EXPECT_EQ(device.GetProfileName().str(), first->GetFileName().str());
        EXPECT_EQ(ReadBytes(std::filesystem::path(first->GetFileName().ToUtf8())), printer);
        EXPECT_EQ(ProfileFiles().size(), filesBefore + 1);

        // Settings published while the device draws change nothing for it.
        Publish(true, false, 1, proof);
        ASSERT_EQ(device.DrawBitmap(sources, bitmap.Get(), &kRow, nullptr, SRCCOPY), S_OK);
        EXPECT_EQ(target.Pixels(0, 0, kWidth), Converted(adobe, printer, 1));
    }
    // Leaving the scope destroys the device, which must remove the one file it added.
    EXPECT_EQ(ProfileFiles().size(), filesBefore) << "the profile file goes with the device";
}

TEST_F(RenderDeviceTest, ColourSettingsAreTakenWhenTheDeviceIsMade)
{
    sources.spaces[bitmap.Get()] = adobe;
    Surface before(kWidth, 1), after(kWidth, 1);
    // Made while colour management is on, so it keeps that setting after the publish below.
    PrinterDevice early(before.dc());
    Publish(false, false, 1);
    // Made after management is switched off, so it draws the pixels unconverted.
    PrinterDevice late(after.dc());
    EXPECT_TRUE(early.GetSettings().colorManagement);
    ASSERT_EQ(early.DrawBitmap(sources, bitmap.Get(), &kRow, nullptr, SRCCOPY), S_OK);
    ASSERT_EQ(late.DrawBitmap(sources, bitmap.Get(), &kRow, nullptr, SRCCOPY), S_OK);
    EXPECT_EQ(before.Pixels(0, 0, kWidth), Converted(adobe, printer, 1));
    EXPECT_EQ(after.Pixels(0, 0, kWidth), pixels) << "colour management off";
}

TEST_F(RenderDeviceTest, DisplayConvertsToTheMonitorProfile)
{
    // Intent 0 with the proof profile as output. The monitor profile set below is the printer
    // profile, so the two differ.
    Publish(true, false, 0, proof);
    // A monitor described by the printer profile, so that conversions show.
    Surface target(kWidth, 3);
    // A mutable copy, because SetICMProfileW takes a non-const pointer.
    std::u16string monitor = PrinterProfile();
    ASSERT_TRUE(SetICMProfileW(target.dc(), monitor.data()));
    std::shared_ptr<ColorSpace> outputSpace = SpaceOfProfile(proof);
    // Three bitmaps with the same pixels that differ only in their source: adobe, the output
    // profile's space, and none.
    ComPtr<IBitmap> same = BitmapOf(pixels), none = BitmapOf(pixels);
    sources.spaces[bitmap.Get()] = adobe;
    sources.spaces[same.Get()] = outputSpace;

    DisplayDevice device(target.dc());
    EXPECT_EQ(device.GetProfileName().str(), monitor);
    // One row per bitmap, so each result can be read back on its own.
    const RECT rows[3] = {{0, 0, kWidth, 1}, {0, 1, kWidth, 2}, {0, 2, kWidth, 3}};
    ASSERT_EQ(device.DrawBitmap(sources, bitmap.Get(), &rows[0], nullptr, SRCCOPY), S_OK);
    ASSERT_EQ(device.DrawBitmap(sources, same.Get(), &rows[1], nullptr, SRCCOPY), S_OK);
    ASSERT_EQ(device.DrawBitmap(sources, none.Get(), &rows[2], nullptr, SRCCOPY), S_OK);
    EXPECT_EQ(target.Pixels(0, 0, kWidth), Converted(adobe, printer, 0));
    // A display never bypasses: pixels in the output device's space are
    // shown as the monitor shows them.
    EXPECT_EQ(target.Pixels(0, 1, kWidth), Converted(outputSpace, printer, 0));
    // Images without a space are taken to be in the output device's space.
    EXPECT_EQ(target.Pixels(0, 2, kWidth), Converted(device.GetOutputSpace(), printer, 0));
}

TEST_F(RenderDeviceTest, DisplaySoftProofsTheOutputDevice)
{
    // Soft proof on at intent 1, proofing against the proof profile as output device.
    Publish(true, true, 1, proof);
    Surface target(kWidth, 1);
    sources.spaces[bitmap.Get()] = adobe;
    DisplayDevice device(target.dc());
    EXPECT_EQ(device.GetProofProfile(), device.GetOutputProfile());
    ASSERT_EQ(device.DrawBitmap(sources, bitmap.Get(), &kRow, nullptr, SRCCOPY), S_OK);
    // The target DC is given no monitor profile, so the expected monitor is the sRGB profile file
    // in the colour folder.
    const Bytes monitor = FileBytes(Utf8ToWide((ColorFolder() / WideToUtf8(icm::kSrgbProfileName)).string()));
    const Bytes proofed = Converted(adobe, monitor, 1, &proof);
    EXPECT_EQ(target.Pixels(0, 0, kWidth), proofed);
    EXPECT_NE(proofed, Converted(adobe, monitor, 1)) << "proofing shows";
}

// Without a monitor profile a display shows sRGB; the preview still paints.
TEST_F(RenderDeviceTest, DisplayWithoutAMonitorProfileShowsSrgb)
{
    // A plain file, so no folder can be made or found beneath it.
    const std::filesystem::path blocker = TempFolder() / "not-a-folder";
    std::ofstream(blocker).put('x');
    // Points the colour directory under that file for this test only, so no monitor profile can be
    // found there.
    ScopedEnvironment noColourFolder("RASTELO_COLOR_DIRECTORY", (blocker / "color").string());
    Surface target(kWidth, 1);
    CString none;
    ASSERT_FALSE(GetICMProfileName(target.dc(), none)) << "the DC has no profile";

    sources.spaces[bitmap.Get()] = adobe;
    std::unique_ptr<DisplayDevice> device;
    // Making a display with no profile anywhere must not throw.
    ASSERT_NO_THROW(device = std::make_unique<DisplayDevice>(target.dc()));
    EXPECT_EQ(device->GetProfileName().str(), SrgbProfile::GetFileName().str());
    ASSERT_EQ(device->DrawBitmap(sources, bitmap.Get(), &kRow, nullptr, SRCCOPY), S_OK);
    const Bytes srgb = ReadBytes(std::filesystem::path(SrgbProfile::GetFileName().ToUtf8()));
    EXPECT_EQ(target.Pixels(0, 0, kWidth), Converted(adobe, srgb, 1));
}

TEST_F(RenderDeviceTest, DevicesDrawOnlyOnTheirKindsOfDC)
{
    HDC camera = CameraDC();
    gdi::PrinterPage page;
    // A page 300 pixels wide and 10 pixels high at 300 dpi, large enough for kRow.
    page.dpiX = page.dpiY = 300;
    page.physicalWidth = page.printableWidth = kWidth;
    page.physicalHeight = page.printableHeight = 10;
    HDC printerDC = gdi::CreatePrinterDC(page, nullptr);
    Surface memory(kWidth, 1);
    struct Case {
        const char* what;
        HDC dc;
        bool printerDraws;
        bool displayDraws;
    } cases[] = {
        {"memory DC", memory.dc(), true, true},
        {"printer DC", printerDC, true, false},
        {"camera DC", camera, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterDevice printerDevice(c.dc);
        // A device refuses a DC kind it does not draw on by answering a null DC, and its
        // DrawBitmap then fails with E_FAIL.
        EXPECT_EQ(printerDevice.GetDC(), c.printerDraws ? c.dc : nullptr);
        EXPECT_EQ(printerDevice.DrawBitmap(sources, bitmap.Get(), &kRow, nullptr, SRCCOPY),
                  c.printerDraws ? S_OK : E_FAIL);
        DisplayDevice displayDevice(c.dc);
        EXPECT_EQ(displayDevice.GetDC(), c.displayDraws ? c.dc : nullptr);
        // The display's draw is checked only where it should fail. Its successful draws are
        // covered by the other tests.
        if (!c.displayDraws) {
            EXPECT_EQ(displayDevice.DrawBitmap(sources, bitmap.Get(), &kRow, nullptr, SRCCOPY), E_FAIL);
        }
    }
    DeleteDC(printerDC);
    DeleteDC(camera);

    // Built with no DC at all: there is no DC and the profile name is empty.
    DisplayDevice nothing(nullptr);
    EXPECT_EQ(nothing.GetDC(), nullptr);
    EXPECT_TRUE(nothing.GetProfileName().IsEmpty());
}

TEST_F(RenderDeviceTest, PrinterIsNeverAskedForProofOrDefaultSpace)
{
    Surface target(kWidth, 1);
    PrinterDevice device(target.dc());
    // Each call must throw CMyException carrying E_UNEXPECTED. Returning normally records a
    // failure, and any other exception type escapes the test.
    for (const auto& ask : {std::function<void()>([&] { device.GetProofProfile(); }),
                            std::function<void()>([&] { device.GetDefaultSpace(); })}) {
        try {
            ask();
            ADD_FAILURE() << "no exception";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.GetHResult(), E_UNEXPECTED);
        }
    }
    EXPECT_TRUE(device.IsPrinting());
    DisplayDevice display(target.dc());
    EXPECT_FALSE(display.IsPrinting());
}

} // namespace
