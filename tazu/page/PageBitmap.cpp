/*
 * Builds the hot-folder bitmap page and answers its names and sizes from its bitmap file, its
 * optional name and its pack. The constructor checks the file kind once, so later lookups cast
 * without testing. Titles and names join the page's name or file name with the pack's description
 * or a loaded "same size" string. The print size chooses between the pack's layout and one bitmap
 * pixel per device pixel.
 */
#include "tazu/page/PageBitmap.h"

#include "Almek/FileHelpers.h"
#include "Almek/MyException.h"
#include "tazu/foundation/Options.h"
#include "tazu/foundation/StringTable.h"
#include "tazu/rip/ImageFileBitmap.h"

namespace {

const CImageFileBitmap* AsBitmapFile(const std::shared_ptr<CImageFile>& file)
{
    return dynamic_cast<const CImageFileBitmap*>(file.get());
}

// A copy number or similar in brackets at the end of a file title goes:
// "photo(2)" is "photo". A title whose only bracket opens it stays whole.
CString WithoutBracketedSuffix(const CString& title)
{
    // close < 1 covers both no ')' (-1) and a ')' in the first place. The loop stops at index 1,
    // so a '(' at index 0 keeps the title whole. For example, "photo(2)" has close 7 and '(' at 5,
    // giving "photo".
    const int close = title.ReverseFind(u')');
    if (close < 1)
        return title;
    for (int i = close; i >= 1; --i) {
        if (title[i] == u'(')
            return title.Left(i);
    }
    return title;
}

} // namespace

CPageBitmap::CPageBitmap(std::shared_ptr<CImageFile> imageFile, CString name)
    : CPage(std::move(imageFile), 1), m_name(std::move(name))
{
    const CImageFileBitmap* file = AsBitmapFile(GetImageFile());
    if (!file)
        throw CMyException(E_INVALIDARG, "not a bitmap file", __FILE__, __LINE__);
    // The file name is fixed here from the found path, so GetTitle does not look it up again.
    m_fileName = GetPathFileName(GetFoundPath());
}

std::unique_ptr<CPage> CPageBitmap::Clone() const { return std::make_unique<CPageBitmap>(*this); }

const CImageFileBitmap& CPageBitmap::BitmapFile() const
{
    // The constructor refused every other kind, and the image file never
    // changes.
    return *AsBitmapFile(GetImageFile());
}

CString CPageBitmap::PackText() const
{
    // A pack with an id is a named pack. The id-less pack, which the constructor starts with,
    // reads as "same size".
    if (!m_pack.id.IsEmpty())
        return m_pack.description;
    CString text;
    text.LoadString(IDS_SAME_SIZE);
    return text;
}

CString CPageBitmap::GetTitle(bool) const
{
    return (m_name.IsEmpty() ? m_fileName : m_name) + u": " + PackText();
}

CString CPageBitmap::GetName() const
{
    const CString name =
        m_name.IsEmpty() ? WithoutBracketedSuffix(GetPathFileTitle(GetFoundPath())) : m_name;
    return name + u" - " + PackText();
}

CPage::SIZEF CPageBitmap::GetPrintSize(int dpiX, int dpiY) const
{
    // A named pack or the size-from-files option gives the layout size. Only an id-less pack
    // without that option prints pixel for pixel.
    if (!m_pack.id.IsEmpty() || GetOptions().BmpSizeHeader())
        return GetLayoutSize();
    return PixelForPixelSize(dpiX, dpiY);
}

CPage::SIZEF CPageBitmap::PixelForPixelSize(int dpiX, int dpiY) const
{
    const CImageFileBitmap& file = BitmapFile();
    if (dpiX <= 0 || dpiY <= 0)
        return {file.GetWidthInches(), file.GetHeightInches()};
    // A 3000 by 2000 pixel bitmap at 300 by 300 dpi gives 10 by about 6.67 inches.
    return {static_cast<float>(file.GetWidth()) / static_cast<float>(dpiX),
            static_cast<float>(file.GetHeight()) / static_cast<float>(dpiY)};
}

CPage::SIZEF CPageBitmap::GetLayoutSize() const
{
    // With no lenses there are no bounds to measure, so the file's size stands in. Only the
    // bounds' width and height are used, not their position.
    if (m_pack.GetLensCount() == 0)
        return {GetWidth(), GetHeight()};
    float x = 0, y = 0, width = 0, height = 0;
    m_pack.GetBounds(x, y, width, height);
    return {width, height};
}

float CPageBitmap::GetWidth() const { return BitmapFile().GetWidthInches(); }

float CPageBitmap::GetHeight() const { return BitmapFile().GetHeightInches(); }
