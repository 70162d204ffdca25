// Building the job of a new file: the pages of a job file, else the one
// page of a bitmap file, with what the hot folder gives them.
#include "platform/win32/file.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/page/PageBitmap.h"
#include "tazu/page/PageScript.h"
#include "tazu/rip/ImageFileBitmap.h"
#include "tazu/rip/JobFile.h"
#include "tazu/task/HotTaskThread.h"

namespace {

// The largest copy count a file name can ask for, as a job file can.
constexpr int kMaxCopies = 9999;

bool IsDigit(WCHAR ch) { return ch >= u'0' && ch <= u'9'; }

// Whether nobody writes to the file now. Linux lets nobody keep others out,
// so this asks whether a writer holds the file open (the file layer's read
// lease); other stations reading the file at the same moment do not count.
bool NobodyWrites(const CString& path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// The copies of a bitmap page: from the file name when the folder says so
// and the name gives some, else the folder's count; never fewer than one.
int BitmapCopies(const CHotFolder& folder, const CString& name)
{
    if (folder.copiesFromFileName) {
        if (const int fromName = CopiesFromFileName(name))
            return fromName;
    }
    return folder.copies > 0 ? folder.copies : 1;
}

void SetAction(CImageSource& source, const CHotFolder& folder)
{
    switch (folder.afterPrinting) {
    case AfterPrinting::Delete: source.SetActionDelete(); break;
    case AfterPrinting::Prefix: source.SetActionPrefix(folder.prefix); break;
    case AfterPrinting::Move: source.SetActionMove(folder.subfolder); break;
    default: break;
    }
}

CHotTask::JOB ScriptJob(const CHotFolder& folder, const JobFileItems& items)
{
    CHotTask::JOB job;
    for (const std::shared_ptr<CImageFile>& item : items.items) {
        auto page = std::make_shared<CPageScript>(item);
        page->SetCorrections(folder.corrections);
        job.pages.append(page);
    }
    job.source = items.source;
    return job;
}

CHotTask::JOB BitmapJob(const CHotFolder& folder, const CPacks::CPack& pack, const CString& name,
                        const BitmapFileItem& bitmap)
{
    auto page = std::make_shared<CPageBitmap>(bitmap.item, CString());
    page->SetCorrections(folder.corrections);
    page->SetCropScale(folder.cropScale);
    page->SetPack(pack.id.IsEmpty() ? CPacks::CPack::SameSize(page->GetWidth(), page->GetHeight()) : pack);
    page->SetCopies(BitmapCopies(folder, name));
    CHotTask::JOB job;
    job.pages.append(page);
    job.source = bitmap.source;
    return job;
}

// Why a file that gives neither a job nor a bitmap page will not print: the
// job reader's word for a compound file, the image runtime's for any other
// file; empty when the one to say could not tell.
CString Refusal(const JobFileItems& job, const BitmapFileItem& bitmap)
{
    if (!job.notCompound)
        return job.refusal;
    if (bitmap.refusal.IsEmpty())
        return {};
    return job.refusal + u", and " + bitmap.refusal;
}

} // namespace

int CopiesFromFileName(const CString& name)
{
    // The last ")" after the first character, then the "(" before it, again
    // not the first character.
    int close = name.GetLength() - 1;
    while (close > 0 && name[close] != u')')
        --close;
    if (close <= 0)
        return 0;
    int open = close - 1;
    while (open >= 1 && name[open] != u'(')
        --open;
    if (open < 1)
        return 0;
    // Digits only: a sign or a number beyond the largest count gives none.
    int copies = 0;
    for (int i = open + 1; i < name.GetLength() && IsDigit(name[i]); ++i) {
        copies = copies * 10 + (name[i] - u'0');
        if (copies > kMaxCopies)
            return 0;
    }
    return copies;
}

CHotTask::JOB CHotTask::CMyThread::BuildJob(const CHotFolder& folder, const CString& folderPath,
                                           const CPacks::CPack& pack, const CString& name, const FILE_FACTS& facts,
                                           CString& refusal)
{
    const CString fullPath = folderPath + name;
    if (!NobodyWrites(fullPath))
        return {};
    JOB job;
    CString refused;
    try {
        const JobFileItems items = OpenJobFile(fullPath);
        if (items.source && !items.items.isEmpty()) {
            job = ScriptJob(folder, items);
        } else {
            const BitmapFileItem bitmap = OpenBitmapFile(fullPath);
            if (bitmap.source && bitmap.item)
                job = BitmapJob(folder, pack, name, bitmap);
            else
                refused = Refusal(items, bitmap);
        }
    } catch (...) {
        // A page that cannot be made is no job; the file is tried again.
        return {};
    }
    // Read as it was listed, or read again in a later pass: a writer may
    // have started while it was read, and what was read of it then says
    // nothing.
    FILE_FACTS now;
    if (!FILE_FACTS::Read(fullPath, now) || !(now == facts))
        return {};
    if (!job.source) {
        refusal = refused;
        return {};
    }
    SetAction(*job.source, folder);
    return job;
}
