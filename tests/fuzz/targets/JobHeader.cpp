// The "@Header" stream of a job file, read as the hot folder reads it, and
// the page items made from it: their texts, sizes and the segments their
// cut marks make of the page.
#include "Almek/Archive.h"
#include "FuzzEnvironment.h"
#include "tazu/rip/ImageFileScript.h"
#include "tazu/rip/JobFile.h"

namespace fuzz {

void JobHeader(Input input)
{
    ArchiveMemory header(input.data(), static_cast<DWORD>(input.size()));
    // The job file itself is never opened here: the path names no file.
    const JobFileItems job = ReadJobHeader(header, CString(u"/nonexistent/@fuzz.kpj"));
    for (const auto& item : job.items) {
        const auto* page = dynamic_cast<const CImageFileScript*>(item.get());
        if (!page)
            Fail("a job page that is no script page");
        for (auto units : {oztImage::Units::Inch, oztImage::Units::Millimetre})
            page->GetCutMarks().GetSegments(units, page->GetWidth(), page->GetHeight());
    }
}

} // namespace fuzz
