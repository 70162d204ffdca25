// CImageFileBitmap: a bitmap file dropped into a hot folder, as one page;
// OpenBitmapFile, which makes it for a file that is not a job file.
#pragma once

#include <memory>

#include "tazu/rip/ImageFile.h"

class CImageFileBitmap final : public CImageFile {
public:
    // Sizes as the bitmap file reports them; a resolution of 0 is taken as
    // 300 dots per inch.
    CImageFileBitmap(std::shared_ptr<CImageSource> source, CString name, LONG width, LONG height, LONG xResolution,
                     LONG yResolution, LONG format);

    bool IsScript() const override { return false; }
    // Loads the file under the source's current path (the claimed name).
    ComPtr<IBitmap> GetBitmap() override;

    LONG GetWidth() const { return width_; }
    LONG GetHeight() const { return height_; }
    LONG GetXResolution() const { return xResolution_; }
    LONG GetYResolution() const { return yResolution_; }
    // The file's format code (oztImage/BitmapFormats.h); nothing reads it.
    LONG GetFormat() const { return format_; }

    // The page's size: pixels over dots per inch.
    float GetWidthInches() const { return static_cast<float>(width_) / static_cast<float>(xResolution_); }
    float GetHeightInches() const { return static_cast<float>(height_) / static_cast<float>(yResolution_); }

private:
    LONG width_;
    LONG height_;
    LONG xResolution_;
    LONG yResolution_;
    LONG format_;
};

// What OpenBitmapFile makes of a readable bitmap file; both null otherwise.
struct BitmapFileItem {
    std::shared_ptr<CImageSource> source;
    std::shared_ptr<CImageFileBitmap> item;
    // Of the empty result: why the image runtime refused the file, in the
    // operator's words ("not a complete image: ..."). Empty when it could
    // not tell at the moment (the file cannot be read, no runtime, memory):
    // the file may still give a page later.
    CString refusal;
};

// Reads the description of a bitmap file (its pixels are loaded only when
// the page is printed) and makes its source and item. A file that the
// image runtime does not read, or that cannot be opened, gives the empty
// result, with the runtime's reason when it refused the file; nothing is
// raised. The file is not kept open.
BitmapFileItem OpenBitmapFile(const CString& path);
