// CPrintToPrinterIndividual: printer output in which every page and part
// is a document of its own, printed into a file of the output-file-name
// rule. The file is created exclusively: when the name is taken, another
// name prefix is drawn and the document is started again under the new
// name; the file already there is left alone.
#pragma once

#include <map>

#include "tazu/printto/PrintToPrinter.h"

class CPrintToPrinterIndividual : public CPrintToPrinter {
public:
    // The file the current (or last) document goes to.
    const CString& GetOutputFileName() const { return m_outputName; }

protected:
    CPrintToPrinterIndividual();

    bool BeginDocument(CPage& page, int partIndex) override;
    bool EndDocument(bool ok, int partIndex) override;
    // Copies the file of part `from` of the current page to a new file of
    // the output-file-name rule for part `to`.
    bool CopyOutput(int from, int to) override;

    // Starts a document on the page context's DC to the file; false with
    // the reason, or with ERROR_FILE_EXISTS left as the last error and
    // nothing recorded when the name is taken.
    bool StartDocument(const CString& documentName, const CString& outputName);
    // Ends the document started (aborts it without ok, answering false).
    bool CloseDocument(bool ok);

private:
    CString m_outputName;
    // The page whose parts are being printed, and the files of its parts.
    CPage* m_page = nullptr;
    std::map<int, CString> m_partFiles;
};
