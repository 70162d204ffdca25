// CPacksCtl: the combo box in which the operator picks the pack of a hot
// folder. Its first item stands for no pack ("[none] same size"); then come
// the packs of a store. Each item carries its own copy of its pack (sharing
// the pack's lenses), freed with the item.
#pragma once

#include <QComboBox>
#include <QMetaType>

#include "platform/mfc/cstring.h"
#include "tazu/rip/Packs.h"

Q_DECLARE_METATYPE(CPacks::CPack)

class CPacksCtl : public QComboBox {
    Q_OBJECT

public:
    explicit CPacksCtl(QWidget* parent = nullptr);

    // Adds an item with a copy of the pack and answers its index; -1, and
    // nothing added, when the copy cannot be made.
    int AddItem(const CString& text, const CPacks::CPack& pack);
    // Lists the store's packs after the item of no pack, keeping the
    // selected pack selected when the store still holds its id (no
    // selection when it does not; the first item when nothing or no pack was
    // selected).
    void Fill(const CPacks& packs);
    // A copy of the selected pack; the empty pack when nothing or the first
    // item is selected.
    CPacks::CPack GetSelected() const;
    // Selects the first item whose pack has the id (case-sensitive); false,
    // and the selection left, when none has.
    bool SelectById(const CString& id);
    // Removes every item with its pack.
    void Clear();

private:
    CPacks::CPack PackAt(int index) const;

    // Answered when nothing is selected.
    CPacks::CPack m_empty;
};
