// CPageScript: the page made from one page of a job file. Its picture is the
// job page's composite image, loaded by the image runtime from the job's
// "@Images" storage, drawn whole or in the parts its cut marks cut it into.
// The job-page item behind it supplies the page name, copies, placement,
// caption text, size, cut marks, its own LUT and the page image.
#pragma once

#include <memory>

#include "tazu/page/Page.h"

class CImageFileScript;

class CPageScript final : public CPage {
public:
    // The page of a job-page item (OpenJobFile): the item's copies; the
    // full title is the job's name with ": " and the page name after it,
    // the short title the page name. Raises CMyException (E_INVALIDARG) for
    // an item that is not a job page's.
    explicit CPageScript(std::shared_ptr<CImageFile> imageFile);
    CPageScript(const CPageScript& other) = default;

    std::unique_ptr<CPage> Clone() const override;
    bool IsScript() const override { return true; }

    CString GetTitle(bool full) const override { return full ? m_fullTitle : m_shortTitle; }
    // The job page's name.
    CString GetDescription() const override;
    // The job's name, then " - " and the page name when it has one.
    CString GetName() const override;
    int GetCopies() const override { return CopiesField(); }
    // The job page's size in inches.
    SIZEF GetLayoutSize() const override;
    float GetWidth() const override;
    float GetHeight() const override;
    // The job page's own placement code.
    int GetPosition() const override;
    // Whole when the item keeps it whole or it has no cut positions; else
    // in the parts its cut marks give.
    int GetPartMode() const override;
    CutMarks GetCutMarks() const override;

    bool RenderPart(RenderDevice& device, const RECT& rect, const oztImage::ParentFrame& frame, int partIndex,
                    const CutMarks::Segment& part) override;
    bool Render(RenderDevice& device, const RECT& rect, const oztImage::ParentFrame& frame) override;

private:
    CImageFileScript& Script() const;

    CString m_shortTitle;
    CString m_fullTitle;
};
