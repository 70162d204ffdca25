// The kinds in a job: written by the job writer with their properties,
// read back by the image runtime's collection, which creates each by its
// class id, and drawn in their page.
#include "KindsFixture.h"
#include "oztImage/ImageCollection.h"
#include "oztImage/ImageFlags.h"
#include "oztImage/RuntimeClasses.h"
#include "platform/com/activation.h"
#include "platform/com/ole_run.h"
#include "platform/com/variant_t.h"
#include "platform/storage/storage.h"
#include "tools/jobwriter/JobDescription.h"
#include "vylimage/src/FillImageInterface.h"
#include "vylimage/src/GridImageInterfaces.h"

namespace {

using JobFileTest = KindsTest;

// A 2 x 1.5 inch page: a half-transparent red fill over all of it, and in
// its quarters a 3 x 2 grid, the featured placeholder, a spacer and the
// unfeatured placeholder.
constexpr char kPage[] = R"({
    "images": {"page1": {
        "kind": "layout", "frame": {"units": 3, "width": 2, "height": 1.5},
        "children": [
            {"kind": "library", "class": "Kallowind.FillImage",
             "place": {"units": 2, "cx": 0.5, "cy": 0.5, "width": 1, "height": 1},
             "fill": {"opacity": 0.5, "first": "0x0000FF"}},
            {"kind": "library", "class": "Kallowind.GridImage",
             "place": {"units": 2, "cx": 0.25, "cy": 0.25, "width": 0.5, "height": 0.5},
             "grid": {"columns": 3, "rows": 2}},
            {"kind": "library", "class": "Kallowind.CompositeFeaturedImage",
             "place": {"units": 2, "cx": 0.75, "cy": 0.25, "width": 0.5, "height": 0.5}},
            {"kind": "library", "class": "Kallowind.SpacerImage",
             "place": {"units": 2, "cx": 0.25, "cy": 0.75, "width": 0.5, "height": 0.5}},
            {"kind": "library", "class": "{ED234930-D90F-11D3-99FD-0080C8BAD7D8}",
             "place": {"units": 2, "cx": 0.75, "cy": 0.75, "width": 0.5, "height": 0.5}}]}}
})";

class JobPage {
public:
    JobPage(const std::u16string& path)
    {
        ComPtr<IStorage> root, images;
        EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root), S_OK);
        if (root) {
            EXPECT_EQ(root->OpenStorage(u"@Images", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &images),
                      S_OK);
        }
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(CoCreateInstance(oztImage::CLSID_ImageCollection, nullptr, CLSCTX_ALL, IID_IUnknown,
                                   unknown.AsVoid()),
                  S_OK);
        EXPECT_EQ(OleRun(unknown.Get()), S_OK);
        collection_ = ComQIPtr<IImageCollection>(unknown);
        if (collection_ && images) {
            EXPECT_EQ(collection_->Load(images.Get()), S_OK);
            EXPECT_EQ(collection_->GetItem(_variant_t(u"page1"), &page_), S_OK);
        }
    }
    IImage* Page() const { return page_.Get(); }

private:
    ComPtr<IImageCollection> collection_;
    ComPtr<IImage> page_;
};

TEST_F(JobFileTest, APageOfPlaceholdersASpacerAndAFillDrawsAsDesignedAndAsPrinted)
{
    const std::u16string path = sandbox_.Dir().wide("job.kpj");
    const jobwriter::JobDescription job = jobwriter::ParseJobDescription(kPage, sandbox_.Dir().wide(""));
    ASSERT_EQ(jobwriter::WriteJobDescription(path, job, *runtime_), S_OK);
    const JobPage page(path);
    ASSERT_TRUE(page.Page());
    const oztImage::Geometry geometry = PageGeometry(2, 1.5);

    // Printed: only the fill, half red over white.
    const Bgr halfRed = Colour(255, 127, 127);
    TestSurface printed(200, 150, kDpi);
    ASSERT_EQ(page.Page()->Draw(printed.Dc(), &context_, &geometry, nullptr, 0), S_OK);
    for (const auto& [x, y] : {std::pair{0, 0}, {50, 37}, {150, 37}, {50, 112}, {199, 149}})
        EXPECT_EQ(ToString(printed.At(x, y)), ToString(halfRed)) << x << ", " << y;

    // In a design view the placeholders show over the fill.
    TestSurface design(200, 150, kDpi);
    ASSERT_EQ(page.Page()->Draw(design.Dc(), &context_, &geometry, nullptr, oztImage::kDrawDesignView), S_OK);
    const Bgr grey = Colour(128, 128, 128);
    // The grid's outline and its lines between three columns and two rows.
    for (int x : {0, 33, 66, 99})
        EXPECT_EQ(design.At(x, 10), grey) << x;
    EXPECT_EQ(design.At(20, 37), grey);
    // The featured placeholder darkens the fill: 255 and 127 become 254
    // and 94.
    EXPECT_EQ(ToString(design.At(103, 3)), ToString(Colour(254, 94, 94)));
    EXPECT_EQ(design.At(100, 40), grey);
    // The spacer's two outlines.
    EXPECT_EQ(design.At(0, 100), Colour(224, 224, 224));
    EXPECT_EQ(design.At(1, 100), Colour(32, 32, 32));
    EXPECT_EQ(ToString(design.At(50, 112)), ToString(halfRed));
    // The unfeatured placeholder, named by its class id.
    EXPECT_EQ(ToString(design.At(197, 147)), ToString(Colour(254, 94, 94)));
}

TEST_F(JobFileTest, AKindPropertyTheElementLacksFailsTheWrite)
{
    const QByteArray description = R"({"images": {"p": {"kind": "library", "class": "Kallowind.SpacerImage",
                                                         "grid": {"columns": 3}}}})";
    const jobwriter::JobDescription job = jobwriter::ParseJobDescription(description, sandbox_.Dir().wide(""));
    EXPECT_EQ(jobwriter::WriteJobDescription(sandbox_.Dir().wide("job.kpj"), job, *runtime_), E_NOINTERFACE);
    EXPECT_THROW(jobwriter::ParseJobDescription(R"({"images": {"p": {"kind": "library",
        "class": "Kallowind.GridImage", "grid": {"columns": 40000}}}})",
                                                u""),
                 std::runtime_error);
}

} // namespace
