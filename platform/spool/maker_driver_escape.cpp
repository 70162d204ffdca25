/*
 * Answers the maker's private escape for one printer. Answer checks the header and dispatches on
 * the sub-code. The identification and size queries only write fixed answers. kJobText and
 * kCutPositions store what they are sent in record_, and later calls overwrite those parts until
 * Clear.
 */
#include "platform/spool/maker_driver_escape.h"

#include <algorithm>
#include <cstring>

#include "platform/spool/maker_escape.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"

namespace spool {
namespace {

using namespace maker_escape;

int Refuse(DWORD error)
{
    SetLastError(error);
    return -1;
}

// Whether the caller's buffer takes size bytes.
bool Fits(int outputSize, size_t size) { return outputSize < 0 || static_cast<size_t>(outputSize) >= size; }

} // namespace

// Cut limits are clamped to the 102 positions a record can hold; the photo printer's 8 across and
// 0 along stay as they are.
MakerDriverEscape::MakerDriverEscape(const PrinterDescription& printer)
    : cutsAcross_(std::min<DWORD>(printer.cutsAcross, kMaxRecordedCuts)),
      cutsAlong_(std::min<DWORD>(printer.cutsAlong, kMaxRecordedCuts))
{
}

DWORD MakerDriverEscape::CutLimit(int direction) const
{
    return direction == 1 ? cutsAcross_ : direction == 2 ? cutsAlong_ : 0;
}

int MakerDriverEscape::Answer(std::span<const BYTE> input, int outputSize, BYTE* output)
{
    // The 16 identification bytes sit at offsets 4 to 19, right after the sub-code.
    if (input.size() < kHeaderSize ||
        !std::equal(kIdentification.begin(), kIdentification.end(), input.begin() + 4))
        return Refuse(ERROR_INVALID_PARAMETER);
    switch (LoadDword(input.data())) {
    case kIdentify:
        if (!Fits(outputSize, kAnswerSize))
            return Refuse(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(output, kAnswer.data(), kAnswerSize);
        return 1;
    case kJobTextSize:
        if (!Fits(outputSize, 4))
            return Refuse(ERROR_INSUFFICIENT_BUFFER);
        StoreDword(output, kJobTextBufferSize);
        return 1;
    case kJobText: return SetJobText(input);
    case kCutter:
        if (input.size() < kHeaderSize + 4 || LoadDword(&input[kHeaderSize]) != kCutterNumber)
            return Refuse(ERROR_INVALID_PARAMETER);
        if (!Fits(outputSize, kCutterAnswerSize))
            return Refuse(ERROR_INSUFFICIENT_BUFFER);
        // The first value is 1 when either direction takes any positions, else 0.
        StoreDword(output, cutsAcross_ || cutsAlong_ ? 1 : 0);
        StoreDword(output + 4, 0);
        StoreDword(output + 8, cutsAcross_);
        StoreDword(output + 12, cutsAlong_);
        return 1;
    case kCutPositions: return SetCutPositions(input);
    default: SetLastError(ERROR_NOT_SUPPORTED); return 0;
    }
}

int MakerDriverEscape::SetJobText(std::span<const BYTE> input)
{
    // The whole buffer may be at most 276 bytes. The text ends at the first zero, which must lie
    // inside the buffer, and any bytes after it are ignored: a header followed by "AB", a zero and
    // more bytes sets "AB".
    if (input.size() <= kHeaderSize || input.size() > kJobTextBufferSize)
        return Refuse(ERROR_INVALID_PARAMETER);
    const auto text = input.subspan(kHeaderSize);
    const auto end = std::find(text.begin(), text.end(), BYTE(0));
    if (end == text.end())
        return Refuse(ERROR_INVALID_PARAMETER);
    record_.jobText.assign(text.begin(), end);
    return 1;
}

int MakerDriverEscape::SetCutPositions(std::span<const BYTE> input)
{
    // The smallest valid call is 36 bytes: header, cutter number, two counts and the closing zero
    // word, with no positions.
    if (input.size() < kCutPositionsFixedSize + 4 || LoadDword(&input[kHeaderSize]) != kCutterNumber)
        return Refuse(ERROR_INVALID_PARAMETER);
    const DWORD across = LoadDword(&input[kHeaderSize + 4]);
    const DWORD along = LoadDword(&input[kHeaderSize + 8]);
    // The limits are small, so the size below cannot wrap.
    if (across > cutsAcross_ || along > cutsAlong_)
        return Refuse(ERROR_INVALID_PARAMETER);
    const size_t count = size_t(across) + along;
    // The size must match the counts exactly: two positions across and none along need 32 + 8 + 4
    // = 44 bytes, with the zero word at offset 40.
    if (input.size() != kCutPositionsFixedSize + 4 * count + 4 ||
        LoadDword(&input[kCutPositionsFixedSize + 4 * count]) != 0)
        return Refuse(ERROR_INVALID_PARAMETER);
    EscapeRecord cuts;
    const BYTE* position = &input[kCutPositionsFixedSize];
    for (DWORD i = 0; i < across; ++i, position += 4)
        cuts.cutsAcross.push_back(LoadDword(position));
    for (DWORD i = 0; i < along; ++i, position += 4)
        cuts.cutsAlong.push_back(LoadDword(position));
    // Only the cut lists are replaced; a job text sent earlier stays.
    record_.cutsAcross = std::move(cuts.cutsAcross);
    record_.cutsAlong = std::move(cuts.cutsAlong);
    return 1;
}

} // namespace spool
