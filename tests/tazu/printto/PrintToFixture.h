// What the output tests share: pages drawn as the RIP task's pages are
// (bitmap pages from pictures written here, job pages from the fixture
// jobs), a page kind whose answers a test sets, a machine hive of the
// test's own (so the spooler's default printers), an output folder, and a
// batch run through the protocol the RIP task drives.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/draw.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/string_resources.h"
#include "support/registry_sandbox.h"
#include "tazu/foundation/Batch.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/page/PageBitmap.h"
#include "tazu/page/PageScript.h"
#include "tazu/pagedraw/PageDrawFixture.h"
#include "tazu/printto/PrintTo.h"
#include "tazu/rip/ImageFileBitmap.h"
#include "tazu/rip/JobFile.h"

// A page whose answers the test sets. Drawn, it fills its whole rectangle
// with its colour (or fails with its text), and remembers where it drew.
class ScriptedPage final : public CPage {
public:
    ScriptedPage() : CPage(nullptr, 1) {}
    ScriptedPage(const ScriptedPage&) = default;

    std::unique_ptr<CPage> Clone() const override { return std::make_unique<ScriptedPage>(*this); }
    bool IsScript() const override { return script; }
    CString GetTitle(bool full) const override { return full ? title : CString(u"short"); }
    CString GetName() const override { return name; }
    int GetCopies() const override { return CopiesField(); }
    SIZEF GetLayoutSize() const override { return size; }
    float GetWidth() const override { return size.cx; }
    float GetHeight() const override { return size.cy; }
    int GetPosition() const override { return position; }
    int GetPartMode() const override { return partMode; }
    CutMarks GetCutMarks() const override { return cutMarks; }
    std::vector<CutMarks::Segment> GetParts() const override { return parts; }

    bool Render(RenderDevice& device, const RECT& rect, const oztImage::ParentFrame& frame) override
    {
        return Draw(device, rect, frame);
    }
    bool RenderPart(RenderDevice& device, const RECT& rect, const oztImage::ParentFrame& frame, int index,
                    const CutMarks::Segment&) override
    {
        drawnParts.push_back(index);
        return Draw(device, rect, frame);
    }

    bool script = false;
    CString title = u"Title";
    CString name = u"Page";
    SIZEF size{2, 1};
    int position = 0;
    int partMode = PART_WHOLE;
    CutMarks cutMarks;
    std::vector<CutMarks::Segment> parts;
    // Fails every rendering from this one on (0 the first).
    int failFrom = -1;
    COLORREF colour = RGB(0, 0, 200);

    int renderings = 0;
    RECT lastRect{};
    oztImage::ParentFrame lastFrame;
    std::vector<int> drawnParts;

private:
    bool Draw(RenderDevice& device, const RECT& rect, const oztImage::ParentFrame& frame)
    {
        lastRect = rect;
        lastFrame = frame;
        if (failFrom >= 0 && renderings++ >= failFrom) {
            ErrorText().SetFromText(u"The page went wrong.");
            return false;
        }
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(device.GetDC(), &rect, brush);
        DeleteObject(brush);
        return true;
    }
};

// A part of the given size in inches with its closing flag.
inline CutMarks::Segment PartOf(double width, double height, BYTE closing = 0)
{
    CutMarks::Segment part;
    part.geometry = oztImage::Geometry(oztImage::Units::Inch, width / 2, height / 2, width, height);
    part.closing = closing;
    return part;
}

class PrintToTest : public PageDrawTest {
protected:
    void SetUp() override
    {
        PageDrawTest::SetUp();
        static const StringResource title[] = {{AFX_IDS_APP_TITLE, u"Rastelo"}};
        win32::AddStringResources(title);
        std::filesystem::create_directory(Out());
    }

    std::filesystem::path Out() const { return dir_ / "out"; }
    std::u16string OutWide(const std::string& name = {}) const
    {
        return dir_.wide(name.empty() ? "out" : "out/" + name);
    }
    std::vector<std::string> OutNames() const { return FolderNames(Out()); }

    // A bitmap page of a picture saved as PNG at dpi.
    std::shared_ptr<CPageBitmap> BitmapPage(const std::string& name, const TestPicture& picture, int dpi = 100)
    {
        const BitmapFileItem item = OpenBitmapFile(CString(Put(name, MakePng(picture, dpi))));
        EXPECT_NE(item.item, nullptr) << name;
        return item.item ? std::make_shared<CPageBitmap>(item.item, CString()) : nullptr;
    }

    // The pages of a fixture job, read from a copy in the folder.
    std::vector<std::shared_ptr<CPageScript>> JobPages(const std::string& fixture)
    {
        std::filesystem::copy_file(std::filesystem::path(RASTELO_JOB_FIXTURES) / fixture, dir_ / fixture);
        const JobFileItems job = OpenJobFile(CString(dir_.wide(fixture)));
        EXPECT_FALSE(job.items.isEmpty()) << fixture;
        std::vector<std::shared_ptr<CPageScript>> pages;
        for (const auto& item : job.items)
            pages.push_back(std::make_shared<CPageScript>(item));
        return pages;
    }

    std::shared_ptr<CBatch> Batch(const char16_t* name)
    {
        return std::make_shared<CBatch>(std::make_shared<CImageSource>(dir_.wide("source").c_str()), name);
    }

    // Runs a batch through an output made for the active settings as the
    // RIP task does: begin, the job-level document when the output wants
    // one, each page under base + its number, end. False at the first step
    // that fails (the batch is then ended with false).
    bool RunBatch(CPrintTo& output, const std::vector<CPage*>& pages, const std::string& base = "job#")
    {
        if (!output.BeginBatch(Batch(u"Batch"), {}, -1, -1))
            return false;
        bool ok = true;
        if (output.WantsSpoolData()) {
            ok = output.PrintToFile(nullptr, CString(dir_.wide("spool")));
            std::filesystem::remove(dir_ / "spool.spl");
        }
        for (size_t i = 0; ok && i < pages.size(); ++i)
            ok = output.PrintToFile(pages[i], CString(OutWide(base + std::to_string(i + 1))));
        const bool ended = output.EndBatch(ok);
        return ok && ended;
    }
};
