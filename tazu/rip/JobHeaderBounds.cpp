#include "tazu/rip/JobHeaderBounds.h"

#include <algorithm>
#include <limits>

#include "Almek/Archive.h"
#include "platform/com/safearray.h"
#include "tazu/foundation/CutMarks.h"

namespace {

constexpr LONG kLargestStep = std::numeric_limits<LONG>::max();

// Moves by a distance that may not fit one signed 32-bit seek.
void SeekBy(Archive& archive, LONGLONG distance)
{
    while (distance != 0) {
        const LONG step = static_cast<LONG>(std::clamp<LONGLONG>(distance, -kLargestStep, kLargestStep));
        archive.Seek(step, 1);
        distance -= step;
    }
}

// Goes back to where a peek started.
void SeekBack(Archive& archive, DWORD start)
{
    SeekBy(archive, static_cast<LONGLONG>(start) - archive.Seek(0, 1));
}

// Element types whose values the archive stores in the array's data.
ULONG StoredElementSize(VARTYPE type)
{
    switch (type) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    default: return 0;
    }
}

// The dimensions of a stored SAFEARRAY, checked against the bytes left.
void CheckSafeArray(Archive& archive)
{
    WORD elementType = 0;
    DWORD dims = 0;
    archive >> elementType >> dims;
    // Each dimension is a lower bound and a count.
    RequireBytes(archive, ULONGLONG(dims) * 8);
    ULONGLONG elements = 1;
    for (DWORD d = 0; d < dims; ++d) {
        LONG lower = 0;
        DWORD count = 0;
        archive >> lower >> count;
        if (count != 0 && elements > std::numeric_limits<ULONGLONG>::max() / count)
            throw Archive::EndOfFile(__FILE__, __LINE__);
        elements *= count;
    }
    // Texts and objects in arrays are stored without data, so their number
    // cannot be weighed against bytes; no page record holds such an array,
    // and one that claims more elements than bytes are left is damage.
    const ULONG size = StoredElementSize(elementType);
    const ULONGLONG bytesPerElement = size != 0 ? size : 1;
    if (elements > std::numeric_limits<ULONGLONG>::max() / bytesPerElement)
        throw Archive::EndOfFile(__FILE__, __LINE__);
    RequireBytes(archive, elements * bytesPerElement);
}

} // namespace

ULONGLONG BytesLeft(Archive& archive)
{
    const DWORD here = archive.Seek(0, 1);
    const DWORD end = archive.Seek(0, 2);
    SeekBy(archive, static_cast<LONGLONG>(here) - end);
    return end > here ? end - here : 0;
}

void RequireBytes(Archive& archive, ULONGLONG count)
{
    if (count > BytesLeft(archive))
        throw Archive::EndOfFile(__FILE__, __LINE__);
}

DWORD ReadBoundedCount(Archive& archive, ULONGLONG bytesPerItem)
{
    DWORD count = 0;
    archive >> count;
    RequireBytes(archive, ULONGLONG(count) * bytesPerItem);
    return count;
}

CString ReadBoundedString(Archive& archive)
{
    const DWORD start = archive.Seek(0, 1);
    LONGLONG bytes = archive.ReadCount();
    if (bytes == -1) {
        // The wide form: a count of 16-bit characters follows the marker.
        const LONGLONG chars = archive.ReadCount();
        if (chars < 0)
            throw Archive::BadSchema(__FILE__, __LINE__);
        bytes = chars * 2;
    }
    RequireBytes(archive, static_cast<ULONGLONG>(bytes));
    SeekBack(archive, start);
    CString text;
    archive >> text;
    return text;
}

void ReadBoundedVariant(Archive& archive, VARIANT& value)
{
    const DWORD start = archive.Seek(0, 1);
    WORD type = 0;
    archive >> type;
    if (type == VT_BSTR)
        ReadBoundedCount(archive, 1);
    else if ((type & VT_ARRAY) && !(type & VT_BYREF))
        CheckSafeArray(archive);
    SeekBack(archive, start);
    archive >> value;
}

void ReadBoundedCutMarks(Archive& archive, CutMarks& marks)
{
    const DWORD start = archive.Seek(0, 1);
    WORD schema = 0;
    BYTE orientation = 0;
    LONG units = 0;
    archive >> schema >> orientation >> units;
    // Each position is a double and a flag byte.
    ReadBoundedCount(archive, 9);
    SeekBack(archive, start);
    archive >> marks;
}
