// CPrintToPrinterRIP: the printer output of the RIP task. Besides the
// documents of its pages it prints the batch's job-level document: a
// document without pages whose spool data the RIP task puts into its RIP
// job file, written to the base name the task gives + ".spl".
#pragma once

#include <vector>

#include "tazu/printto/PrintToPrinterIndividual.h"

class CPrintToPrinterRIP final : public CPrintToPrinterIndividual {
public:
    CPrintToPrinterRIP();
    ~CPrintToPrinterRIP() override;

    bool WantsSpoolData() const override;

protected:
    bool SetDocumentBase(CPage* page, const CString& base) override;
    bool PrintPages(CPage* page) override;
    // Without ok, deletes the job-level files written by this PrintToFile.
    bool Finish(bool ok) override;

private:
    CString m_base;
    std::vector<CString> m_spoolFiles;
};
