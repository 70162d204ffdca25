// CPageBitmap: the page made from one bitmap file of a hot folder. It
// prints the bitmap through a pack (several prints on one sheet), with the
// folder's crop/scale and colour corrections, at the file's own size or one
// bitmap pixel per device pixel, with an optional index-line caption. The
// hot-folder task makes it and fills in the folder's pack, corrections,
// crop/scale and copies; the output renders it.
#pragma once

#include <memory>

#include "Almek/CropScale.h"
#include "tazu/page/Page.h"

class CImageFileBitmap;

class CPageBitmap final : public CPage {
public:
    // The page of a bitmap item (OpenBitmapFile); name may be empty, and the
    // page is then known by its file. One copy, the empty pack, no crop or
    // scale. Raises CMyException (E_INVALIDARG) for an item that is not a
    // bitmap file's.
    CPageBitmap(std::shared_ptr<CImageFile> imageFile, CString name);
    // Shares the pack's lenses.
    CPageBitmap(const CPageBitmap& other) = default;

    std::unique_ptr<CPage> Clone() const override;
    bool IsScript() const override { return false; }

    // (name, or the file name) + ": " + ("same size" or the pack's name).
    CString GetTitle(bool full) const override;
    // (name, or the file's title without a bracketed suffix such as "(2)")
    // + " - " + ("same size" or the pack's name).
    CString GetName() const override;
    int GetCopies() const override { return CopiesField(); }
    // Through a named pack, or when the options take sizes from the files:
    // the layout size. Otherwise one bitmap pixel per device pixel; a
    // resolution of 0 or below (a setting never made) gives the file's own
    // size in inches instead of dividing by it.
    SIZEF GetPrintSize(int dpiX, int dpiY) const override;
    // The box around the pack's lenses; for a pack without lenses the
    // file's size in inches, which is what such a page prints at.
    SIZEF GetLayoutSize() const override;
    // The file's size in inches (pixels over its resolution).
    float GetWidth() const override;
    float GetHeight() const override;
    CPacks::CPack GetPack() const override { return m_pack; }

    bool Render(RenderDevice& device, const RECT& rect, const oztImage::ParentFrame& frame) override;

    const CString& GetPageName() const { return m_name; }
    const CString& GetFileName() const { return m_fileName; }
    void SetPack(const CPacks::CPack& pack) { m_pack = pack; }
    const CropScale& GetCropScale() const { return m_cropScale; }
    void SetCropScale(const CropScale& cropScale) { m_cropScale = cropScale; }

private:
    const CImageFileBitmap& BitmapFile() const;
    // One bitmap pixel per device pixel, in inches; the file's own size for
    // a resolution of 0 or below.
    SIZEF PixelForPixelSize(int dpiX, int dpiY) const;
    // "same size" for a pack without id, else the pack's description.
    CString PackText() const;
    bool RenderBitmap(RenderDevice& device, const RECT& rect, const oztImage::ParentFrame& frame);

    CString m_name;
    CString m_fileName;
    CPacks::CPack m_pack;
    CropScale m_cropScale;
};
