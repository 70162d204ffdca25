/*
 * Implements IStorage over one node of a WriteDocument's in-memory tree. Every instance shares the
 * document and holds its own node. Reads and edits of the tree happen under the document mutex
 * after a Usable check, so storages kept past the document's close, or past their node's removal,
 * answer STG_E_REVERTED. Edits change the tree directly and call Touch; only the root's Commit or
 * final release writes the file. Create and open calls share OpenElement. Copies to other storages
 * use the interface-level helpers in storage_copy, while moves inside one document rewire the tree
 * in MoveWithin.
 */
#include "platform/storage/write_storage.h"

#include <algorithm>

#include "platform/storage/access_mode.h"
#include "platform/storage/compound_file_check.h"
#include "platform/storage/element_enumerator.h"
#include "platform/storage/element_name.h"
#include "platform/storage/storage_copy.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/write_stream.h"

namespace storage {

WriteStorage::WriteStorage(std::shared_ptr<WriteDocument> document, std::shared_ptr<WriteNode> node, DWORD mode,
                           bool isRoot, size_t depth)
    : document_(std::move(document)), node_(std::move(node)), mode_(mode), isRoot_(isRoot), depth_(depth)
{
}

// Only the root closes the document; substorages just drop their shared references. Close runs
// under the mutex, and any exception is swallowed because a destructor cannot report it.
WriteStorage::~WriteStorage()
{
    if (!isRoot_)
        return;
    try {
        std::lock_guard lock(document_->mutex);
        document_->Close();
    } catch (...) {
        // Nothing can be reported from a release.
    }
}

HRESULT WriteStorage::Usable() const
{
    // Checked before each tree access, so handles that outlive the root's release, or whose node
    // is flagged removed, fail instead of changing a tree that will not be written again.
    return document_->Closed() || node_->removed ? STG_E_REVERTED : S_OK;
}

bool WriteStorage::Writable() const { return WantsWrite(mode_); }

HRESULT WriteStorage::AddElement(LPCOLESTR name, DWORD mode, bool isStorage, std::shared_ptr<WriteNode>& added)
{
    HRESULT hr = Usable();
    if (FAILED(hr))
        return hr;
    // Readers refuse trees nested deeper; none is written.
    if (depth_ + 1 > kMaxNesting)
        return STG_E_INVALIDFUNCTION;
    // Under STGM_CREATE an existing element of either kind is replaced. The old node is removed
    // before the new one is appended, so names stay unique among the children.
    if (auto existing = node_->Find(name)) {
        if (!(mode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        node_->Remove(existing);
    }
    added = std::make_shared<WriteNode>();
    added->name = name;
    added->storage = isStorage;
    node_->children.push_back(added);
    document_->Touch();
    return S_OK;
}

HRESULT WriteStorage::FindElement(LPCOLESTR name, bool isStorage, std::shared_ptr<WriteNode>& found) const
{
    HRESULT hr = Usable();
    if (FAILED(hr))
        return hr;
    found = node_->Find(name);
    // A name held by the other kind of element also reports STG_E_FILENOTFOUND, which is what lets
    // CopyElement fall back from stream to storage.
    return found && found->storage == isStorage ? S_OK : STG_E_FILENOTFOUND;
}

template <class Interface, class Make>
HRESULT WriteStorage::OpenElement(LPCOLESTR name, DWORD mode, bool reservedUsed, bool creating, bool isStorage,
                                  Interface** out, Make make)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    try {
        if (reservedUsed)
            return STG_E_INVALIDPARAMETER;
        // Creating needs this parent to be writable. CheckElementMode is then given the create
        // flag and this storage's write access to judge the requested mode.
        if (creating && !Writable())
            return STG_E_ACCESSDENIED;
        HRESULT hr = CheckElementName(name);
        if (SUCCEEDED(hr))
            hr = CheckElementMode(mode, creating, false, Writable());
        if (FAILED(hr))
            return hr;
        // The lock spans both the lookup and make, so the node cannot be removed before the new
        // interface holds it.
        std::lock_guard lock(document_->mutex);
        std::shared_ptr<WriteNode> node;
        hr = creating ? AddElement(name, mode, isStorage, node) : FindElement(name, isStorage, node);
        if (SUCCEEDED(hr))
            *out = make(node);
        return hr;
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT WriteStorage::CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream** stream)
{
    // Both reserved values must be zero. The new WriteStream shares the document and the node, so
    // its writes land in the tree.
    return OpenElement(name, mode, reserved1 || reserved2, true, false, stream,
                       [&](const std::shared_ptr<WriteNode>& node) { return new WriteStream(document_, node, mode); });
}

HRESULT WriteStorage::OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2, IStream** stream)
{
    return OpenElement(name, mode, reserved1 || reserved2, false, false, stream,
                       [&](const std::shared_ptr<WriteNode>& node) { return new WriteStream(document_, node, mode); });
}

HRESULT WriteStorage::CreateStorage(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                    IStorage** storage)
{
    return OpenElement(name, mode, reserved1 || reserved2, true, true, storage,
                       [&](const std::shared_ptr<WriteNode>& node) { return SubStorage(node, mode); });
}

HRESULT WriteStorage::OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                                  IStorage** storage)
{
    // A priority storage or exclusion list is refused rather than ignored.
    return OpenElement(name, mode, priority || exclude || reserved, false, true, storage,
                       [&](const std::shared_ptr<WriteNode>& node) { return SubStorage(node, mode); });
}

WriteStorage* WriteStorage::SubStorage(const std::shared_ptr<WriteNode>& node, DWORD mode) const
{
    // The child sits one level deeper; the kMaxNesting checks in AddElement and MoveWithin count
    // from this depth.
    return new WriteStorage(document_, node, mode, false, depth_ + 1);
}

HRESULT WriteStorage::CopyTo(DWORD excludeCount, const IID* excludeIids, SNB excludeNames, IStorage* target)
{
    if (!target)
        return STG_E_INVALIDPOINTER;
    try {
        // The lock is held only for the containment walk and is released before
        // CopyStorageContents, because that calls back into methods that take the non-recursive
        // mutex themselves.
        if (auto* inside = dynamic_cast<WriteStorage*>(target); inside && inside->document_ == document_) {
            std::lock_guard lock(document_->mutex);
            // Copying into itself would read what it is overwriting.
            if (node_->Contains(inside->node_.get()))
                return STG_E_ACCESSDENIED;
        }
        return CopyStorageContents(this, target, excludeCount, excludeIids, excludeNames);
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT WriteStorage::MoveWithin(WriteStorage& target, LPCOLESTR name, LPCOLESTR newName, bool move)
{
    HRESULT hr = Usable();
    if (SUCCEEDED(hr))
        hr = target.Usable();
    if (FAILED(hr))
        return hr;
    if (!target.Writable())
        return STG_E_ACCESSDENIED;
    const auto element = node_->Find(name);
    if (!element)
        return STG_E_FILENOTFOUND;
    // Moving a storage into itself or any storage below it would make it its own ancestor. For
    // example, moving A into a storage opened on A/B is refused.
    if (element->Contains(target.node_.get()))
        return STG_E_ACCESSDENIED;
    if (target.node_ == node_ && SameElementName(name, newName))
        return S_OK; // already where it is asked to be
    // The moved subtree's Height is added to the level it lands on, so no part of it ends up
    // deeper than kMaxNesting.
    if (target.depth_ + 1 + element->Height() > kMaxNesting)
        return STG_E_INVALIDFUNCTION;
    // A deep copy is inserted rather than the node itself; with move, the original is then
    // removed. The element is found before the target's same-named entry is dropped, and the
    // same-place case has already returned, so the two are never the same node.
    auto copy = element->DeepCopy();
    copy->name = newName;
    if (auto existing = target.node_->Find(newName))
        target.node_->Remove(existing);
    target.node_->children.push_back(copy);
    if (move)
        node_->Remove(element);
    document_->Touch();
    return S_OK;
}

HRESULT WriteStorage::MoveElementTo(LPCOLESTR name, IStorage* target, LPCOLESTR newName, DWORD flags)
{
    if (flags != STGMOVE_MOVE && flags != STGMOVE_COPY)
        return STG_E_INVALIDFLAG;
    if (!target)
        return STG_E_INVALIDPOINTER;
    const bool move = flags == STGMOVE_MOVE;
    // Moving takes the element out of this storage, so it needs write access here. The target's
    // access is checked in MoveWithin, or by the target's own calls during the copy.
    if (move && !Writable())
        return STG_E_ACCESSDENIED;
    try {
        HRESULT hr = CheckElementName(name);
        if (SUCCEEDED(hr))
            hr = CheckElementName(newName);
        if (FAILED(hr))
            return hr;
        if (auto* inside = dynamic_cast<WriteStorage*>(target); inside && inside->document_ == document_) {
            std::lock_guard lock(document_->mutex);
            return MoveWithin(*inside, name, newName, move);
        }
        // Across documents or storage kinds, the element is copied through interfaces and then
        // destroyed here. If the destroy fails, the copy stays in the target and the error is
        // returned.
        hr = CopyElement(this, name, target, newName);
        if (SUCCEEDED(hr) && move)
            hr = DestroyElement(name);
        return hr;
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT WriteStorage::Commit(DWORD flags)
{
    // Only these commit flags are accepted, and none changes what happens: every edit is already
    // in the tree.
    if (flags & ~DWORD(STGC_OVERWRITE | STGC_ONLYIFCURRENT | STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE |
                       STGC_CONSOLIDATE))
        return STG_E_INVALIDFLAG;
    try {
        std::lock_guard lock(document_->mutex);
        const HRESULT hr = Usable();
        if (FAILED(hr) || !isRoot_)
            return hr; // an inner storage's changes are part of the root's
        return document_->Write();
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT WriteStorage::Revert()
{
    std::lock_guard lock(document_->mutex);
    return Usable(); // in direct mode there is nothing held back to undo
}

HRESULT WriteStorage::EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** elements)
{
    if (!elements)
        return STG_E_INVALIDPOINTER;
    *elements = nullptr;
    if (reserved1 || reserved2 || reserved3)
        return STG_E_INVALIDPARAMETER;
    try {
        // The child details are copied under the lock, then sorted and enumerated after it is
        // released. The enumerator therefore shows a snapshot and does not follow later edits.
        ElementEnumerator::Elements list;
        {
            std::lock_guard lock(document_->mutex);
            const HRESULT hr = Usable();
            if (FAILED(hr))
                return hr;
            for (const auto& child : node_->children) {
                ElementInfo info;
                info.name = child->name;
                info.type = child->storage ? STGTY_STORAGE : STGTY_STREAM;
                info.size = child->data.size();
                info.clsid = child->clsid;
                list.push_back(std::move(info));
            }
        }
        // Sorting with ElementNameLess makes the order independent of the order in which elements
        // were added.
        std::sort(list.begin(), list.end(),
                  [](const ElementInfo& a, const ElementInfo& b) { return ElementNameLess(a.name, b.name); });
        return CreateElementEnumerator(std::move(list), elements);
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT WriteStorage::DestroyElement(LPCOLESTR name)
{
    try {
        HRESULT hr = CheckElementName(name);
        if (FAILED(hr))
            return hr;
        // Write access is checked before the lock is taken; Usable is checked under it, since
        // closing and removal happen under the lock.
        if (!Writable())
            return STG_E_ACCESSDENIED;
        std::lock_guard lock(document_->mutex);
        hr = Usable();
        if (FAILED(hr))
            return hr;
        const auto element = node_->Find(name);
        if (!element)
            return STG_E_FILENOTFOUND;
        node_->Remove(element);
        document_->Touch();
        return S_OK;
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT WriteStorage::RenameElement(LPCOLESTR oldName, LPCOLESTR newName)
{
    try {
        HRESULT hr = CheckElementName(oldName);
        if (SUCCEEDED(hr))
            hr = CheckElementName(newName);
        if (FAILED(hr))
            return hr;
        if (!Writable())
            return STG_E_ACCESSDENIED;
        std::lock_guard lock(document_->mutex);
        hr = Usable();
        if (FAILED(hr))
            return hr;
        const auto element = node_->Find(oldName);
        if (!element)
            return STG_E_FILENOTFOUND;
        // A name that another element already holds is refused. If Find on newName returns this
        // same element, the rename goes ahead and only rewrites the stored name.
        const auto other = node_->Find(newName);
        if (other && other != element)
            return STG_E_FILEALREADYEXISTS;
        element->name = newName;
        document_->Touch();
        return S_OK;
    } catch (...) {
        return CurrentExceptionResult();
    }
}

HRESULT WriteStorage::SetElementTimes(LPCOLESTR, const FILETIME*, const FILETIME*, const FILETIME*)
{
    return STG_E_UNIMPLEMENTEDFUNCTION; // the files we write carry no times
}

HRESULT WriteStorage::SetClass(REFCLSID clsid)
{
    if (!Writable())
        return STG_E_ACCESSDENIED;
    std::lock_guard lock(document_->mutex);
    const HRESULT hr = Usable();
    if (FAILED(hr))
        return hr;
    node_->clsid = clsid;
    document_->Touch();
    return S_OK;
}

HRESULT WriteStorage::SetStateBits(DWORD, DWORD)
{
    return STG_E_UNIMPLEMENTEDFUNCTION; // libgsf writes no state bits
}

HRESULT WriteStorage::Stat(STATSTG* stat, DWORD flags)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    try {
        std::lock_guard lock(document_->mutex);
        const HRESULT hr = Usable();
        if (FAILED(hr))
            return hr;
        ElementInfo info;
        // The root reports the document's path as its name, and inner storages report their
        // element name. FillStatStg then applies flags and the open mode.
        info.name = isRoot_ ? document_->Path() : node_->name;
        info.type = STGTY_STORAGE;
        info.clsid = node_->clsid;
        return FillStatStg(info, mode_, flags, stat);
    } catch (...) {
        return CurrentExceptionResult();
    }
}

} // namespace storage
