// One document printed to a file: a PWG Raster stream of its pages.
//
// While the document is written, its output name is held by an empty file
// created exclusively, so that no other document can take the name (a
// name in use fails the start with ERROR_FILE_EXISTS). The stream grows
// under a temporary name beside it and replaces that file whole when the
// document ends, so a half-written stream never stands under the output
// name. A document abandoned or failed leaves neither file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/spool/escape_record.h"
#include "platform/spool/raster_stream.h"
#include "platform/spool/sheet.h"
#include "platform/win32/scoped_handle.h"

namespace spool {

class SpoolDocument {
public:
    // Null, with the last error set, when the name is taken or the files
    // cannot be made.
    static std::unique_ptr<SpoolDocument> Create(std::u16string_view output);
    // Abandons a document that did not finish.
    ~SpoolDocument();
    SpoolDocument(const SpoolDocument&) = delete;
    SpoolDocument& operator=(const SpoolDocument&) = delete;

    // Appends a page: the printable area drawn (as the sheet's page) and,
    // for the maker's driver, what it received for the page. goOn (when
    // given) is asked now and then while the page is written; false
    // cancels it (ERROR_CANCELLED). False, with the last error set, when
    // the page is not written; the document can then only be abandoned,
    // and Finish fails with the same error.
    bool AddPage(const Sheet& sheet, const gdi::PixelView& drawn, const EscapeRecord* record,
                 const std::function<bool()>& goOn = {});

    // Writes every page's count into its header, writes the file through
    // and puts it under the output name. False, with the last error set,
    // when any of that fails; nothing is left then.
    bool Finish();

    // Removes the temporary file and the held name.
    void Abandon();

    DWORD Pages() const { return static_cast<DWORD>(headerOffsets_.size()); }
    const std::u16string& Output() const { return output_; }

private:
    SpoolDocument() = default;
    bool Write(std::span<const BYTE> bytes);
    bool WriteAt(ULONGLONG offset, std::span<const BYTE> bytes);
    bool Fail(DWORD error);

    std::u16string output_;
    std::u16string temporary_;
    win32::ScopedHandle file_;
    // What the stream's writer wrote since it was last taken out.
    std::vector<BYTE> written_;
    RasterStream stream_;
    std::vector<ULONGLONG> headerOffsets_;
    ULONGLONG position_ = 0;
    DWORD failure_ = 0;
    // Whether the empty file under the output name is this document's.
    bool holdsName_ = false;
    bool finished_ = false;
    bool abandoned_ = false;
};

} // namespace spool
