// An element of the image library in a job file: written by the job writer
// from its class id, read back by the image runtime's collection, which
// creates it through activation and draws it in its page.
#include "VylImageFixture.h"
#include "oztImage/ImageCollection.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/bstr_t.h"
#include "platform/com/variant_t.h"
#include "tools/jobwriter/JobDescription.h"
#include "tools/jobwriter/JobFileWriter.h"
#include "tools/jobwriter/PageImageContent.h"
#include "vylimage/src/ImageClassIds.h"

namespace {

using oztImage::Geometry;
using oztImage::Units;

using JobFileTest = VylImageTest;

TEST_F(JobFileTest, ALibraryElementWrittenByTheWriterLoadsAndDrawsThroughTheCollection)
{
    // A page of 2 x 1.5 inches with the element over its middle quarter.
    const QByteArray description = R"({
        "images": {"page1": {
            "kind": "layout", "frame": {"units": 3, "width": 2, "height": 1.5},
            "children": [{"kind": "library", "class": "{6C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E5F}",
                          "place": {"units": 2, "cx": 0.5, "cy": 0.5, "width": 0.5, "height": 0.5},
                          "tags": {"label": "first"}}]}}
    })";
    const std::u16string path = sandbox_.Dir().wide("job.kpj");
    const jobwriter::JobDescription job = jobwriter::ParseJobDescription(description, sandbox_.Dir().wide(""));
    ASSERT_EQ(jobwriter::WriteJobDescription(path, job, *runtime_), S_OK);

    ComPtr<IStorage> root, images;
    // The job file is opened read-only; the images are in its "@Images" sub-storage, which the
    // collection loads on its own.
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root), S_OK);
    ASSERT_EQ(root->OpenStorage(u"@Images", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &images), S_OK);
    ComPtr<IImageCollection> collection = Create<IImageCollection>(oztImage::CLSID_ImageCollection);
    ASSERT_EQ(collection->Load(images.Get()), S_OK);
    ComPtr<IImage> page;
    ASSERT_EQ(collection->GetItem(_variant_t(u"page1"), &page), S_OK);

    // A 200 × 150 pixel surface at 100 dpi matches the 2 × 1.5 inch page. The child covers x
    // 50–150 and y 37.5–112.5, so the centre (100,75) and the point (52,40) just inside its
    // top-left corner are blue, while x 45 and x 155 on the middle row fall outside it.
    TestSurface surface(200, 150, 100);
    const ImageDrawContext context = PageContext(2, 1.5, 100);
    const Geometry geometry = PageGeometry(2, 1.5);
    ASSERT_EQ(page->Draw(surface.Dc(), &context, &geometry, nullptr, 0), S_OK);
    EXPECT_EQ(surface.At(100, 75), Colour(0, 0, 255));
    EXPECT_EQ(surface.At(52, 40), Colour(0, 0, 255));
    EXPECT_EQ(surface.At(45, 75), kWhite);
    EXPECT_EQ(surface.At(155, 75), kWhite);
}

TEST_F(JobFileTest, TheWriterNamesLibraryClassesByProgIdOrClassId)
{
    // Wraps the class text into a minimal job with one library image, so that only the class
    // lookup differs between the checks.
    const auto parse = [](const char* cls) {
        const QByteArray text =
            QByteArray(R"({"images": {"p": {"kind": "library", "class": ")") + cls + "\"}}}";
        return jobwriter::ParseJobDescription(text, u"");
    };
    // A class is accepted either as a ProgID or as a braced class id; a ProgID that is not known
    // makes parsing throw.
    EXPECT_EQ((*parse("Kallowind.GridImage").images)[0].root.libraryClass, vylimage::CLSID_GridImage);
    EXPECT_EQ((*parse("{6C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E5F}").images)[0].root.libraryClass, kTestKindClass);
    EXPECT_THROW(parse("Kallowind.NoSuchImage"), std::runtime_error);
}

} // namespace
