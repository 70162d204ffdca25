/*
 * A page built on a job-page item, which it reads through Script(). The constructor checks the
 * item's kind while the base is being built and fixes both titles once. The getters ask the item
 * on each call. The render methods are in another source file.
 */
#include "tazu/page/PageScript.h"

#include "Almek/MyException.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/rip/ImageFileScript.h"

namespace {

// Null for an image file of any other kind.
CImageFileScript* AsScript(const std::shared_ptr<CImageFile>& file)
{
    return dynamic_cast<CImageFileScript*>(file.get());
}

int CopiesOf(const std::shared_ptr<CImageFile>& file)
{
    const CImageFileScript* script = AsScript(file);
    // Thrown from inside the base initializer, so no CPageScript is built for an item of the wrong
    // kind.
    if (!script)
        throw CMyException(E_INVALIDARG, "not a job page", __FILE__, __LINE__);
    return script->GetCopies();
}

CString JobName(const CImageFile& file)
{
    const std::shared_ptr<CImageSource> source = file.GetSource();
    // A file without a source gives an empty job name.
    return source ? source->name : CString();
}

} // namespace

CPageScript::CPageScript(std::shared_ptr<CImageFile> imageFile) : CPage(imageFile, CopiesOf(imageFile))
{
    const CImageFileScript& script = Script();
    // Job "Order" with page "P1" gives the full title "Order: P1" and the short title "P1".
    // Without a page name, the full title is the job name alone and the short title stays empty.
    m_fullTitle = JobName(script);
    const CString& pageName = script.GetDescription();
    if (!pageName.IsEmpty()) {
        m_shortTitle = pageName;
        if (!m_fullTitle.IsEmpty())
            m_fullTitle += u": ";
        m_fullTitle += pageName;
    }
}

// The copy constructor copies the base and both titles.
std::unique_ptr<CPage> CPageScript::Clone() const { return std::make_unique<CPageScript>(*this); }

CImageFileScript& CPageScript::Script() const
{
    // The constructor refused every other kind, and the image file never
    // changes.
    return *AsScript(GetImageFile());
}

CString CPageScript::GetDescription() const { return Script().GetDescription(); }

// Worked out anew on each call, joined by " - " where the titles use ": ".
CString CPageScript::GetName() const
{
    CString name = JobName(Script());
    const CString& pageName = Script().GetDescription();
    if (!pageName.IsEmpty()) {
        if (!name.IsEmpty())
            name += u" - ";
        name += pageName;
    }
    return name;
}

CPage::SIZEF CPageScript::GetLayoutSize() const { return {Script().GetWidth(), Script().GetHeight()}; }

float CPageScript::GetWidth() const { return Script().GetWidth(); }

float CPageScript::GetHeight() const { return Script().GetHeight(); }

int CPageScript::GetPosition() const { return Script().GetPosition(); }

int CPageScript::GetPartMode() const
{
    const CImageFileScript& script = Script();
    // PrintWhole overrides the cut marks; without it, only a non-empty set of cut marks gives
    // parts.
    if (script.PrintWhole())
        return PART_WHOLE;
    return script.GetCutMarks().IsEmpty() ? PART_WHOLE : PART_CUT_MARKS;
}

CutMarks CPageScript::GetCutMarks() const { return Script().GetCutMarks(); }
