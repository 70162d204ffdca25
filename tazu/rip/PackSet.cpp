/*
 * Count and bounds-checked reads of a set's items through the shared payload's Read.
 */
#include "tazu/rip/CheckedAt.h"
#include "tazu/rip/Packs.h"

int CPacks::CSet::GetItemCount() const
{
    return static_cast<int>(data_.Read().size());
}

const CPacks::CSet::ITEM& CPacks::CSet::GetItem(int index) const
{
    return CheckedAt(data_.Read(), index);
}
