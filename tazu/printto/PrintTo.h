// CPrintTo: the output of one batch. The RIP task makes one object per run
// (CPrintTo::Create, by the active settings' output type), opens it for the
// batch, hands it one page after another with a base file name, and closes
// it:
//
//   BeginBatch(batch, {}, -1, -1)
//   PrintToFile(nullptr, base)      once, only when WantsSpoolData(): the
//                                   job-level document, written to
//                                   base + ".spl"
//   PrintToFile(page, base + "<n>") once per page
//   EndBatch(ok)                    a good end makes every file the batch
//                                   put out durable, with its folder's
//                                   names, before it answers true; where
//                                   that cannot be done (GetFolderSyncs)
//                                   the batch still ends well
//   RemoveBatchOutput()             when the batch's RIP job file is not
//                                   kept although EndBatch answered true
//                                   (a stop, a failed page table)
//
// Two kinds exist: CPrintToBitmap renders every page or part into a 24-bit
// bitmap and saves it as an image file named base + ".spl" (a whole page)
// or base + "^<part>.spl" (a part); CPrintToPrinterRIP prints every page
// or part through the settings' printer as a document of its own, into a
// file named by the output-file-name rule (MakeOutputFileName).
//
// Every failure becomes the object's first error text (GetErrorText) and
// the operation answers false. A batch that ends badly leaves nothing it
// wrote: EndBatch(false) removes every document and image file the batch
// put out, and so does RemoveBatchOutput after a good EndBatch. Output
// files are created exclusively; a name taken by someone else is never
// overwritten or deleted: another name prefix is drawn instead.
//
// An object is used by the RIP worker thread only, which reads the active
// output settings (a copy taken when the object is made and at each
// BeginBatch).
#pragma once

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "Almek/ErrorText.h"
#include "platform/gdi/types.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/file_sync.h"
#include "tazu/foundation/CutMarks.h"
#include "tazu/output/OutputSettings.h"
#include "tazu/page/Page.h"

class CBatch;

class CPrintTo {
public:
    // The output the active settings ask for: image files for output type
    // 1, the printer for any other. Never null; a setting that cannot be
    // used (a LUT that cannot be read) makes BeginBatch fail with its text.
    static std::unique_ptr<CPrintTo> Create();

    virtual ~CPrintTo();
    CPrintTo(const CPrintTo&) = delete;
    CPrintTo& operator=(const CPrintTo&) = delete;

    // Whether the RIP task puts out the batch's job-level document
    // (PrintToFile with no page) after BeginBatch.
    virtual bool WantsSpoolData() const;

    // Takes the batch (and a companion pointer kept as long), the part
    // count and index of a batch split into numbered parts (-1 and -1 when
    // it is not), opens the output and draws the batch's name prefix. When
    // the output cannot open, the answer is false and the batch (with its
    // companion) is let go at once.
    bool BeginBatch(std::shared_ptr<CBatch> batch, std::shared_ptr<void> companion, int partCount, int partIndex);
    // Puts out one page (whole or in its parts, as the settings and the
    // page say) under base; with no page, the job-level document.
    bool PrintToFile(CPage* page, const CString& base);
    // Ends the batch and closes the output; the batch is released. With ok
    // false, and whenever the answer is false, every file the batch put out
    // is removed.
    bool EndBatch(bool ok);
    // Removes every document and image file the batch put out (those of the
    // last batch after EndBatch).
    void RemoveBatchOutput();

    // The folders of the files the last good EndBatch put out, each with
    // how its sync ended: synced, or one that cannot be synced (a file
    // system that syncs nothing, a folder this user may not open), which
    // does not fail the batch but leaves it unsafe against a power cut.
    const win32::FolderSyncs& GetFolderSyncs() const { return m_folderSyncs; }

    // The first error of the run: empty while nothing failed.
    const CErrorText& GetErrorText() const { return m_lastError; }

    // The page's full title, and ", Part <n>" for a part (0-based index).
    static CString GetDocumentName(CPage& page, int partIndex);
    // The application's title, " - " and the batch's name when there is a
    // batch, and " <part>/<count>" of a batch split into numbered parts.
    CString GetBatchTitle() const;
    // The name of a page's (or part's) printed document: the output folder
    // of the settings' type, the settings' file-name prefix, the batch's
    // name prefix, the page part (the page's name with file naming 0, "1"
    // with file naming 1), "^<part>" for a part, the suffix, "#<n>" when
    // the same name (letter case aside) was made n > 1 times in the batch,
    // "(<copies>)" and "." with the extension. Each call counts.
    CString MakeOutputFileName(CPage& page, int copies, int partIndex);
    // The batch's name prefix: four random digits and "_".
    const CString& GetNamePrefix() const { return m_namePrefix; }
    // The parts of a page in part mode 1 (its cut marks, cut at the page's
    // size in inches) or 2 (its own part list); none in any other mode.
    static std::vector<CutMarks::Segment> PartsOf(const CPage& page, int partMode, float width, float height);

protected:
    CPrintTo();

    // The steps of the batch protocol; the base answers true.
    virtual bool Open();
    virtual bool Prepare();
    virtual bool SetDocumentBase(CPage* page, const CString& base);
    virtual bool PrintPages(CPage* page) = 0;
    virtual bool Finish(bool ok);
    virtual bool OnEndBatch(bool ok);
    virtual bool Close(bool ok);

    // The settings of the run: a copy of the active settings, taken when
    // the object is made and renewed by BeginBatch.
    const OutputSettings& Settings() const { return m_settings; }
    // The page's part mode when the settings split pages into parts, else
    // whole.
    int PartModeOf(CPage& page) const;
    // Draws the page (no part) or the part into rect of the DC with the
    // frame, the abort procedure installed; a failed drawing takes over the
    // page's error text and answers false.
    bool RenderOnto(HDC dc, CPage& page, const RECT& rect, const oztImage::ParentFrame& frame, int partIndex,
                    const CutMarks::Segment* part);
    // Takes over the text of the exception being handled; false.
    bool FailWithCurrentException();
    // A part's size in inches, from the unit its geometry is in.
    static CPage::SIZEF PartSize(const CutMarks::Segment& part);

    // How a walk over the parts of a page puts each part out.
    struct PartsOutput {
        virtual ~PartsOutput() = default;
        // Puts out part index (repeats: how many parts after it repeat it
        // and are not put out themselves).
        virtual bool PutOutPart(int index, const CutMarks::Segment& part, int repeats) = 0;
        // Makes the output of part `to` a copy of part `from`'s.
        virtual bool CopyPart(int from, int to) = 0;
    };
    // Puts out the parts in order. A part whose closing flag is set is
    // repeated by the part after it: of such a run only the first part is
    // put out, and the others are copies of its output (or, when the
    // settings put repeated parts out once, nothing). A copy that fails
    // ends its run, and the part not copied is put out in its own right.
    // The first failed part ends the walk with false.
    bool WalkParts(const std::vector<CutMarks::Segment>& parts, PartsOutput& output);

    // Keeps path among the files of the batch (removed by
    // RemoveBatchOutput).
    void AddBatchOutput(const CString& path);

    // Draws another name prefix: after a name that someone else took.
    void DrawNamePrefix();

    CErrorText& LastError() { return m_lastError; }

private:
    void ReleaseBatch();
    // Syncs every file of the batch and the folders they lie in: the print
    // server may read them from the moment the RIP job file has its name,
    // also after a power cut. False with the first failure; a sync that
    // cannot be done is kept in m_folderSyncs instead.
    bool SyncBatchOutput();
    // Takes the reason of the failed sync of path (an errno) as the error.
    bool FailToSync(const CString& path, int error);

    struct NoCaseLess {
        bool operator()(const CString& a, const CString& b) const;
    };

    OutputSettings m_settings;
    std::shared_ptr<CBatch> m_batch;
    std::shared_ptr<void> m_companion;
    CErrorText m_lastError;
    int m_partCount = -1;
    int m_partIndex = -1;
    CString m_namePrefix;
    std::map<CString, unsigned, NoCaseLess> m_outputNames;
    std::vector<CString> m_batchOutput;
    win32::FolderSyncs m_folderSyncs;
    std::mt19937 m_random;
};
