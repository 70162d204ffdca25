// A job page whose page image holds the image library's elements (a fill,
// column names and row names), written by the job writer, claimed as a job
// file and drawn by the station's job page: the elements are created from
// their stored class ids through activation and drawn where they stand.
#include "PageDrawFixture.h"
#include "tazu/page/PageScript.h"
#include "tazu/rip/JobFile.h"
#include "tools/jobwriter/JobDescription.h"

namespace {

// One page of 4 x 2 inches: a half-transparent red fill over the left
// half, column names in green over the right half's top, row names in blue
// below them.
const char kDescription[] = R"({
    "name": "Library elements",
    "pages": [{"name": "Page 1", "image": "page1", "width": 4, "height": 2, "position": 5}],
    "images": {"page1": {
        "kind": "layout", "frame": {"units": 3, "width": 4, "height": 2},
        "children": [
            {"kind": "library", "class": "Kallowind.FillImage",
             "place": {"units": 2, "cx": 0.25, "cy": 0.5, "width": 0.5, "height": 1},
             "fill": {"opacity": 0.5, "type": 0, "first": 255}},
            {"kind": "library", "class": "Kallowind.ColumnNamesImage",
             "place": {"units": 2, "cx": 0.75, "cy": 0.25, "width": 0.45, "height": 0.45},
             "names": {"captionColor": 65280, "namesColor": 65280,
                       "groups": [{"caption": "Front", "names": ["Ann", "Bo"]}]}},
            {"kind": "library", "class": "Kallowind.RowNamesImage",
             "place": {"units": 2, "cx": 0.75, "cy": 0.75, "width": 0.45, "height": 0.45},
             "names": {"captionColor": 16711680, "namesColor": 16711680,
                       "groups": [{"caption": "Row 1", "names": ["Finn", "Gro"]}]}}
        ]}}
})";

class LibraryElementsPage : public PageDrawTest {
protected:
    void SetUp() override
    {
        PageDrawTest::SetUp();
        // The job writer and the station's collection both reach the
        // library's classes through the process's class table.
        runtime_ = std::make_unique<jobwriter::ImageRuntime>(IMAGECORE_LIBRARY_PATH, VYLIMAGE_LIBRARY_PATH);
    }
};

// Whether some pixel of the rectangle (in pixels) is close to the colour.
bool HasInk(const Paper& paper, const RECT& r, const Bgr& colour)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const Bgr p = paper.AtPixel(x, y);
            bool close = true;
            for (size_t i = 0; i < p.size(); ++i)
                close = close && std::abs(int(p[i]) - int(colour[i])) < 40;
            if (close)
                return true;
        }
    return false;
}

TEST_F(LibraryElementsPage, IsDrawnByTheJobPage)
{
    const std::u16string path = dir_.wide("library.kpj");
    const jobwriter::JobDescription description = jobwriter::ParseJobDescription(kDescription, dir_.wide(""));
    ASSERT_EQ(jobwriter::WriteJobDescription(path, description, *runtime_), S_OK);
    const JobFileItems job = OpenJobFile(CString(path));
    ASSERT_EQ(job.items.size(), 1);

    CPageScript page(job.items.at(0));
    Paper paper(4, 2);
    ASSERT_TRUE(Render(page, paper)) << page.GetErrorText().ToUtf8();

    // The fill blends half of red over the white paper.
    EXPECT_EQ(ToString(paper.AtPixel(300, 300)), ToString(Rgb(255, 127, 127)));
    // The names stand in their own places, each in its own colour, and
    // nowhere else.
    const RECT columnPlace{630, 30, 1170, 270}, rowPlace{630, 330, 1170, 570};
    EXPECT_TRUE(HasInk(paper, columnPlace, Rgb(0, 255, 0)));
    EXPECT_FALSE(HasInk(paper, rowPlace, Rgb(0, 255, 0)));
    EXPECT_TRUE(HasInk(paper, rowPlace, Rgb(0, 0, 255)));
    EXPECT_FALSE(HasInk(paper, columnPlace, Rgb(0, 0, 255)));
}

} // namespace
