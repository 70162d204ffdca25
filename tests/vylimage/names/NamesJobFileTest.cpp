// Column-names and row-names elements in a job file: written by the job
// writer with their settings and groups, loaded by the image runtime's
// collection from their class ids through the library module, and drawn in
// their page.
#include "NamesFixture.h"
#include "oztImage/ImageCollection.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/variant_t.h"
#include "platform/storage/storage.h"
#include "tools/jobwriter/JobDescription.h"

namespace {

// Each test gets its own COM initialisation and an ImageRuntime loaded from the two library paths.
// sandbox_ is declared first, so it is built before runtime_ and destroyed after it, and its Dir()
// holds the files the tests write.
class NamesJobFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        runtime_ = std::make_unique<jobwriter::ImageRuntime>(IMAGECORE_LIBRARY_PATH, VYLIMAGE_LIBRARY_PATH);
    }
    void TearDown() override
    {
        // The runtime is released before CoUninitialize, so whatever it holds goes while COM is
        // still initialised.
        runtime_.reset();
        CoUninitialize();
    }

    RegistrySandbox sandbox_;
    std::unique_ptr<jobwriter::ImageRuntime> runtime_;
};

// A page of 4 x 2 inches: column names over the left half, row names over
// the right, each in colours of its own.
const char kDescription[] = R"({
    "images": {"page1": {
        "kind": "layout", "frame": {"units": 3, "width": 4, "height": 2},
        "children": [
            {"kind": "library", "class": "Kallowind.ColumnNamesImage",
             "place": {"units": 2, "cx": 0.25, "cy": 0.5, "width": 0.45, "height": 0.9},
             "names": {"captionColor": 255, "namesColor": 65280, "runTogether": true, "terminator": ".",
                       "captionFont": {"name": "Arial", "size": 12, "weight": 700},
                       "groups": [{"caption": "Front", "names": ["Ann", "Bo"]},
                                  {"caption": "Back", "names": ["Cid", "Dag", "Eli"]}]}},
            {"kind": "library", "class": "Kallowind.RowNamesImage",
             "place": {"units": 2, "cx": 0.75, "cy": 0.5, "width": 0.45, "height": 0.9},
             "names": {"captionColor": 16711680, "namesColor": 16711935, "namesAlignment": 1,
                       "groups": [{"caption": "Row 1", "names": ["Finn", "Gro"]},
                                  {"caption": "Row 2", "names": ["Hans"]}]}}
        ]}}
})";

// Writes the description to names.kpj, opens its "@Images" storage, loads it into an
// ImageCollection created by class id, then draws "page1" at 300 dpi and looks for each colour on
// the surface.
TEST_F(NamesJobFileTest, APageWithBothKindsIsWrittenLoadedAndDrawn)
{
    const std::u16string path = sandbox_.Dir().wide("names.kpj");
    // The sandbox folder is the base folder, so relative file names in the description resolve
    // inside it.
    const jobwriter::JobDescription job = jobwriter::ParseJobDescription(kDescription, sandbox_.Dir().wide(""));
    ASSERT_EQ(jobwriter::WriteJobDescription(path, job, *runtime_), S_OK);

    ComPtr<IStorage> root, images;
    // The sub-storage is opened with STGM_SHARE_EXCLUSIVE, as structured storage requires for
    // storages opened inside another.
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root), S_OK);
    ASSERT_EQ(root->OpenStorage(u"@Images", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &images), S_OK);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(CoCreateInstance(oztImage::CLSID_ImageCollection, nullptr, CLSCTX_ALL, IID_IUnknown, unknown.AsVoid()),
              S_OK);
    ComPtr<IImageCollection> collection;
    ASSERT_EQ(unknown.QueryInterface(collection), S_OK);
    ASSERT_EQ(collection->Load(images.Get()), S_OK);
    ComPtr<IImage> page;
    ASSERT_EQ(collection->GetItem(_variant_t(u"page1"), &page), S_OK);

    constexpr int dpi = 300;
    // A 4 x 2 inch page at 300 dpi gives a 1200 x 600 pixel surface.
    TestSurface surface(4 * dpi, 2 * dpi, dpi);
    const ImageDrawContext context = PageContext(4, 2, dpi);
    const oztImage::Geometry geometry = PageGeometry(4, 2);
    ASSERT_EQ(page->Draw(surface.Dc(), &context, &geometry, nullptr, 0), S_OK);

    // Each colour is drawn, inside its element's place.
    const struct {
        const char* what;
        Bgr colour;
        Box place;
    } inks[] = {
        {"column captions", Colour(255, 0, 0), Box{30, 30, 570, 570}},
        {"column names", Colour(0, 255, 0), Box{30, 30, 570, 570}},
        {"row captions", Colour(0, 0, 255), Box{630, 30, 1170, 570}},
        {"row names", Colour(255, 0, 255), Box{630, 30, 1170, 570}},
    };
    for (const auto& ink : inks) {
        const Ink found = InkOf(surface, ink.colour);
        // More than 50 pixels are required, so an element that draws nothing, or only a stray dot,
        // fails. Every ink must also stay within its own element's box.
        EXPECT_GT(found.count, 50) << ink.what;
        EXPECT_GE(found.bounds.left, ink.place.left) << ink.what;
        EXPECT_GE(found.bounds.top, ink.place.top) << ink.what;
        EXPECT_LE(found.bounds.right, ink.place.right) << ink.what;
        EXPECT_LE(found.bounds.bottom, ink.place.bottom) << ink.what;
    }
}

// Settings the writer cannot hold are refused when the description is parsed, while a setting that
// fits only the other kind of element passes parsing and is refused when the image is built.
TEST_F(NamesJobFileTest, TheWriterRefusesNamesItCannotSet)
{
    // Wraps a names object into a one-image description with an empty base folder.
    const auto parse = [](const char* names) {
        const QByteArray text = QByteArray(R"({"images": {"p": {"kind": "library", "class": "Kallowind.ColumnNamesImage",
                                           "names": )") + names + "}}}";
        return jobwriter::ParseJobDescription(text, u"");
    };
    // Each of these four is refused by ParseJsonObject's caller with std::runtime_error before any
    // image exists.
    EXPECT_THROW(parse(R"({"itemSpacing": 40000})"), std::runtime_error);
    EXPECT_THROW(parse(R"({"captionFont": {"size": -1}})"), std::runtime_error);
    EXPECT_THROW(parse(R"({"groups": [{"names": ["a"]}]})"), std::runtime_error);
    EXPECT_THROW(parse(R"({"captionFont": {"italic": 1}})"), std::runtime_error);
    // A names alignment is for row names only.
    const jobwriter::JobDescription job = parse(R"({"namesAlignment": 1})");
    ComPtr<IImage> image;
    // The column-names element takes no names alignment, so the build reports E_INVALIDARG rather
    // than throwing.
    EXPECT_EQ(jobwriter::BuildPageImage((*job.images)[0].root, image), E_INVALIDARG);
}

} // namespace
