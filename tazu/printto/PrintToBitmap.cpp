/*
 * Writes each page, or each cut part of a page, as an image file of its own. PrintPages chooses by
 * the page's part mode: a whole page goes straight to PutOut with index -1, while parts are cut at
 * a fixed 150 dpi and walked through CPartsToFiles. That walk sends each part to PutOut and turns
 * a repeated part into a file copy through CopyImageFile. PutOut sizes a bitmap DC for the page or
 * part plus its index line, renders into it and saves it with the LUT and sharpening taken at
 * construction. Each file written is added to the batch output.
 */
#include "tazu/printto/PrintToBitmap.h"

#include <cmath>

#include "Almek/CurrentException.h"
#include "oztImage/Units.h"
#include "platform/win32/copy_file.h"
#include "platform/win32/hresult.h"
#include "platform/win32/last_error.h"
#include "platform/win32/messages.h"
#include "tazu/page/Page.h"
#include "tazu/page/PagePlacement.h"
#include "tazu/printto/AutoRotation.h"
#include "tazu/printto/BitmapDC.h"
#include "tazu/printto/IndexLineRoom.h"
#include "tazu/printto/PrintToStrings.h"

namespace {

// The resolution the parts of a page in part mode 1 are cut at.
constexpr int kPartsDpi = 150;
// The largest side of an image file in pixels, as the image runtime
// takes them.
constexpr float kMaxPixels = 65535;

// Where and why an image file could not be written.
CString WriteFailureText(const CString& path, HRESULT failure)
{
    // The HRESULT is passed as a DWORD with its bits unchanged; a Win32 error code must first be
    // wrapped with HRESULT_FROM_WIN32, as CopyImageFile does.
    const std::u16string reason = SystemReasonText(static_cast<DWORD>(failure));
    CString format;
    format.LoadString(IDS_CANNOT_WRITE_BITMAP);
    CString text;
    // The format takes two strings in order: the file path, then the system's reason.
    text.Format(format.GetString(), path.GetString(), reason.c_str());
    return text;
}

} // namespace

// The parts of one page, each to an image file of its own.
class CPrintToBitmap::CPartsToFiles final : public PartsOutput {
public:
    CPartsToFiles(CPrintToBitmap& output, CPage& page) : m_output(output), m_page(page) {}

    // The repeat count is not used here; repeated parts reach this output as CopyPart calls
    // instead.
    bool PutOutPart(int index, const CutMarks::Segment& part, int) override
    {
        return m_output.PutOut(m_page, index, &part);
    }
    // Duplicates part from's file under part to's name instead of drawing the part again.
    bool CopyPart(int from, int to) override { return m_output.CopyImageFile(from, to); }

private:
    CPrintToBitmap& m_output;
    CPage& m_page;
};

// The sharpening is read once, so settings changed after construction do not reach this output.
CPrintToBitmap::CPrintToBitmap() : m_sharpen(Settings().sharpen)
{
    // With no LUT named, m_lut stays default-constructed and m_lutError stays empty, so Open
    // succeeds.
    if (Settings().lutName.IsEmpty())
        return;
    // A failing HRESULT and a thrown exception both end up as text in m_lutError, so construction
    // itself never fails; Open reports the error later.
    try {
        LUTEntry entry = LUTStore::Get().GetRIP().Find(Settings().lutName);
        // The VARIANT is initialised before GetValues so that VariantClear below is valid even
        // when GetValues fails without filling it.
        VARIANT values;
        VariantInit(&values);
        const HRESULT hr = entry.GetValues(&values);
        if (FAILED(hr))
            m_lutError.SetFromCode(hr);
        else
            m_lut = LUTValues(values);
        // Runs on both the success and the failure branch of GetValues.
        VariantClear(&values);
    } catch (...) {
        CString text;
        CCurrentException::GetText(text);
        m_lutError.SetFromText(text);
    }
}

CPrintToBitmap::~CPrintToBitmap() = default;

bool CPrintToBitmap::Open()
{
    // The LUT error from construction surfaces here and fails the job before any page is drawn.
    if (m_lutError.IsEmpty())
        return true;
    LastError().SetFromText(m_lutError);
    return false;
}

bool CPrintToBitmap::SetDocumentBase(CPage*, const CString& base)
{
    m_base = base;
    return true;
}

// Example: with base "job", index -1 gives "job.spl" and index 2 gives "job^3.spl".
CString CPrintToBitmap::GetImageFileName(int partIndex) const
{
    CString name = m_base;
    if (partIndex != -1)
        name.AppendFormat(u"^%d", partIndex + 1);
    return name + u".spl";
}

bool CPrintToBitmap::PrintPages(CPage* page)
{
    // Image files have no job-level document.
    if (!page)
        return true;
    // Part modes other than whole, cut marks and list write nothing and still count as success.
    const int mode = PartModeOf(*page);
    if (mode == CPage::PART_WHOLE)
        return PutOut(*page, -1, nullptr);
    if (mode != CPage::PART_CUT_MARKS && mode != CPage::PART_LIST)
        return true;
    // Parts are cut from the page sized at kPartsDpi, whatever the settings' resolution; PutOut
    // later turns each part into its own size through PartSize.
    const CPage::SIZEF size = page->GetPrintSize(kPartsDpi, kPartsDpi);
    CPartsToFiles files(*this, *page);
    return WalkParts(PartsOf(*page, mode, size.cx, size.cy), files);
}

bool CPrintToBitmap::CopyImageFile(int from, int to)
{
    const CString target = GetImageFileName(to);
    // With FALSE, an existing file at the target is overwritten.
    if (!CopyFileW(GetImageFileName(from), target, FALSE)) {
        // GetLastError is read straight after the failed copy, before any other call can replace
        // it.
        LastError().SetFromText(WriteFailureText(target, HRESULT_FROM_WIN32(GetLastError())));
        return false;
    }
    // A copied file counts in the batch output just like a drawn one.
    AddBatchOutput(target);
    return true;
}

bool CPrintToBitmap::PutOut(CPage& page, int partIndex, const CutMarks::Segment* part)
{
    const CString name = GetImageFileName(partIndex);
    const int dpi = Settings().resolution;
    CPage::SIZEF size;
    if (!part)
        size = page.GetPrintSize(dpi, dpi);
    else
        size = PartSize(*part);
    // The index line's room depends on the placement code, and it is added before the rotation is
    // chosen, so GetAutoQuarterTurns sees the final shape.
    const int code = GetPlacementCode(page.IsScript(), page.GetPosition(), Settings());
    size = CIndexLineRoom(page.IsScript(), code, Settings()).AddTo(size);
    // The bitmap is drawn unrotated; the quarter turns are applied only when it is saved.
    const int quarterTurns = GetAutoQuarterTurns(size.cx, size.cy, Settings());

    // In single precision and truncated; sizes that no image file can have
    // are refused before anything is made of them.
    const float width = static_cast<float>(dpi) * size.cx;
    // Sizes are in inches. Example: 8.5 x 11 at 300 dpi gives 2550 x 3300 pixels, and the largest
    // side allowed at 300 dpi is about 218 inches.
    const float height = static_cast<float>(dpi) * size.cy;
    CBitmapDC dc;
    // Because the test is written as a negation, a NaN size also fails it, since every comparison
    // with NaN is false.
    if (!(width >= 1 && width <= kMaxPixels && height >= 1 && height <= kMaxPixels) ||
        !dc.Create(static_cast<int>(width), static_cast<int>(height), dpi, dpi)) {
        LastError().SetFromResource(IDS_CANNOT_CREATE_BITMAP_DC);
        return false;
    }
    // These are truncated the same way as the values passed to dc.Create, so the rectangle matches
    // the bitmap.
    const int pixelsX = static_cast<int>(width);
    const int pixelsY = static_cast<int>(height);
    try {
        const RECT rect{0, 0, pixelsX, pixelsY};
        // The frame is measured back from the truncated pixels. Example: 2550 / 300 = 8.5 inches;
        // any fraction of a pixel lost to truncation makes the frame slightly smaller than the
        // size.
        const oztImage::ParentFrame frame(oztImage::Units::Inch, static_cast<float>(pixelsX) / dpi,
                                          static_cast<float>(pixelsY) / dpi, 0);
        if (!RenderOnto(dc, page, rect, frame, partIndex, part))
            return false;
        const HRESULT saved =
            dc.Save(name, m_lut, m_sharpen, Settings().imageFormat, Settings().imageQuality, quarterTurns);
        // Only S_OK counts as written; any other code, success codes included, is reported as a
        // write failure.
        if (saved != S_OK) {
            LastError().SetFromText(WriteFailureText(name, saved));
            return false;
        }
    } catch (...) {
        // An exception from drawing or saving becomes the job's error, and no batch output is
        // added.
        return FailWithCurrentException();
    }
    // Reached only after the save succeeded, so only complete files are listed.
    AddBatchOutput(name);
    return true;
}
