// CPrintToBitmap: the output of image files. Every page, or every part of
// a page printed in parts, is drawn into a white 24-bit bitmap at the
// settings' resolution, large enough for the page and its index line, and
// saved through the image runtime in the settings' format and quality,
// with the RIP LUT the settings name, their sharpening and the quarter
// turns of the automatic rotation. A whole page goes to base + ".spl", a
// part to base + "^<part>.spl" (part counted from 1).
#pragma once

#include "Almek/LUT.h"
#include "Almek/SharpenValues.h"
#include "tazu/printto/PrintTo.h"

class CPrintToBitmap final : public CPrintTo {
public:
    // Takes the LUT the active settings name from the RIP list of the LUT
    // store and their sharpening.
    CPrintToBitmap();
    ~CPrintToBitmap() override;

    // base + ".spl", or base + "^<part>.spl" for a part (0-based index).
    CString GetImageFileName(int partIndex) const;

protected:
    // Fails with the LUT's error when it could not be read.
    bool Open() override;
    bool SetDocumentBase(CPage* page, const CString& base) override;
    bool PrintPages(CPage* page) override;

private:
    class CPartsToFiles;

    // Draws the page whole (no part) or one part and saves it.
    bool PutOut(CPage& page, int partIndex, const CutMarks::Segment* part);
    bool CopyImageFile(int from, int to);

    LUTValues m_lut;
    SharpenValues m_sharpen;
    CString m_base;
    CErrorText m_lutError;
};
