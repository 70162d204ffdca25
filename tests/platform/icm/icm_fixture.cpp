/*
 * Sets up the suite's colour directory and reference data. The first ColorFolder call makes a
 * temporary directory, names a "color" folder inside it and exports that path through an
 * environment variable. A global environment forces this before any test and deletes the directory
 * afterwards. SaveProfile creates the folder on demand, writes a profile there and takes ownership
 * of the handle; PrinterProfile and ProofProfile each write theirs once per process. Transform and
 * TestPixels supply LittleCMS's own output for 8-bit blue-green-red pixels, which the drawing
 * tests compare against.
 */
#include "icm_fixture.h"

#include <unistd.h>

namespace icm_test {
namespace {

class ColorFolderEnvironment : public ::testing::Environment {
public:
    // Called only for its side effect, so the directory variable is set before any code under test
    // reads it.
    void SetUp() override { ColorFolder(); }
    void TearDown() override
    {
        std::error_code error;
        // Removes the mkdtemp directory, which is the parent of "color"; the error_code overload
        // keeps a failure from throwing during teardown.
        std::filesystem::remove_all(ColorFolder().parent_path(), error);
    }
};

// Registered during static initialisation; gtest owns the environment object from here on.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ColorFolderEnvironment);

cmsHPROFILE MakeRgb(double gamma, cmsCIExyYTRIPLE primaries)
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 5000);
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return profile;
}

} // namespace

std::filesystem::path ColorFolder()
{
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/rastelo-icm-XXXXXX";
        // mkdtemp rewrites the Xs of pattern in place; on failure it returns null and the fixed
        // fallback path is used instead.
        const char* made = ::mkdtemp(pattern);
        std::filesystem::path f = std::filesystem::path(made ? made : "/tmp/rastelo-icm") / "color";
        ::setenv("RASTELO_COLOR_DIRECTORY", f.c_str(), 1);
        return f;
    }();
    return folder;
}

std::u16string SaveProfile(cmsHPROFILE profile, const std::string& name)
{
    std::filesystem::create_directories(ColorFolder());
    const std::filesystem::path path = ColorFolder() / name;
    EXPECT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsCloseProfile(profile);
    return Utf8ToWide(path.string());
}

std::u16string PrinterProfile()
{
    static const std::u16string path =
        SaveProfile(MakeRgb(1.8, cmsCIExyYTRIPLE{{0.7347, 0.2653, 1}, {0.1152, 0.8264, 1}, {0.1566, 0.0177, 1}}),
                    "printer.icc");
    return path;
}

std::u16string ProofProfile()
{
    static const std::u16string path =
        SaveProfile(MakeRgb(2.4, cmsCIExyYTRIPLE{{0.60, 0.34, 1}, {0.33, 0.55, 1}, {0.16, 0.09, 1}}), "proof.icc");
    return path;
}

cmsHPROFILE OpenFile(const std::u16string& path)
{
    return cmsOpenProfileFromFile(WideToUtf8(path).c_str(), "r");
}

std::vector<BYTE> Transform(cmsHPROFILE source, cmsHPROFILE destination, unsigned intent,
                            const std::vector<BYTE>& bgr, cmsHPROFILE proof, unsigned proofIntent)
{
    cmsHTRANSFORM t = proof ? cmsCreateProofingTransform(source, TYPE_BGR_8, destination, TYPE_BGR_8, proof, intent,
                                                         proofIntent, cmsFLAGS_SOFTPROOFING | cmsFLAGS_NOCACHE)
                            : cmsCreateTransform(source, TYPE_BGR_8, destination, TYPE_BGR_8, intent, cmsFLAGS_NOCACHE);
    EXPECT_NE(t, nullptr);
    std::vector<BYTE> out(bgr.size());
    if (t) {
        // The pixel count is bytes / 3; if no transform could be made, out stays all zeros.
        cmsDoTransform(t, bgr.data(), out.data(), static_cast<cmsUInt32Number>(bgr.size() / 3));
        cmsDeleteTransform(t);
    }
    return out;
}

std::vector<BYTE> TestPixels(int count)
{
    std::vector<BYTE> bgr(static_cast<size_t>(count) * 3);
    unsigned state = 12345;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            BYTE v;
            // The first 256 pixels are ramps: for i = 40 that gives blue 40, green 215 and red 280
            // & 0xFF = 24. Later pixels come from a linear congruential step from a fixed seed, so
            // every run produces the same bytes.
            if (i < 256)
                v = static_cast<BYTE>(c == 0 ? i : (c == 1 ? 255 - i : (i * 7) & 0xFF));
            else {
                state = state * 1103515245u + 12345u;
                v = static_cast<BYTE>(state >> 16);
            }
            bgr[static_cast<size_t>(i) * 3 + c] = v;
        }
    }
    return bgr;
}

} // namespace icm_test
