// The drawing surface of an image file: a memory DC over a white 24-bit
// DIB section at a resolution, and the save that hands the DIB to the image
// runtime's bitmap object with the output's LUT, sharpening and quarter
// turns and writes the file.
#pragma once

#include "Almek/LUT.h"
#include "Almek/SharpenValues.h"
#include "platform/mfc/cdc.h"

class CBitmapDC : public CDC {
public:
    CBitmapDC() = default;
    ~CBitmapDC() override;

    // A white bitmap of width x height pixels at dpiX x dpiY. False when it
    // cannot be made (no memory for its size, or a size of 0 or below).
    bool Create(int width, int height, int dpiX, int dpiY);

    // Writes the picture to path in the format (and the quality for
    // format 10), after the LUT (when not empty), the sharpening (when on)
    // and the quarter turns. S_OK when the file was written whole; else
    // why the turn or the write failed, and the runtime leaves no file.
    // Other failures of the runtime, but a missing interface, are raised as
    // _com_error. The DC draws no more afterwards.
    HRESULT Save(const CString& path, const LUTValues& lut, const SharpenValues& sharpen, LONG format, LONG quality,
                 int quarterTurns);

private:
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    LONG m_dpiX = 0;
    LONG m_dpiY = 0;
};
