/*
 * Sets up the base page's shared fields and gives the neutral answers that page kinds override.
 * Only the found path, the correction table and the caption text are worked out here, from the
 * image file, the corrections and the local clock.
 */
#include "tazu/page/Page.h"

#include <ctime>

#include "Almek/LUT.h"
#include "platform/mfc/exceptions.h"
#include "tazu/foundation/Batch.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/page/PageFormat.h"
#include "tazu/rip/ImageFile.h"

CPage::CPage(std::shared_ptr<CImageFile> imageFile, int copies)
    : m_id(NewObjectID()), m_imageFile(std::move(imageFile)), m_copies(copies)
{
}

// The atomic state cannot be copy-constructed, so its present value is loaded. The error text is
// left default-constructed, so a clone starts with no error.
CPage::CPage(const CPage& other)
    : m_id(other.m_id),
      m_imageFile(other.m_imageFile),
      m_batch(other.m_batch),
      m_state(other.m_state.load()),
      m_corrections(other.m_corrections),
      m_copies(other.m_copies)
{
}

CPage::~CPage() = default;

CString CPage::GetFoundPath() const
{
    // A page without an image file, or a file without a source, gives the empty path instead of
    // failing.
    const std::shared_ptr<CImageSource> source = m_imageFile ? m_imageFile->GetSource() : nullptr;
    return source ? source->GetFoundPath() : CString();
}

LUTValues CPage::GetCorrectionTable() const
{
    LUTValues table;
    // When all corrections are zero no table is built, and the returned table stays empty.
    if (!m_corrections.IsZero())
        m_corrections.GetLUTValues(table);
    return table;
}

CString CPage::GetTitle(bool) const { return {}; }

CString CPage::GetDescription() const { return {}; }

CString CPage::GetName() const { return {}; }

int CPage::GetCopies() const { return 1; }

CPage::SIZEF CPage::GetPrintSize(int, int) const { return GetLayoutSize(); }

int CPage::GetPosition() const { return 0; }

int CPage::GetPartMode() const { return PART_WHOLE; }

CutMarks CPage::GetCutMarks() const { return CutMarks(); }

std::vector<CutMarks::Segment> CPage::GetParts() const { return {}; }

CString CPage::FormatText(const CString& format, const CString& extra) const
{
    // One instant for every code of the format.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // time gives -1 when the clock cannot be read, and localtime_r gives null when the instant
    // cannot be broken down. Either case raises E_INVALIDARG instead of formatting a zeroed tm.
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
        AfxThrowOleException(E_INVALIDARG);
    return FormatPageText(*this, format, extra, local);
}

CPacks::CPack CPage::GetPack() const { return CPacks::CPack(); }

bool CPage::RenderPart(RenderDevice&, const RECT&, const oztImage::ParentFrame&, int, const CutMarks::Segment&)
{
    return false;
}
