/*
 * Carries the batch protocol all outputs share, leaving the real work to the virtual steps.
 * BeginBatch renews the settings, takes the batch, runs Open then Prepare and seeds the name
 * prefix; PrintToFile wraps SetDocumentBase, PrintPages and Finish. Subclasses record each file
 * with AddBatchOutput. EndBatch runs OnEndBatch and Close, releases the batch, syncs the recorded
 * files and their folders, and removes them unless the batch ended well. MakeOutputFileName and
 * WalkParts serve the subclasses per page.
 */
#include "tazu/printto/PrintTo.h"

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "Almek/CurrentException.h"
#include "Almek/FileHelpers.h"
#include "oztImage/Units.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/file.h"
#include "platform/win32/file_sync.h"
#include "platform/win32/messages.h"
#include "platform/win32/timing.h"
#include "platform/win32/unicode.h"
#include "tazu/foundation/Batch.h"
#include "tazu/page/Page.h"
#include "tazu/printto/PrintAbort.h"
#include "tazu/render/PrinterDevice.h"

CPrintTo::CPrintTo() : m_settings(GetOutputSettings()) {}

CPrintTo::~CPrintTo() = default;

bool CPrintTo::WantsSpoolData() const { return false; }

bool CPrintTo::Open() { return true; }

bool CPrintTo::Prepare() { return true; }

bool CPrintTo::SetDocumentBase(CPage*, const CString&) { return true; }

bool CPrintTo::Finish(bool) { return true; }

bool CPrintTo::OnEndBatch(bool) { return true; }

bool CPrintTo::Close(bool) { return true; }

bool CPrintTo::BeginBatch(std::shared_ptr<CBatch> batch, std::shared_ptr<void> companion, int partCount,
                          int partIndex)
{
    m_settings = GetOutputSettings();
    m_batch = std::move(batch);
    m_companion = std::move(companion);
    m_partCount = partCount;
    m_partIndex = partIndex;
    // The files of an earlier batch are that batch's: they stay.
    m_batchOutput.clear();
    m_folderSyncs.clear();
    // Close is called only when Open succeeded and Prepare failed; an Open that fails is not
    // closed.
    bool opened = Open();
    if (opened && !Prepare()) {
        Close(false);
        opened = false;
    }
    if (!opened) {
        // A batch that did not begin is not held either: it holds its
        // source file's claim.
        ReleaseBatch();
        return false;
    }
    // Stations that start a batch in the same millisecond must not draw the
    // same prefixes: the tick alone would seed them alike.
    std::random_device device;
    std::seed_seq seed{GetTickCount(), device(), device()};
    m_random.seed(seed);
    DrawNamePrefix();
    // Cleared per batch so the "#n" counts of MakeOutputFileName start again.
    m_outputNames.clear();
    return true;
}

void CPrintTo::DrawNamePrefix()
{
    // The draw is 0 to 9999, padded to four digits: 42 gives "0042_".
    m_namePrefix.Format(u"%04d_", static_cast<int>(m_random() % 10000));
}

bool CPrintTo::PrintToFile(CPage* page, const CString& base)
{
    if (!SetDocumentBase(page, base))
        return false;
    // Finish(false) lets the subclass drop the unfinished document; the answer stays false
    // whatever Finish says.
    if (!PrintPages(page)) {
        Finish(false);
        return false;
    }
    return Finish(true);
}

bool CPrintTo::EndBatch(bool ok)
{
    bool result = OnEndBatch(ok);
    // A failed Close(result) on a good batch gets a second Close(false); with OnEndBatch true and
    // Close(true) false, the result is false and the output is removed below.
    if (!ok) {
        result = Close(false) && result;
    } else if (!Close(result)) {
        result = false;
        Close(false);
    }
    // Released in every case: the batch holds its source file's claim.
    ReleaseBatch();
    // Synced only after a good Close, so the files are complete.
    if (ok && result)
        result = SyncBatchOutput();
    if (!ok || !result)
        RemoveBatchOutput();
    return result;
}

bool CPrintTo::SyncBatchOutput()
{
    // Together at the end: the disk writes the pages of the batch while it
    // renders, and most are there by now. A file that cannot be synced
    // speaks for its folder's file system.
    std::map<std::string, win32::SyncResult> folders;
    for (const CString& path : m_batchOutput) {
        const std::string file = win32::NativePath(path.str());
        const win32::SyncResult synced = win32::SyncFileResult(file);
        if (synced.Failed())
            return FailToSync(path, synced.error);
        // operator[] adds a default result per folder; a file that cannot be synced marks its
        // folder with that result.
        win32::SyncResult& ofFolder = folders[std::filesystem::path(file).parent_path().string()];
        if (synced.CannotSync())
            ofFolder = synced;
    }
    for (const auto& [folder, ofFiles] : folders) {
        const win32::SyncResult synced = win32::SyncFolderResult(folder);
        if (synced.Failed())
            return FailToSync(CString(Utf8ToWide(folder).c_str()), synced.error);
        // The folder's own cannot-sync result wins, else its files'.
        m_folderSyncs.push_back({folder, synced.CannotSync() ? synced : ofFiles});
    }
    return true;
}

bool CPrintTo::FailToSync(const CString& path, int error)
{
    const std::u16string reason = SystemReasonText(win32::ErrorFromErrno(error));
    m_lastError.SetFromText(u"The output " + path + u" cannot be written to the disk: " + CString(reason.c_str()));
    // Cleared so a failed sync leaves no list of folders.
    m_folderSyncs.clear();
    return false;
}

void CPrintTo::ReleaseBatch()
{
    m_batch.reset();
    m_companion.reset();
}

void CPrintTo::RemoveBatchOutput()
{
    for (const CString& path : m_batchOutput)
        DeleteFileW(path);
    m_batchOutput.clear();
}

void CPrintTo::AddBatchOutput(const CString& path) { m_batchOutput.push_back(path); }

CString CPrintTo::GetDocumentName(CPage& page, int partIndex)
{
    CString name = page.GetTitle(true);
    // Index 0 gives ", Part 1".
    if (partIndex != -1)
        name.AppendFormat(u", Part %d", partIndex + 1);
    return name;
}

CString CPrintTo::GetBatchTitle() const
{
    CString title;
    title.LoadString(AFX_IDS_APP_TITLE);
    if (m_batch)
        title += u" - " + m_batch->GetName();
    // Part index 1 of 3 gives " 2/3".
    if (m_partCount != -1)
        title.AppendFormat(u" %d/%d", m_partIndex + 1, m_partCount);
    return title;
}

bool CPrintTo::NoCaseLess::operator()(const CString& a, const CString& b) const
{
    return CompareNoCase(a.str(), b.str()) < 0;
}

CString CPrintTo::MakeOutputFileName(CPage& page, int copies, int partIndex)
{
    CString name = m_settings.GetOutputFolder();
    if (!name.IsEmpty())
        name = AddPathSeparator(name);
    name += m_settings.fileNamePrefix + m_namePrefix;
    CString pagePart;
    // Any other file naming leaves the page part empty.
    if (m_settings.fileNaming == 0)
        pagePart = page.GetName();
    else if (m_settings.fileNaming == 1)
        pagePart.Format(u"%d", 1);
    name += SanitizeFileName(pagePart);
    if (partIndex != -1)
        name.AppendFormat(u"^%d", partIndex + 1);
    name += m_settings.fileNameSuffix;
    // Counted before the copies and extension and without letter case: after "A0042_Pg", a later
    // "a0042_pg" becomes "a0042_pg#2".
    const unsigned count = ++m_outputNames[name];
    if (count > 1)
        name.AppendFormat(u"#%u", count);
    name.AppendFormat(u"(%d)", copies);
    if (!m_settings.fileExtension.IsEmpty())
        name += u"." + m_settings.fileExtension;
    return name;
}

int CPrintTo::PartModeOf(CPage& page) const
{
    return m_settings.splitIntoParts ? page.GetPartMode() : CPage::PART_WHOLE;
}

std::vector<CutMarks::Segment> CPrintTo::PartsOf(const CPage& page, int partMode, float width, float height)
{
    if (partMode == CPage::PART_CUT_MARKS)
        return page.GetCutMarks().GetSegments(oztImage::Units::Inch, width, height);
    if (partMode == CPage::PART_LIST)
        return page.GetParts();
    return {};
}

bool CPrintTo::RenderOnto(HDC dc, CPage& page, const RECT& rect, const oztImage::ParentFrame& frame, int partIndex,
                          const CutMarks::Segment* part)
{
    bool drawn = false;
    {
        CPrintAbortScope abort(dc);
        PrinterDevice device(dc);
        // The scope and device end with this block, so the abort procedure is removed before the
        // error is read.
        drawn = part ? page.RenderPart(device, rect, frame, partIndex, *part) : page.Render(device, rect, frame);
    }
    if (drawn)
        return true;
    if (page.GetErrorText().IsEmpty())
        m_lastError.SetFromCode(E_FAIL);
    m_lastError.SetFromText(page.GetErrorText());
    return false;
}

bool CPrintTo::FailWithCurrentException()
{
    CString text;
    CCurrentException::GetText(text);
    m_lastError.SetFromText(text);
    return false;
}

CPage::SIZEF CPrintTo::PartSize(const CutMarks::Segment& part)
{
    const oztImage::Geometry& g = part.geometry;
    // Each side is converted on its own: 254 mm gives 10 inches.
    return {static_cast<float>(ConvertUnits(g.width, g.units, oztImage::Units::Inch)),
            static_cast<float>(ConvertUnits(g.height, g.units, oztImage::Units::Inch))};
}

bool CPrintTo::WalkParts(const std::vector<CutMarks::Segment>& parts, PartsOutput& output)
{
    const int count = static_cast<int>(parts.size());
    for (int i = 0; i < count; ++i) {
        // The run of parts after i that repeat the part before them.
        int repeats = 0;
        // Stops before the last part. With closing flags true, true, false, the walk at i 0 counts
        // 2 repeats, copies 0 to 1 and 1 to 2, and ends.
        while (i + repeats < count - 1 && parts[i + repeats].closing)
            ++repeats;
        if (!output.PutOutPart(i, parts[i], m_settings.repeatedPartsOnce ? repeats : 0))
            return false;
        // A failed copy breaks before i advances, so the outer loop moves on to the part not
        // copied and puts it out itself.
        for (int r = 0; r < repeats; ++r, ++i)
            if (!m_settings.repeatedPartsOnce && !output.CopyPart(i, i + 1))
                break;
    }
    return true;
}
