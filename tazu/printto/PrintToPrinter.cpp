/*
 * Prints pages through a page context that owns the printer DC. Open creates that context and
 * Close drops it, and the other paths use it in between. PrintPages brackets a whole page in
 * BeginDocument/EndDocument, or lays out parts at the printer's resolution and walks them through
 * CPartsToDocuments, making each part a document via PrintPart. DrawPage is the path both share:
 * it sizes the page, applies the context to the DC, sends the cut and title escapes, then runs
 * StartPage, the render and EndPage. Subclasses decide through the pure virtuals where each
 * document goes.
 */
#include "tazu/printto/PrintToPrinter.h"

#include "Almek/CurrentException.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/printing.h"
#include "platform/win32/hresult.h"
#include "platform/win32/last_error.h"
#include "tazu/output/PrinterEscape.h"
#include "tazu/page/Page.h"
#include "tazu/page/PagePlacement.h"
#include "tazu/printto/PartAlignment.h"
#include "tazu/printto/PrintAbort.h"
#include "tazu/render/PrinterDevice.h"

// The parts of one page, each a document of its own.
class CPrintToPrinter::CPartsToDocuments final : public PartsOutput {
public:
    CPartsToDocuments(CPrintToPrinter& output, CPage& page) : m_output(output), m_page(page) {}

    bool PutOutPart(int index, const CutMarks::Segment& part, int repeats) override
    {
        // The repeats reach DrawPage, where they multiply the copies.
        return m_output.PrintPart(m_page, index, part, repeats);
    }
    bool CopyPart(int from, int to) override { return m_output.CopyOutput(from, to); }

private:
    CPrintToPrinter& m_output;
    CPage& m_page;
};

CPrintToPrinter::CPrintToPrinter() = default;

CPrintToPrinter::~CPrintToPrinter() = default;

bool CPrintToPrinter::Fail(const char* file, int line)
{
    // Called right after a failing API so that the system's last error still belongs to it; the
    // source position is added to the text.
    LastError().SetFromLastError(FormatSourceLine(file, line));
    return false;
}

bool CPrintToPrinter::Open()
{
    // Replaces any context left from an earlier Open.
    m_context = CPgContext::Create(Settings().paperMode);
    if (!m_context->OpenDC()) {
        LastError().SetFromText(m_context->GetErrorText());
        // A context that failed to open is not kept.
        m_context.reset();
        return false;
    }
    return true;
}

bool CPrintToPrinter::Close(bool)
{
    m_context.reset();
    return true;
}

bool CPrintToPrinter::PrinterResolution(int& dpiX, int& dpiY)
{
    const PrinterSelection& printer = m_context->GetPrinter();
    // An information context is enough here because the printer is only queried; the selected
    // DEVMODE makes the resolution that of the chosen mode.
    const gdi::DcHandle ic(CreateICW(nullptr, printer.GetName(), nullptr, printer.GetDevMode()));
    if (!ic)
        return Fail(__FILE__, __LINE__);
    dpiX = GetDeviceCaps(ic.get(), LOGPIXELSX);
    dpiY = GetDeviceCaps(ic.get(), LOGPIXELSY);
    return true;
}

bool CPrintToPrinter::PrintPages(CPage* page)
{
    if (!page)
        return true;
    const int mode = PartModeOf(*page);
    if (mode == CPage::PART_WHOLE) {
        if (!BeginDocument(*page, -1))
            return false;
        if (!PrintPage(*page)) {
            // The abort's own result is discarded; false is returned whatever it answers.
            EndDocument(false, -1);
            return false;
        }
        return EndDocument(true, -1);
    }
    // Unlike image output, an unknown part mode is an error here.
    if (mode != CPage::PART_CUT_MARKS && mode != CPage::PART_LIST) {
        LastError().SetFromCode(E_UNEXPECTED);
        return false;
    }
    int dpiX = 0, dpiY = 0;
    if (!PrinterResolution(dpiX, dpiY))
        return false;
    const CPage::SIZEF size = page->GetPrintSize(dpiX, dpiY);
    const std::vector<CutMarks::Segment> parts = PartsOf(*page, mode, size.cx, size.cy);
    // Direction 0 for a single part or none; otherwise 2 when the cut marks' orientation is 0,
    // else 1. Example: three parts with orientation 0 give 2.
    const LONG direction = parts.size() <= 1 ? 0 : page->GetCutMarks().GetOrientation() == 0 ? 2 : 1;
    // The cut layout is set once for all the parts; DrawPage leaves it alone for parts and sets it
    // only for a whole page.
    if (!m_context->SetCutLayout(size.cx, size.cy, direction)) {
        LastError().SetFromText(m_context->GetErrorText());
        return false;
    }
    CPartsToDocuments documents(*this, *page);
    return WalkParts(parts, documents);
}

bool CPrintToPrinter::PrintPage(CPage& page) { return DrawPage(page, -1, nullptr, 0); }

bool CPrintToPrinter::PrintPart(CPage& page, int partIndex, const CutMarks::Segment& part, int repeats)
{
    if (!BeginDocument(page, partIndex))
        return false;
    // DrawPage runs first, and its result decides whether EndDocument ends or aborts the document.
    return EndDocument(DrawPage(page, partIndex, &part, repeats), partIndex);
}

bool CPrintToPrinter::DrawPage(CPage& page, int partIndex, const CutMarks::Segment* part, int repeats)
{
    try {
        int dpiX = 0, dpiY = 0;
        if (!PrinterResolution(dpiX, dpiY))
            return false;
        CPage::SIZEF size;
        if (part) {
            // A part keeps its own geometry as its size instead of the page's print size.
            size = {static_cast<float>(part->geometry.width), static_cast<float>(part->geometry.height)};
        } else {
            size = page.GetPrintSize(dpiX, dpiY);
            // A whole page resets the cut layout to direction 0 each time, clearing any layout
            // left from parts.
            if (!m_context->SetCutLayout(size.cx, size.cy, 0)) {
                LastError().SetFromText(m_context->GetErrorText());
                return false;
            }
        }
        const int code = GetPlacementCode(page.IsScript(), page.GetPosition(), Settings());
        // Example: 2 copies of the page and repeats 1 give 4 copies.
        const int copies = page.GetCopies() * (repeats + 1);
        CDC* dc = m_context->ApplyToDC(page.IsScript(), code, size.cx, size.cy, copies, part ? &part->marks : nullptr);
        if (!dc) {
            LastError().SetFromText(m_context->GetErrorText());
            return false;
        }
        // The page is laid out on the whole sheet, whose corner the
        // context made the origin.
        const int resolutionX = GetDeviceCaps(*dc, LOGPIXELSX);
        const int resolutionY = GetDeviceCaps(*dc, LOGPIXELSY);
        // PHYSICALWIDTH and PHYSICALHEIGHT measure the whole sheet, margins included, matching the
        // origin the context set.
        const RECT rect{0, 0, GetDeviceCaps(*dc, PHYSICALWIDTH), GetDeviceCaps(*dc, PHYSICALHEIGHT)};
        // Example: 5100 pixels at 600 dpi give a frame 8.5 inches wide.
        const oztImage::ParentFrame frame(oztImage::Units::Inch, static_cast<float>(rect.right) / resolutionX,
                                          static_cast<float>(rect.bottom) / resolutionY, 0);

        const CPrinterEscape escape(*dc);
        if (part) {
            // The offset places the part on the sheet from its size against the frame, for the
            // part's direction and placement code.
            const float offset = GetPartAlignmentOffset(part->marks.direction, code, size.cx, size.cy,
                                                        static_cast<float>(frame.width),
                                                        static_cast<float>(frame.height));
            escape.SendCutPositions(part->marks, offset);
        } else {
            escape.SendNoCutPositions();
        }
        escape.SendJobText(page.GetTitle(true));

        // The escapes go out before StartPage, so the driver has them when the page begins.
        if (StartPage(*dc) <= 0)
            return Fail(__FILE__, __LINE__);
        bool drawn = false;
        {
            // The block ends the abort scope and destroys the device before EndPage runs.
            CPrintAbortScope abort(*dc);
            PrinterDevice device(*dc);
            drawn = part ? page.RenderPart(device, rect, frame, partIndex, *part) : page.Render(device, rect, frame);
        }
        if (!drawn) {
            if (page.GetErrorText().IsEmpty())
                LastError().SetFromCode(E_FAIL);
            LastError().SetFromText(page.GetErrorText());
            return false;
        }
        if (EndPage(*dc) <= 0)
            return Fail(__FILE__, __LINE__);
        return true;
    } catch (...) {
        CString text;
        CCurrentException::GetText(text);
        LastError().SetFromText(text);
        return false;
    }
}
