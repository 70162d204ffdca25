/*
 * A combo box whose items each carry a copy of a pack in their item data. Fill rebuilds the list
 * and restores the selection by pack id, and GetSelected and SelectById read the copies back.
 */
#include "tazu/shell/PacksCtl.h"

#include <new>

#include <QVariant>

#include "tazu/foundation/StringTable.h"

CPacksCtl::CPacksCtl(QWidget* parent) : QComboBox(parent) {}

int CPacksCtl::AddItem(const CString& text, const CPacks::CPack& pack)
{
    try {
        const QVariant copy = QVariant::fromValue(pack);
        addItem(text.ToQString(), copy);
        return count() - 1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

void CPacksCtl::Fill(const CPacks& packs)
{
    // Taken before Clear, which drops the items that hold it.
    const CString selectedId = GetSelected().id;
    // Repainting is held off while the items are rebuilt.
    setUpdatesEnabled(false);
    Clear();

    CString none, sameSize;
    none.LoadString(IDS_NONE);
    sameSize.LoadString(IDS_SAME_SIZE);
    const int noneIndex = AddItem(none + u" " + sameSize, CPacks::CPack());
    // The first item stands for the empty id; packs are matched by theirs.
    int select = selectedId.IsEmpty() ? noneIndex : -1;
    for (int i = 0; i < packs.GetCount(); ++i) {
        const CPacks::CPack& pack = packs.GetPack({i, CString()});
        const int index = AddItem(pack.description, pack);
        if (index != -1 && !selectedId.IsEmpty() && pack.id == selectedId)
            select = index;
    }

    setUpdatesEnabled(true);
    setCurrentIndex(select);
}

CPacks::CPack CPacksCtl::GetSelected() const
{
    const int index = currentIndex();
    // currentIndex() is -1 when the box is empty or nothing is selected.
    return index == -1 ? m_empty : PackAt(index);
}

bool CPacksCtl::SelectById(const CString& id)
{
    for (int i = 0; i < count(); ++i) {
        if (PackAt(i).id == id) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void CPacksCtl::Clear()
{
    clear();
}

CPacks::CPack CPacksCtl::PackAt(int index) const
{
    return itemData(index).value<CPacks::CPack>();
}
