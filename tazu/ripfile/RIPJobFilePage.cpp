// The page records of a RIP job file.
#include "oztImage/Bitmap.h"
#include "oztImage/BitmapFormats.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/com/file_stream.h"
#include "tazu/ripfile/RIPJobFile.h"

// Takes the record's start position before anything of it is written; EndPage later appends this
// offset to the page table list, so BeginPage must open every page. Fits32 is checked because
// table entries are 32-bit.
bool CRIPJobFile::BeginPage(const RIPPageRecordHead& head)
{
    // The record's offset goes into the page table.
    return Tell(m_recordOffset, __LINE__) && Fits32(m_recordOffset, __LINE__) &&
           Write(EncodeRIPPageRecordHead(head), __LINE__);
}

bool CRIPJobFile::WriteImageBlob(IBitmap* image, bool pageImage)
{
    if (!image) {
        m_errorText.SetFromText(u"The page has no image to write into the RIP job file.",
                                FormatSourceLine(__FILE__, __LINE__));
        return false;
    }
    ComPtr<IImageWriter> writer;
    const HRESULT asked = image->QueryInterface(IID_IImageWriter, reinterpret_cast<void**>(&writer));
    // A success code with a null writer is treated like E_NOINTERFACE; any other failure throws
    // through _com_issue_error.
    if (asked == E_NOINTERFACE || (SUCCEEDED(asked) && !writer)) {
        m_errorText.SetFromText(u"The page's image cannot be written into the RIP job file: the image runtime "
                                u"offers no writer for it.",
                                FormatSourceLine(__FILE__, __LINE__));
        return false;
    }
    if (FAILED(asked))
        _com_issue_error(asked);

    ULONGLONG start = 0;
    const DWORD placeholder = 0;
    // The image's length is known only after the writer has finished, so a zero length goes in
    // first and is overwritten below.
    if (!Tell(start, __LINE__) || !Write(&placeholder, sizeof placeholder, __LINE__))
        return false;
    {
        // The stream lives only in this block, so it is released before the file position is read
        // back.
        ComPtr<IStream> stream;
        const HRESULT opened = CreateFileStreamOnHandle(m_file, STGM_WRITE, &stream);
        if (FAILED(opened))
            _com_issue_error(opened);
        // Page images are written as JPEG at good quality; other images are written as PNG.
        const HRESULT written = pageImage
                                    ? writer->Write(stream, oztImage::kBitmapFormatJpeg, 0, oztImage::kJpegQualityGood)
                                    : writer->Write(stream, oztImage::kBitmapFormatPng, 0, 0);
        if (FAILED(written))
            _com_issue_error(written);
    }
    ULONGLONG end = 0;
    if (!Tell(end, __LINE__))
        return false;
    // With start 1000 and end 51004, the length is 50000: the 4 placeholder bytes are excluded.
    const ULONGLONG length = end - start - sizeof placeholder;
    if (!Fits32(length, __LINE__) || !Fits32(end, __LINE__))
        return false;
    const DWORD length32 = static_cast<DWORD>(length);
    // Seeks back to fill in the length, then returns to the end so the part list follows the
    // image.
    return Seek(start, __LINE__) && Write(&length32, sizeof length32, __LINE__) && Seek(end, __LINE__);
}

bool CRIPJobFile::WritePartList(const std::vector<BYTE>& partList) { return Write(partList, __LINE__); }

// m_recordOffset already passed Fits32 in BeginPage, so the cast keeps every bit.
void CRIPJobFile::EndPage() { m_recordOffsets.push_back(static_cast<DWORD>(m_recordOffset)); }
