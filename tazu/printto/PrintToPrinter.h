// CPrintToPrinter: printer output. Each page, or each part of a page
// printed in parts, is a document of its own printed through the
// settings' printer on a DC its page context prepares: the paper chosen
// for it, the origin at the paper's corner, and the page drawn on the whole
// sheet. Before each page or part the maker's driver is told the page's
// title and where to cut (CPrinterEscape). Where each document goes is the
// business of the kinds below (CPrintToPrinterIndividual).
#pragma once

#include <memory>

#include "tazu/printto/PgContext.h"
#include "tazu/printto/PrintTo.h"

class CPrintToPrinter : public CPrintTo {
public:
    ~CPrintToPrinter() override;

protected:
    CPrintToPrinter();

    // Makes and opens the page context of the settings' paper mode.
    bool Open() override;
    // Lets go of the page context.
    bool Close(bool ok) override;
    // A page whole or in its parts; no page is the kinds' business.
    bool PrintPages(CPage* page) override;

    // The page whole, into the document begun for it.
    virtual bool PrintPage(CPage& page);
    // One part (0-based index) as a document of its own, printed
    // repeats + 1 times as often as the page.
    virtual bool PrintPart(CPage& page, int partIndex, const CutMarks::Segment& part, int repeats);
    // Makes the output of part `to` a copy of part `from`'s.
    virtual bool CopyOutput(int from, int to) = 0;
    virtual bool BeginDocument(CPage& page, int partIndex) = 0;
    // Ends the document (aborts it without ok, answering false).
    virtual bool EndDocument(bool ok, int partIndex) = 0;

    CPgContext* Context() { return m_context.get(); }
    // The printer's resolution in dots per inch.
    bool PrinterResolution(int& dpiX, int& dpiY);
    // Records the last error with the source position; false.
    bool Fail(const char* file, int line);

private:
    class CPartsToDocuments;

    // Prepares the DC and draws the page (no part) or the part on a new
    // page of the open document.
    bool DrawPage(CPage& page, int partIndex, const CutMarks::Segment* part, int repeats);

    std::unique_ptr<CPgContext> m_context;
};
