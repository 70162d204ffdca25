// A whole job file as it lies in a hot folder: first every storage and
// stream of the compound file walked and read, then the job read from it
// and each page's page image loaded and drawn, its bitmaps served from
// "@Bitmaps".
#include <vector>

#include "FuzzEnvironment.h"
#include "platform/com/com_ptr.h"
#include "platform/storage/storage.h"
#include "tazu/rip/ImageFileScriptPrint.h"
#include "tazu/rip/JobFile.h"

namespace fuzz {

namespace {

constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;

void ReadStream(IStream* stream)
{
    std::vector<BYTE> chunk(64 * 1024);
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(chunk.data(), static_cast<ULONG>(chunk.size()), &got)) && got == chunk.size()) {
    }
    STATSTG stat{};
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME))) {
        LARGE_INTEGER back{};
        stream->Seek(back, STREAM_SEEK_SET, nullptr);
    }
}

// Storages nest at most as deep as the compound-file check lets them.
void Walk(IStorage* storage)
{
    ComPtr<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, &elements)) || !elements)
        return;
    STATSTG stat{};
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        const struct Name {
            LPOLESTR text;
            ~Name() { CoTaskMemFree(text); }
        } name{stat.pwcsName};
        if (stat.type == STGTY_STORAGE) {
            ComPtr<IStorage> child;
            if (SUCCEEDED(storage->OpenStorage(name.text, nullptr, kReadMode, nullptr, 0, &child)) && child)
                Walk(child.Get());
        } else if (stat.type == STGTY_STREAM) {
            ComPtr<IStream> stream;
            if (SUCCEEDED(storage->OpenStream(name.text, nullptr, kReadMode, 0, &stream)) && stream)
                ReadStream(stream.Get());
        }
    }
}

} // namespace

void JobFile(Input input)
{
    EnsureEnvironment();
    const std::u16string path = PutFile("@fuzz.kpj", input);
    {
        ComPtr<IStorage> root;
        if (SUCCEEDED(StgOpenStorage(path.c_str(), nullptr, kReadMode, nullptr, 0, &root)) && root)
            Walk(root.Get());
    }
    const JobFileItems job = OpenJobFile(CString(path));
    for (const auto& item : job.items) {
        auto* page = dynamic_cast<CImageFileScriptPrint*>(item.get());
        if (!page)
            Fail("a job page that is no print page");
        try {
            if (const auto image = page->GetPageImage())
                UseImage(image->GetImage().Get());
        } catch (const _com_error&) {
            // A failing runtime call, as documented.
        }
    }
}

} // namespace fuzz
