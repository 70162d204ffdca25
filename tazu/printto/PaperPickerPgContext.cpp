/*
 * Picks one of the driver's listed papers for a page. OpenDC loads the paper numbers and sizes.
 * Choose ranks the usable papers, upright and turned, and keeps the smallest that takes the page
 * with its caption or, when none does, the largest. ApplyToDC selects the choice, tries other
 * papers while the driver cannot cut in the marks' direction, resets, and matches the orientation
 * to the printable area.
 */
#include "tazu/printto/PaperPickerPgContext.h"

#include <algorithm>

#include "platform/spool/printer_description.h"
#include "platform/spool/spool.h"
#include "platform/win32/error_codes.h"
#include "tazu/output/PrinterEscape.h"
#include "tazu/printto/IndexLineRoom.h"

namespace {

// The driver's own papers, which the settings may restrict the choice to.
constexpr WORD kFirstCustomPaper = 256;
// The papers a driver lists at most: the lists are sized for this many,
// whatever the count the driver answered first.
constexpr int kMaxPapers = static_cast<int>(spool::kMaxPapers);

float Area(CPage::SIZEF size) { return size.cx * size.cy; }

// Papers are ranked by their sizes as listed, whichever way they are laid:
// the same paper turned never comes before itself, so of a paper that
// takes the page both ways the way it is listed stays.
CPage::SIZEF Listed(const CPaperPickerPgContext::Choice& choice)
{
    return {choice.paper->width, choice.paper->height};
}

} // namespace

CPage::SIZEF CPaperPickerPgContext::Choice::Size() const
{
    if (!paper)
        return {};
    return turned ? CPage::SIZEF{paper->height, paper->width} : CPage::SIZEF{paper->width, paper->height};
}

// Smaller area comes first, then smaller height, then smaller width: 8.5 x 11 comes before 11 x
// 17, and of 8 x 10 and 10 x 8 the latter comes first.
bool CPaperPickerPgContext::ComesBefore(CPage::SIZEF a, CPage::SIZEF b)
{
    if (Area(a) != Area(b))
        return Area(a) < Area(b);
    if (a.cy != b.cy)
        return a.cy < b.cy;
    return a.cx < b.cx;
}

// The list is reloaded whenever the DC opens, and a failed load fails the open.
bool CPaperPickerPgContext::OpenDC() { return CPgContext::OpenDC() && LoadPapers(); }

bool CPaperPickerPgContext::LoadPapers()
{
    m_papers.clear();
    const int count = Capabilities(DC_PAPERS, nullptr, __FILE__, __LINE__);
    if (count == -1)
        return false;
    const int sizes = Capabilities(DC_PAPERSIZE, nullptr, __FILE__, __LINE__);
    if (sizes == -1)
        return false;
    // The counts of numbers and sizes must agree and stay within kMaxPapers, or the load fails
    // with ERROR_INVALID_DATA.
    if (count != sizes || count < 0 || count > kMaxPapers)
        return FailWith(ERROR_INVALID_DATA, __FILE__, __LINE__);
    std::vector<WORD> numbers(kMaxPapers);
    std::vector<POINT> points(kMaxPapers);
    const int listed = Capabilities(DC_PAPERS, numbers.data(), __FILE__, __LINE__);
    if (listed == -1)
        return false;
    const int measured = Capabilities(DC_PAPERSIZE, points.data(), __FILE__, __LINE__);
    if (measured == -1)
        return false;
    // The printer's papers changed between the questions.
    if (listed != count || measured != count)
        return FailWith(ERROR_INVALID_DATA, __FILE__, __LINE__);
    // DC_PAPERSIZE gives tenths of a millimetre, and dividing by 254 gives inches.
    for (int i = 0; i < count; ++i)
        m_papers.push_back({numbers[i], static_cast<float>(points[i].x) / 254.0f,
                            static_cast<float>(points[i].y) / 254.0f});
    return true;
}

CPaperPickerPgContext::Choice CPaperPickerPgContext::Choose(bool jobPage, int code, CPage::SIZEF page,
                                                            const std::vector<WORD>& excluded) const
{
    const CIndexLineRoom room(jobPage, code, Settings());
    const bool landscape = page.cy < page.cx;
    Choice fitting;
    Choice other;
    for (const Paper& paper : m_papers) {
        // With customPapersOnly set, the driver's standard numbers below 256 are skipped.
        if (Settings().customPapersOnly && paper.number < kFirstCustomPaper)
            continue;
        if (std::find(excluded.begin(), excluded.end(), paper.number) != excluded.end())
            continue;
        // Each paper is tried both as listed and turned, so a paper that takes the page only one
        // way round still counts.
        for (const bool turned : {false, true}) {
            const Choice choice{&paper, turned};
            const CPage::SIZEF size = choice.Size();
            if (room.Fits(page, size)) {
                if (!fitting.paper || ComesBefore(Listed(choice), Listed(fitting)))
                    fitting = choice;
            } else if (!fitting.paper) {
                if (!other.paper) {
                    other = choice;
                } else if (other.paper == choice.paper) {
                    // The same paper turned: the way that has the page's shape.
                    const CPage::SIZEF kept = other.Size();
                    if ((size.cy < size.cx) == landscape && (kept.cy < kept.cx) != landscape)
                        other = choice;
                } else if (Area(size) > Area(other.Size()) ||
                           (Area(size) == Area(other.Size()) && ComesBefore(Listed(choice), Listed(other)))) {
                    other = choice;
                }
            }
        }
    }
    // An empty choice means there is no usable paper at all, for example when every paper is
    // excluded.
    return fitting.paper ? fitting : other;
}

CDC* CPaperPickerPgContext::ApplyToDC(bool jobPage, int code, float width, float height, int copies,
                                      const CutMarks::Marks* marks)
{
    const CPage::SIZEF page{width, height};
    const auto select = [this](const Choice& choice) {
        DEVMODEW& mode = DevMode();
        // The chosen paper's own size: no size of the caller's own.
        mode.dmFields = (mode.dmFields | DM_PAPERSIZE | DM_ORIENTATION) & ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
        mode.dmPaperSize = static_cast<SHORT>(choice.paper->number);
        mode.dmOrientation = choice.turned ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    };
    // The first choice is kept as the fallback for when no other paper can cut.
    const Choice first = Choose(jobPage, code, page, {});
    Choice choice = first;
    if (choice.paper)
        select(choice);
    const LONG direction = marks ? marks->direction : 0;
    std::vector<WORD> excluded;
    // Each paper the driver cannot cut in direction 1 or 2 is excluded and the next choice
    // selected; the list shrinks by one paper each round, so the loop ends.
    while (choice.paper && (direction == 1 || direction == 2) &&
           !CPrinterEscape::CanCut(GetPrinter().GetName(), &GetDevMode(), direction)) {
        excluded.push_back(choice.paper->number);
        choice = Choose(jobPage, code, page, excluded);
        // When the papers run out, the first choice is selected again and used even though the
        // driver cannot cut it.
        if (!choice.paper) {
            choice = first;
            select(choice);
            break;
        }
        select(choice);
    }
    // With no usable paper, paper size and orientation are dropped from the DEVMODE, so it names
    // none.
    if (!choice.paper) {
        DEVMODEW& mode = DevMode();
        mode.dmFields &= ~(DM_ORIENTATION | DM_PAPERSIZE);
        mode.dmOrientation = 0;
        mode.dmPaperSize = 0;
    }
    SetCopies(copies);
    if (!Reset(__FILE__, __LINE__))
        return nullptr;
    if (choice.paper && !MatchOrientation(choice))
        return nullptr;
    return Prepared();
}

// Turns the orientation once more when, after the reset, the printable area's shape contradicts
// the chosen paper and orientation; a square paper or a square printable area needs nothing.
bool CPaperPickerPgContext::MatchOrientation(const Choice& choice)
{
    DEVMODEW& mode = DevMode();
    const Paper& paper = *choice.paper;
    if (!(mode.dmFields & DM_ORIENTATION) || Caps(HORZRES) == Caps(VERTRES) || paper.width == paper.height)
        return true;
    const bool paperLandscape = paper.height < paper.width;
    SHORT turned = 0;
    // Example: a paper listed 8.5 x 11 and set portrait should print portrait, so a landscape
    // printable area means the driver turned it; landscape is then set and the DC is reset.
    if (mode.dmOrientation == DMORIENT_PORTRAIT && paperLandscape != PrintableIsLandscape())
        turned = DMORIENT_LANDSCAPE;
    else if (mode.dmOrientation == DMORIENT_LANDSCAPE && paperLandscape == PrintableIsLandscape())
        turned = DMORIENT_PORTRAIT;
    if (!turned)
        return true;
    mode.dmOrientation = turned;
    return Reset(__FILE__, __LINE__);
}
