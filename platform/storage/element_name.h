// Names of storage elements: what may be created, how names match, and the
// order in which a storage lists them.
#pragma once

#include <string_view>

#include "platform/win32/hresult.h"

namespace storage {

// S_OK for a name an element may carry: 1 to 31 UTF-16 characters, well
// formed, none of '/', '\\', ':' and '!'. STG_E_INVALIDPOINTER for null,
// STG_E_INVALIDNAME otherwise.
HRESULT CheckElementName(const char16_t* name);

// Names match whatever their case, as on the original platform.
bool SameElementName(std::u16string_view a, std::u16string_view b);

// The order of a storage's listing: shorter names first, then by their
// upper-case form.
bool ElementNameLess(std::u16string_view a, std::u16string_view b);

} // namespace storage
