// The station's side of the maker's private printer escape: it identifies
// the maker's driver, passes it the title of each page as the job text and
// the cut positions of each part, and asks whether it can cut a paper in a
// direction. A driver that does not identify itself gets nothing further,
// and no answer ever fails a page: without one the page is printed without
// that information.
#pragma once

#include <vector>

#include "platform/gdi/types.h"
#include "platform/mfc/cstring.h"
#include "platform/spool/devmode.h"
#include "tazu/foundation/CutMarks.h"

class CPrinterEscape {
public:
    // dc is a printer DC or information context.
    explicit CPrinterEscape(HDC dc) : m_dc(dc) {}

    // Whether the driver answers the identification as the maker's does.
    bool IsMakersDriver() const;

    // Before every page or part: the page's full title, in the ANSI code
    // page, cut to the length the driver takes.
    void SendJobText(const CString& title) const;

    // Before every part: its cut positions (inches from the part's edge)
    // moved by the part's alignment offset (inches). Marks without a cut
    // direction send no positions, as SendNoCutPositions does; positions
    // beyond what the driver's cutter takes are not sent at all.
    void SendCutPositions(const CutMarks::Marks& marks, float offset) const;

    // Before every whole page: no cut positions apply.
    void SendNoCutPositions() const;

    // Whether the printer's driver, with these settings, can cut in the
    // direction (1 or 2). True when there is nothing to ask (direction 0),
    // and when it cannot be asked: the printer cannot be reached with the
    // settings, or its driver is not the maker's or does not answer.
    static bool CanCut(const CString& printer, const DEVMODEW* mode, LONG direction);

    // A position in inches as the driver takes it: micrometres, rounded,
    // truncated to 32 bits.
    static DWORD Micrometres(float inches);

private:
    // The call's answer (> 0 on success); the input is the header for the
    // sub-code followed by tail.
    int Call(DWORD subCode, const std::vector<BYTE>& tail, BYTE* output, int outputSize) const;
    // The four values of the cutter query, after identifying the driver.
    bool QueryCutter(DWORD values[4]) const;
    void SendPositions(DWORD across, DWORD along, const std::vector<DWORD>& positions) const;

    HDC m_dc;
};
