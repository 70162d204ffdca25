/*
 * Holds the steps every paper mode shares, and Create picks the mode's subclass. OpenDC copies the
 * settings' printer, gets a DEVMODE from the driver when there is none, notes the maker's driver's
 * orientation and makes the DC. A subclass then edits DevMode, SetCopies and the paper, calls
 * Reset and answers Prepared. Each failure goes through Fail, which reads the thread's last error,
 * so it must run right after the failing call.
 */
#include "tazu/printto/PgContext.h"

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/printing.h"
#include "platform/gdi/transform.h"
#include "platform/spool/spool.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "tazu/printto/CustomSizerPgContext.h"
#include "tazu/printto/DefaultPgContext.h"
#include "tazu/printto/PaperPickerPgContext.h"

namespace {

// The copies a DEVMODE holds.
constexpr int kMaxCopies = 9999;

} // namespace

std::unique_ptr<CPgContext> CPgContext::Create(LONG paperMode)
{
    if (paperMode == OutputSettingsRecord::CustomSize)
        return std::make_unique<CCustomSizerPgContext>();
    if (paperMode == OutputSettingsRecord::PickPaper)
        return std::make_unique<CPaperPickerPgContext>();
    return std::make_unique<CDefaultPgContext>();
}

CPgContext::CPgContext() : m_settings(GetOutputSettings()) {}

CPgContext::~CPgContext() = default;

bool CPgContext::Fail(const char* file, int line)
{
    m_lastError.SetFromLastError(FormatSourceLine(file, line));
    return false;
}

bool CPgContext::FailWith(DWORD code, const char* file, int line)
{
    SetLastError(code);
    return Fail(file, line);
}

bool CPgContext::OpenDC()
{
    m_printer = m_settings.printer;
    if (!m_printer.GetDevMode()) {
        // Cleared first so that a refresh which fails without setting an error is told apart and
        // reported as ERROR_INVALID_DATA instead of a stale code.
        SetLastError(ERROR_SUCCESS);
        const bool refreshed = m_printer.RefreshDevMode();
        // Without a DEVMODE there is nothing to choose a paper in.
        if (!refreshed || !m_printer.GetDevMode())
            return FailWith(GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_INVALID_DATA, __FILE__,
                            __LINE__);
    }
    // Zeroed on each open so a context reopened on another driver does not keep the earlier
    // orientation; read from the settings' DEVMODE before any paper is chosen in it.
    m_nativeOrientation = 0;
    if (m_printer.IsMakersDriver() && (DevMode().dmFields & DM_ORIENTATION))
        m_nativeOrientation = DevMode().dmOrientation;
    // The DC of an earlier OpenDC is let go before the new handle is attached.
    m_dc.DeleteDC();
    if (!m_dc.Attach(CreateDCW(nullptr, m_printer.GetName(), nullptr, m_printer.GetDevMode())))
        return PGCONTEXT_FAIL();
    return true;
}

bool CPgContext::SetCutLayout(float, float, LONG) { return true; }

int CPgContext::Caps(int index) const { return GetDeviceCaps(m_dc, index); }

bool CPgContext::PrintableIsLandscape() const { return Caps(HORZRES) > Caps(VERTRES); }

int CPgContext::Capabilities(WORD capability, void* output, const char* file, int line)
{
    const int answer = DeviceCapabilitiesW(m_printer.GetName(), nullptr, capability, output, m_printer.GetDevMode());
    if (answer == -1)
        Fail(file, line);
    return answer;
}

void CPgContext::SetCopies(int copies)
{
    DEVMODEW& mode = DevMode();
    mode.dmFields |= DM_COPIES;
    // dmCopies is a SHORT, so the count is kept in range: 0 becomes 1, 12000 becomes 9999.
    mode.dmCopies = static_cast<SHORT>(std::clamp(copies, 1, kMaxCopies));
}

bool CPgContext::Reset(const char* file, int line)
{
    if (!ResetDCW(m_dc, m_printer.GetDevMode()))
        return Fail(file, line);
    return true;
}

CDC* CPgContext::Prepared()
{
    // The physical offsets are the unprintable margin in device units; with an offset of 100, the
    // origin moves to -100, so logical (0,0) falls on the paper's corner and not the printable
    // area's.
    SetViewportOrgEx(m_dc, -Caps(PHYSICALOFFSETX), -Caps(PHYSICALOFFSETY), nullptr);
    return &m_dc;
}
