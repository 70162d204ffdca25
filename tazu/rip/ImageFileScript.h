// CImageFileScript: one page of a job file, drawn from its page image, an
// image object stored in the job's "@Images" storage under the page's image
// name.
#pragma once

#include <memory>

#include "Almek/SharpenValues.h"
#include "oztImage/Image.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant_t.h"
#include "tazu/foundation/CutMarks.h"
#include "tazu/rip/ImageFile.h"

struct JobPageRecord;

class CImageFileScript : public CImageFile {
public:
    // The page image of one drawing: the page's image object, held while
    // the drawing code holds this.
    class IMAGE {
    public:
        explicit IMAGE(IImage* image);
        virtual ~IMAGE();
        IMAGE(const IMAGE&) = delete;
        IMAGE& operator=(const IMAGE&) = delete;

        // The image with a reference of the caller's own.
        ComPtr<IImage> GetImage() const { return image_; }

    private:
        ComPtr<IImage> image_;
    };

    bool IsScript() const override { return true; }
    // True keeps the page whole; false lets the job page cut it into parts
    // by its cut marks.
    virtual bool PrintWhole() const = 0;
    // The page image for one drawing, or empty when it cannot be had.
    virtual std::shared_ptr<IMAGE> GetPageImage();

    const CString& GetImageName() const { return imageName_; }
    const CString& GetJobDetail() const { return jobDetail_; }
    const CString& GetJobName() const { return jobName_; }
    const CString& GetDescription() const { return description_; }
    int GetCopies() const { return copies_; }
    int GetPosition() const { return position_; }
    const CString& GetIndexText() const { return indexText_; }
    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    const _variant_t& GetValue() const { return value_; }
    const SharpenValues& GetSharpenValues() const { return sharpen_; }

    // Copies share the position list.
    void SetCutMarks(const CutMarks& marks) { cutMarks_ = marks; }
    const CutMarks& GetCutMarks() const { return cutMarks_; }

protected:
    // The page of the record; detail and name are the job header's texts.
    CImageFileScript(std::shared_ptr<CImageSource> source, const JobPageRecord& record, CString jobDetail,
                     CString jobName);

private:
    CString imageName_;
    CString jobDetail_;
    CString jobName_;
    CString description_;
    int copies_;
    int position_;
    CString indexText_;
    float width_;
    float height_;
    _variant_t value_;
    SharpenValues sharpen_;
    CutMarks cutMarks_;
};
