// The kind interfaces of the grid and the spacer.
#pragma once

#include "platform/com/unknown.h"

// {E8074891-8E21-42CD-AF7D-9DE9DBAF181B}: the grid's column and row
// counts. The setters take any value, store it as it is, and neither mark
// the image modified nor report a change.
struct IGridImage : IUnknown {
    static constexpr IID iid{0xE8074891, 0x8E21, 0x42CD, {0xAF, 0x7D, 0x9D, 0xE9, 0xDB, 0xAF, 0x18, 0x1B}};

    // 3: a null pointer clears the error information and gives E_POINTER.
    STDMETHOD(GetColumns)(short* columns) = 0;
    STDMETHOD(SetColumns)(short columns) = 0;
    // 5: as GetColumns.
    STDMETHOD(GetRows)(short* rows) = 0;
    STDMETHOD(SetRows)(short rows) = 0;

protected:
    ~IGridImage() = default;
};

// {F499BED1-8A63-48EC-BA7C-FC63FAAE71F4}: no methods of its own.
struct ISpacerImage : IUnknown {
    static constexpr IID iid{0xF499BED1, 0x8A63, 0x48EC, {0xBA, 0x7C, 0xFC, 0x63, 0xFA, 0xAE, 0x71, 0xF4}};

protected:
    ~ISpacerImage() = default;
};
