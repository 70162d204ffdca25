// CPaperPickerPgContext: the driver's paper that takes the page and its
// index line with the least paper, as listed or turned; when none takes
// it, the largest, turned to the page's shape. With cut marks, a paper the
// maker's driver cannot cut in their direction is passed over. The
// settings may restrict the choice to the driver's own papers (numbers 256
// and above).
#pragma once

#include <vector>

#include "tazu/page/Page.h"
#include "tazu/printto/PgContext.h"

class CPaperPickerPgContext final : public CPgContext {
public:
    struct Paper {
        WORD number = 0;
        float width = 0;  // inches
        float height = 0; // inches
    };
    // A paper as listed or turned.
    struct Choice {
        const Paper* paper = nullptr;
        bool turned = false;
        CPage::SIZEF Size() const;
    };

    // Also reads the driver's papers.
    bool OpenDC() override;
    CDC* ApplyToDC(bool jobPage, int code, float width, float height, int copies,
                   const CutMarks::Marks* marks) override;

    const std::vector<Paper>& GetPapers() const { return m_papers; }

    // Whether a comes before b: the smaller area, then the smaller height,
    // then the smaller width. Papers are compared by their listed sizes.
    static bool ComesBefore(CPage::SIZEF a, CPage::SIZEF b);

private:
    bool LoadPapers();
    // The best choice among the papers not excluded; no paper when none.
    Choice Choose(bool jobPage, int code, CPage::SIZEF page, const std::vector<WORD>& excluded) const;
    // Turns the DEVMODE's orientation when the reset DC's printable area
    // does not have the chosen paper's shape.
    bool MatchOrientation(const Choice& choice);

    std::vector<Paper> m_papers;
};
