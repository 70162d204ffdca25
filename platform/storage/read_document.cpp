#include "platform/storage/read_document.h"

#include <gsf/gsf-infile-impl.h>
#include <gsf/gsf-infile-msole.h>

#include "platform/storage/access_mode.h"
#include "platform/storage/compound_file_check.h"
#include "platform/storage/gsf_ref.h"
#include "platform/storage/gsf_setup.h"
#include "platform/storage/read_storage.h"
#include "platform/storage/stack_runner.h"
#include "platform/storage/storage_error.h"
#include "platform/win32/file.h"

namespace storage {
namespace {

// libgsf reads the directory by recursion, one call per link followed, each
// taking a few hundred bytes of stack. Shallow trees are read on the
// caller's thread; deeper ones, which only long chains of siblings make, on
// a thread whose stack is sized to the depth.
constexpr uint32_t kInlineLinkDepth = 1024;
constexpr size_t kStackPerLink = 1024;
constexpr size_t kBaseStack = 1u << 20;

HRESULT OpenInfile(GsfInput* input, uint32_t linkDepth, GsfRef<GsfInfile>& result)
{
    const std::function<void()> open = [&] {
        GErrorPtr error;
        result = GsfRef<GsfInfile>::adopt(gsf_infile_msole_new(input, GErrorOut(error)));
    };
    if (linkDepth <= kInlineLinkDepth)
        open();
    else if (!RunWithStack(kBaseStack + kStackPerLink * linkDepth, open))
        return STG_E_INSUFFICIENTMEMORY;
    return result ? S_OK : STG_E_DOCFILECORRUPT;
}

} // namespace

ElementInfo DescribeElement(GsfInput* element, std::u16string name)
{
    ElementInfo info;
    info.name = std::move(name);
    const bool isStorage = GSF_IS_INFILE(element) && gsf_infile_num_children(GSF_INFILE(element)) >= 0;
    info.type = isStorage ? STGTY_STORAGE : STGTY_STREAM;
    info.size = isStorage ? 0 : static_cast<ULONGLONG>(gsf_input_size(element));
    if (isStorage && GSF_IS_INFILE_MSOLE(element)) {
        unsigned char bytes[16] = {};
        if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(element), bytes))
            info.clsid = ClassIdFromBytes(bytes);
    }
    if (GDateTime* modified = gsf_input_get_modtime(element))
        info.modified = win32::FileTimeFromTimespec(g_date_time_to_unix(modified),
                                                    g_date_time_get_microsecond(modified) * 1000L);
    return info;
}

GsfRef<GsfInput> ChildAt(GsfInfile* storage, int index)
{
    // Through the class rather than gsf_infile_child_by_index, which prints
    // a warning for every element of a damaged file it cannot make.
    auto* storageClass = GSF_INFILE_CLASS(G_OBJECT_GET_CLASS(storage));
    GErrorPtr error;
    return GsfRef<GsfInput>::adopt(storageClass->child_by_index(storage, index, GErrorOut(error)));
}

HRESULT OpenReadDocument(const std::u16string& path, DWORD mode, IStorage** result)
{
    EnsureGsf();
    auto document = std::make_shared<ReadDocument>();
    HRESULT hr = FileSource::Open(path, FileShareModeOf(mode), document->source);
    if (FAILED(hr))
        return hr;
    CompoundFileShape shape;
    hr = CheckCompoundFile(*document->source, shape);
    if (FAILED(hr))
        return hr;

    std::lock_guard lock(document->mutex);
    GsfRef<GsfInfile> root;
    hr = OpenInfile(CreateSourceInput(document->source).get(), shape.linkDepth, root);
    if (FAILED(hr))
        return hr;
    ElementInfo info = DescribeElement(GSF_INPUT(root.get()), path);
    info.type = STGTY_STORAGE;
    *result = new ReadStorage(document, std::move(root), std::move(info), mode, true);
    return S_OK;
}

} // namespace storage
