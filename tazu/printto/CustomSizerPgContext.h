// CCustomSizerPgContext: a paper of the page's own size with its index
// line, upright or turned, whichever takes less paper along the roll;
// within the printer's extents (a side above 129 inches or the largest
// extent is cut to it, and then the page does not fit). A page cut in
// parts on a roll keeps the roll's width fixed for every part
// (SetCutLayout).
#pragma once

#include "tazu/page/Page.h"
#include "tazu/printto/PaperExtents.h"
#include "tazu/printto/PgContext.h"

class CCustomSizerPgContext final : public CPgContext {
public:
    bool SetCutLayout(float width, float height, LONG direction) override;
    CDC* ApplyToDC(bool jobPage, int code, float width, float height, int copies,
                   const CutMarks::Marks* marks) override;

    // A Size's orientation that leaves the DEVMODE's own as it is.
    static constexpr SHORT kKeepOrientation = 0;
    // A paper size as the DEVMODE holds it.
    struct Size {
        LONG width = 0;  // tenths of a millimetre
        LONG length = 0; // tenths of a millimetre
        SHORT orientation = kKeepOrientation;
        bool fits = false;
    };
    // width x length inches in tenths of a millimetre, each side at most
    // 129 inches and within the extents; fits when nothing had to be cut.
    static Size Clamp(float width, float length, const CPaperExtents& extents);

private:
    // The size taken for a page, upright or turned, and the other way.
    struct Candidates {
        Size chosen;
        Size other;
    };
    Candidates ChooseSize(bool jobPage, int code, CPage::SIZEF page, const CPaperExtents& extents) const;
    void Store(const Size& size);
    // A page on a roll whose width (or length) is fixed by its cut layout.
    Size FixedSize(bool jobPage, int code, CPage::SIZEF page, const CPaperExtents& extents) const;
    bool TurnIfContradicted();

    float m_fixedWidth = 0;
    float m_fixedLength = 0;
    bool m_turned = false;
};
