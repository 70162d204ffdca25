// The maker's driver's side of its private escape (maker_escape.h): it
// identifies itself, tells how long a job text may be and how many cut
// positions its cutter takes, and keeps the job text and cut positions it
// is sent until the document's pages are written.
#pragma once

#include <span>

#include "platform/spool/escape_record.h"
#include "platform/spool/printer_description.h"

namespace spool {

// Bytes of the job-text buffer the driver asks for: header, text and its
// zero.
inline constexpr DWORD kJobTextBufferSize = 20 + kMaxJobTextBytes + 1;

class MakerDriverEscape {
public:
    explicit MakerDriverEscape(const PrinterDescription& printer);

    // Answers one call. outputSize -1 means the caller's buffer is as large
    // as the sub-code's answer. Returns > 0 when done, 0 for a sub-code the
    // driver does not know, < 0 (last error set) for a call that breaks
    // the protocol; a refused call changes nothing.
    int Answer(std::span<const BYTE> input, int outputSize, BYTE* output);

    // How many cut positions the driver takes in a direction (1 or 2).
    DWORD CutLimit(int direction) const;

    // What the driver was sent since the last Clear.
    const EscapeRecord& Record() const { return record_; }
    void Clear() { record_ = EscapeRecord(); }

private:
    int SetJobText(std::span<const BYTE> input);
    int SetCutPositions(std::span<const BYTE> input);

    DWORD cutsAcross_;
    DWORD cutsAlong_;
    EscapeRecord record_;
};

} // namespace spool
