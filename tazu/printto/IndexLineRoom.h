// The room the index line takes on the paper beside a page image: how much
// a page grows so that its caption fits beside it, and whether a page with
// its caption fits a paper. Image files, paper choice and custom paper
// sizes all go by it, so that the room is made where the caption is drawn.
//
// The caption stands Height + Height * Gap / 100 points from the image (the
// margin m). Along an axis on which the image is centred the caption could
// go on either side, so the page grows by 2m there; elsewhere by m: the
// width grows by 2m for placement codes 1, 8 and 9 (centred across), the
// height by 2m for codes 1, 6 and 7 (centred up and down).
#pragma once

#include "tazu/output/OutputSettings.h"
#include "tazu/page/Page.h"

class CIndexLineRoom {
public:
    // The room of a page of the kind placed by code (an effective
    // placement code, GetPlacementCode); none when the settings switch the
    // index line off for the kind.
    CIndexLineRoom(bool jobPage, int code, const OutputSettingsRecord& settings);

    bool IsOn() const { return m_on; }
    // What the width and the height grow by when the caption goes beside
    // or across the image, in inches.
    float WidthAmount() const { return m_widthAmount; }
    float HeightAmount() const { return m_heightAmount; }

    // The page's size with its caption: beside it (Position 1) the width
    // grows, across it (Position 2) the height; placed automatically, a
    // page placed in a corner grows across when it is wider than high and
    // beside otherwise, a page placed at the middle of a side grows away
    // from that side.
    CPage::SIZEF AddTo(CPage::SIZEF size) const;

    // The same for a paper of at most maxWidth x maxHeight inches (0: no
    // limit): beside or across as the Position says, with the answer
    // whether the grown side keeps to its limit; placed automatically, the
    // width grows when it keeps to maxWidth (or, without that limit, the
    // height unless it passes maxHeight), the height otherwise, and the
    // answer is true.
    bool AddWithinLimits(CPage::SIZEF& size, float maxWidth, float maxHeight) const;

    // Whether the page with its caption fits a paper of that size; placed
    // automatically, when it fits growing either way.
    bool Fits(CPage::SIZEF page, CPage::SIZEF paper) const;

private:
    bool m_on = false;
    LONG m_position = 0;
    int m_code = 1;
    float m_widthAmount = 0;
    float m_heightAmount = 0;
};
