/*
 * Builds a job-file page from its JobPageRecord, copying the record's fields; the page name
 * becomes both the item's name and its description.
 */
#include "tazu/rip/ImageFileScript.h"

#include <utility>

#include "oztImage/Image.h"
#include "tazu/rip/JobPageRecord.h"

CImageFileScript::IMAGE::IMAGE(IImage* image) : image_(image) {}

CImageFileScript::IMAGE::~IMAGE() = default;

CImageFileScript::CImageFileScript(std::shared_ptr<CImageSource> source, const JobPageRecord& record,
                                   CString jobDetail, CString jobName)
    : CImageFile(std::move(source), record.pageName), imageName_(record.imageName),
      jobDetail_(std::move(jobDetail)), jobName_(std::move(jobName)), description_(record.pageName),
      copies_(record.copies), position_(record.position), indexText_(record.indexText), width_(record.width),
      height_(record.height), value_(record.value), sharpen_(record.sharpen)
{
}

std::shared_ptr<CImageFileScript::IMAGE> CImageFileScript::GetPageImage()
{
    // The empty result tells callers that this kind of page has no page image.
    return {};
}
