// CPgContext: the printer device context of printer output, prepared for
// each page or part. It keeps a private copy of the settings' printer and
// DEVMODE, chooses or sets the paper in that DEVMODE, resets the DC with it
// and moves the origin to the paper's corner, so that the page is drawn on
// the whole sheet. The printer output makes one per batch, by the settings'
// paper mode: 0 CDefaultPgContext (the DEVMODE's paper, turned to the
// page's shape), 1 CPaperPickerPgContext (the best paper of the driver),
// 2 CCustomSizerPgContext (a paper of the page's own size). Each makes
// room for the index line as the image files do (CIndexLineRoom).
//
// Failures leave the system's text and the source position in the
// context's first-error text: OpenDC answers false, ApplyToDC null.
#pragma once

#include <memory>

#include "Almek/ErrorText.h"
#include "platform/mfc/cdc.h"
#include "tazu/foundation/CutMarks.h"
#include "tazu/output/OutputSettings.h"
#include "tazu/output/PrinterSelection.h"

class CPgContext {
public:
    // The context of the paper mode: 2 custom sizes, 1 the driver's
    // papers, any other the DEVMODE's paper.
    static std::unique_ptr<CPgContext> Create(LONG paperMode);

    virtual ~CPgContext();
    CPgContext(const CPgContext&) = delete;
    CPgContext& operator=(const CPgContext&) = delete;

    // Takes the active settings' printer, asks its driver for a DEVMODE
    // when the settings hold none, and makes the printer's DC. False, with
    // the reason, when there is no DEVMODE to be had or no DC.
    virtual bool OpenDC();
    // The layout of a page of width x height inches cut in parts in the
    // direction (0 none, 1 across its width, 2 across its height), before
    // its parts are prepared. True here.
    virtual bool SetCutLayout(float width, float height, LONG direction);
    // Prepares the DC for a page or part of width x height inches placed
    // on the paper by code (an effective placement code), printed copies
    // times, with the part's cut marks (null for a whole page). The DC, its
    // origin at the paper's corner; null on failure.
    virtual CDC* ApplyToDC(bool jobPage, int code, float width, float height, int copies,
                           const CutMarks::Marks* marks) = 0;

    const CErrorText& GetErrorText() const { return m_lastError; }
    CDC& GetDC() { return m_dc; }
    const PrinterSelection& GetPrinter() const { return m_printer; }
    // The DEVMODE the DC was last made or reset with.
    const DEVMODEW& GetDevMode() const { return *m_printer.GetDevMode(); }
    // The orientation of the maker's driver's DEVMODE (0 for another driver
    // or a DEVMODE that sets none).
    LONG GetNativeOrientation() const { return m_nativeOrientation; }

protected:
    CPgContext();

    const OutputSettings& Settings() const { return m_settings; }
    DEVMODEW& DevMode() { return *m_printer.GetDevMode(); }

    // The DC's device capability.
    int Caps(int index) const;
    // Whether the printable area is wider than high.
    bool PrintableIsLandscape() const;
    // The printer's DeviceCapabilitiesW answer with the DEVMODE; -1 is
    // recorded as the failure at the source position.
    int Capabilities(WORD capability, void* output, const char* file, int line);
    // The number of copies the page is printed in.
    void SetCopies(int copies);
    // Resets the DC with the DEVMODE; false with the reason recorded.
    bool Reset(const char* file, int line);
    // Moves the origin to the paper's corner and answers the DC.
    CDC* Prepared();
    // Records the last error with the source position; false.
    bool Fail(const char* file, int line);
    bool FailWith(DWORD code, const char* file, int line);

    CErrorText m_lastError;

private:
    OutputSettings m_settings;
    PrinterSelection m_printer;
    LONG m_nativeOrientation = 0;
    CDC m_dc;
};

// Records the failure at this line of the caller.
#define PGCONTEXT_FAIL() Fail(__FILE__, __LINE__)
