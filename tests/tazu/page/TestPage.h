// The smallest page kind: what the base leaves to its kinds answered with
// fixed values, and the pack a test gives it.
#pragma once

#include <memory>

#include "tazu/foundation/ImageSource.h"
#include "tazu/page/Page.h"
#include "tazu/rip/ImageFileBitmap.h"

class TestPage final : public CPage {
public:
    explicit TestPage(std::shared_ptr<CImageFile> file, int copies = 1) : CPage(std::move(file), copies) {}
    TestPage(const TestPage&) = default;

    std::unique_ptr<CPage> Clone() const override { return std::make_unique<TestPage>(*this); }
    bool IsScript() const override { return false; }
    SIZEF GetLayoutSize() const override { return {4, 6}; }
    float GetWidth() const override { return 4; }
    float GetHeight() const override { return 6; }
    CPacks::CPack GetPack() const override { return pack; }
    bool Render(RenderDevice&, const RECT&, const oztImage::ParentFrame&) override { return Fail(u"not drawn"); }

    // A rendering that failed with that text.
    bool Fail(const WCHAR* text)
    {
        ErrorText().SetFromText(text);
        return false;
    }

    CPacks::CPack pack;
};

// A bitmap page's file found under path (a file that need not exist: an
// unclaimed source leaves it alone).
inline std::shared_ptr<CImageFile> FileFoundAt(const char16_t* path)
{
    auto source = std::make_shared<CImageSource>(path);
    return std::make_shared<CImageFileBitmap>(source, CString(u"name"), 600, 400, 300, 300, 0);
}
