#include "tazu/printto/CustomSizerPgContext.h"

#include <algorithm>

#include "platform/spool/spool.h"
#include "tazu/output/PrinterEscape.h"
#include "tazu/printto/IndexLineRoom.h"

namespace {

// The longest side a custom paper may have, in inches.
constexpr float kMaxSide = 129.0f;

// A length in tenths of a millimetre.
LONG Tenths(float inches) { return static_cast<LONG>(inches * 254.0f + 0.5f); }

} // namespace

CCustomSizerPgContext::Size CCustomSizerPgContext::Clamp(float width, float length, const CPaperExtents& extents)
{
    Size size;
    size.fits = true;
    // Written so that a length that is no number is cut too.
    if (!(width <= kMaxSide)) {
        width = kMaxSide;
        size.fits = false;
    }
    if (!(length <= kMaxSide)) {
        length = kMaxSide;
        size.fits = false;
    }
    size.width = Tenths(std::max(width, 0.0f));
    size.length = Tenths(std::max(length, 0.0f));
    if (size.width > extents.maxWidth) {
        size.width = extents.maxWidth;
        size.fits = false;
    }
    if (size.length > extents.maxLength) {
        size.length = extents.maxLength;
        size.fits = false;
    }
    // A page smaller than the printer's smallest paper goes on the smallest
    // paper: the printer refuses a smaller one, and the page still fits.
    size.width = std::max(size.width, extents.minWidth);
    size.length = std::max(size.length, extents.minLength);
    return size;
}

bool CCustomSizerPgContext::SetCutLayout(float width, float height, LONG direction)
{
    // Each page lays out its own parts; a page printed whole has no fixed side.
    m_fixedWidth = m_fixedLength = 0;
    m_turned = false;
    if (direction != 1 && direction != 2)
        return true;
    CPaperExtents extents;
    int axis = extents.Read(GetPrinter().GetName(), &GetDevMode()) ? extents.rollAxis : 0;
    if (GetNativeOrientation() == DMORIENT_PORTRAIT)
        axis = 0;
    else if (GetNativeOrientation() == DMORIENT_LANDSCAPE)
        axis = 1;
    if (axis == 0) {
        m_fixedWidth = direction == 1 ? height : width;
        m_turned = direction == 1;
    } else {
        m_fixedLength = direction == 1 ? height : width;
        m_turned = direction == 2;
    }
    return true;
}

CCustomSizerPgContext::Size CCustomSizerPgContext::FixedSize(bool jobPage, int code, CPage::SIZEF page,
                                                             const CPaperExtents& extents) const
{
    const CIndexLineRoom room(jobPage, code, Settings());
    CPage::SIZEF size = page;
    float maxWidth = 0, maxHeight = 0;
    // The fixed side of the roll, and the limit of the side it lies on.
    if (m_fixedWidth != 0) {
        (m_turned ? size.cy : size.cx) = m_fixedWidth;
        (m_turned ? maxHeight : maxWidth) = extents.maxWidthInches;
    } else {
        (m_turned ? size.cx : size.cy) = m_fixedLength;
        (m_turned ? maxWidth : maxHeight) = extents.maxLengthInches;
    }
    const bool fitted = room.AddWithinLimits(size, maxWidth, maxHeight);
    // Laid turned: the page's height goes across the paper.
    Size paper = m_turned ? Clamp(size.cy, size.cx, extents) : Clamp(size.cx, size.cy, extents);
    // Laid turned, the paper's sides are exchanged already: the orientation
    // stays as the DEVMODE has it.
    paper.orientation = m_turned ? kKeepOrientation : DMORIENT_PORTRAIT;
    paper.fits = paper.fits && fitted;
    return paper;
}

CCustomSizerPgContext::Candidates CCustomSizerPgContext::ChooseSize(bool jobPage, int code, CPage::SIZEF page,
                                                                    const CPaperExtents& extents) const
{
    const CIndexLineRoom room(jobPage, code, Settings());
    // The upright page's caption keeps to the side along the roll's fixed
    // axis: the largest length when the length is the fixed side, else the
    // largest width; the turned page's to the other.
    const float fixedSide = extents.rollAxis == 1 ? extents.maxLengthInches : extents.maxWidthInches;
    const float otherSide = extents.rollAxis == 1 ? extents.maxWidthInches : extents.maxLengthInches;
    CPage::SIZEF upright = page;
    const bool uprightMargin = room.AddWithinLimits(upright, fixedSide, otherSide);
    Size a = Clamp(upright.cx, upright.cy, extents);
    a.orientation = DMORIENT_PORTRAIT;
    a.fits = a.fits && uprightMargin;

    CPage::SIZEF turned = page;
    const bool turnedMargin = room.AddWithinLimits(turned, otherSide, fixedSide);
    Size b = Clamp(turned.cy, turned.cx, extents);
    b.orientation = DMORIENT_LANDSCAPE;
    b.fits = b.fits && turnedMargin;

    // The paper each takes along the roll.
    const auto along = [&](const Size& s) { return extents.rollAxis == 1 ? s.width : s.length; };
    bool takeB = false;
    if (a.fits && b.fits)
        takeB = along(b) < along(a);
    else if (a.fits != b.fits)
        takeB = b.fits;
    else if (uprightMargin != turnedMargin)
        takeB = turnedMargin;
    else
        takeB = along(a) < along(b);
    return takeB ? Candidates{b, a} : Candidates{a, b};
}

void CCustomSizerPgContext::Store(const Size& size)
{
    DEVMODEW& mode = DevMode();
    mode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    mode.dmPaperWidth = static_cast<SHORT>(size.width);
    mode.dmPaperLength = static_cast<SHORT>(size.length);
    if (size.orientation != kKeepOrientation) {
        mode.dmFields |= DM_ORIENTATION;
        mode.dmOrientation = size.orientation;
    }
}

CDC* CCustomSizerPgContext::ApplyToDC(bool jobPage, int code, float width, float height, int copies,
                                      const CutMarks::Marks* marks)
{
    std::fill(std::begin(DevMode().dmFormName), std::end(DevMode().dmFormName), u'\0');
    CPaperExtents extents;
    if (!extents.Read(GetPrinter().GetName(), &GetDevMode())) {
        PGCONTEXT_FAIL();
        return nullptr;
    }
    const CPage::SIZEF page{width, height};
    if (m_fixedWidth == 0 && m_fixedLength == 0) {
        const Candidates candidates = ChooseSize(jobPage, code, page, extents);
        Store(candidates.chosen);
        // A cut the driver cannot make this way round may be made the other.
        const LONG direction = marks ? marks->direction : 0;
        if (!CPrinterEscape::CanCut(GetPrinter().GetName(), &GetDevMode(), direction))
            Store(candidates.other);
    } else {
        Store(FixedSize(jobPage, code, page, extents));
    }
    SetCopies(copies);
    if (!Reset(__FILE__, __LINE__) || !TurnIfContradicted())
        return nullptr;
    return Prepared();
}

bool CCustomSizerPgContext::TurnIfContradicted()
{
    DEVMODEW& mode = DevMode();
    constexpr DWORD kSized = DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH;
    if ((mode.dmFields & kSized) != kSized || Caps(HORZRES) == Caps(VERTRES))
        return true;
    const bool wide = mode.dmPaperWidth > mode.dmPaperLength;
    const bool implied = mode.dmOrientation == DMORIENT_LANDSCAPE ? !wide : wide;
    if (implied == PrintableIsLandscape())
        return true;
    mode.dmOrientation = mode.dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    return Reset(__FILE__, __LINE__);
}
