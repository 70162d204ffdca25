/*
 * Works out how much a page grows so that its index line caption fits. The constructor takes the
 * margin from the kind's index line and doubles it on each axis the placement centres on. AddTo,
 * AddWithinLimits and Fits then apply that margin beside the page (width) or across it (height),
 * either as the Position fixes or by the placement and the limits.
 */
#include "tazu/printto/IndexLineRoom.h"

#include "tazu/page/IndexLine.h"
#include "tazu/page/PagePlacement.h"

namespace {

// Codes that centre the image across the paper, and up and down.
bool CentredAcross(int code) { return code == PLACE_CENTRE || code == PLACE_TOP_CENTRE || code == PLACE_BOTTOM_CENTRE; }
bool CentredUpDown(int code) { return code == PLACE_CENTRE || code == PLACE_MIDDLE_LEFT || code == PLACE_MIDDLE_RIGHT; }

} // namespace

CIndexLineRoom::CIndexLineRoom(bool jobPage, int code, const OutputSettingsRecord& settings)
    : m_code(code)
{
    m_on = (jobPage ? settings.jobIndexLine : settings.bitmapIndexLine) != 0;
    if (!m_on)
        return;
    const CIndexLine& line = GetIndexLine(jobPage);
    m_position = line.position;
    // Points to inches: an 18-point margin is 0.25 inch, so PLACE_CENTRE adds 0.5 to both width
    // and height, and a code centred on neither axis adds 0.25 to each.
    const float margin = static_cast<float>(line.GetMarginPoints()) / 72.0f;
    m_widthAmount = CentredAcross(code) ? 2 * margin : margin;
    m_heightAmount = CentredUpDown(code) ? 2 * margin : margin;
}

CPage::SIZEF CIndexLineRoom::AddTo(CPage::SIZEF size) const
{
    if (!m_on)
        return size;
    bool beside = false;
    if (m_position == CIndexLine::POSITION_BESIDE)
        beside = true;
    else if (m_position == CIndexLine::POSITION_ACROSS)
        beside = false;
    else if (m_code == PLACE_MIDDLE_LEFT || m_code == PLACE_MIDDLE_RIGHT)
        beside = true;
    else if (m_code == PLACE_TOP_CENTRE || m_code == PLACE_BOTTOM_CENTRE)
        beside = false;
    else
        beside = !(size.cx > size.cy);
    if (beside)
        size.cx += m_widthAmount;
    else
        size.cy += m_heightAmount;
    return size;
}

bool CIndexLineRoom::AddWithinLimits(CPage::SIZEF& size, float maxWidth, float maxHeight) const
{
    if (!m_on)
        return true;
    if (m_position == CIndexLine::POSITION_BESIDE) {
        size.cx += m_widthAmount;
        return maxWidth == 0 || maxWidth >= size.cx;
    }
    if (m_position == CIndexLine::POSITION_ACROSS) {
        size.cy += m_heightAmount;
        return maxHeight == 0 || maxHeight >= size.cy;
    }
    // With a width limit, the width grows when it still fits; otherwise the height grows
    // unchecked, and the answer stays true either way.
    if (maxWidth != 0) {
        if (size.cx + m_widthAmount <= maxWidth)
            size.cx += m_widthAmount;
        else
            size.cy += m_heightAmount;
    } else {
        if (maxHeight == 0 || size.cy + m_heightAmount <= maxHeight)
            size.cy += m_heightAmount;
        else
            size.cx += m_widthAmount;
    }
    return true;
}

bool CIndexLineRoom::Fits(CPage::SIZEF page, CPage::SIZEF paper) const
{
    const auto fits = [&](float w, float h) { return w <= paper.cx && h <= paper.cy; };
    if (!m_on)
        return fits(page.cx, page.cy);
    if (m_position == CIndexLine::POSITION_BESIDE)
        return fits(page.cx + m_widthAmount, page.cy);
    if (m_position == CIndexLine::POSITION_ACROSS)
        return fits(page.cx, page.cy + m_heightAmount);
    // Without an index line only the bare page is compared, and the paper is always taken as it is
    // laid, never turned here.
    return fits(page.cx + m_widthAmount, page.cy) || fits(page.cx, page.cy + m_heightAmount);
}
