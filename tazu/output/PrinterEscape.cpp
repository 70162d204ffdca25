/*
 * Every request goes through Call, which puts the sub-code and the identification bytes in front
 * of a tail and hands the whole to ExtEscape on the held DC. Each sender first checks the driver,
 * either directly with IsMakersDriver or through QueryCutter, and returns quietly when that check
 * or any query fails. Cut positions become micrometre words and are checked against the count
 * limits in the third and fourth values of the cutter answer.
 */
#include "tazu/output/PrinterEscape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/handles.h"
#include "platform/gdi/printing.h"
#include "platform/spool/maker_escape.h"

namespace {

using namespace spool::maker_escape;

// The job-text buffer a driver may ask for. A larger answer is not a
// buffer size the station believes: nothing is sent.
constexpr DWORD kMaxJobTextBuffer = 64 * 1024;

// Lays out each value as a 4-byte word in the order given: {7, 0, 3} becomes 12 bytes.
std::vector<BYTE> Words(std::initializer_list<DWORD> values)
{
    std::vector<BYTE> bytes(4 * values.size());
    BYTE* at = bytes.data();
    for (DWORD value : values) {
        StoreDword(at, value);
        at += 4;
    }
    return bytes;
}

} // namespace

// The input holds the sub-code at offset 0, the identification from offset 4, and the tail from
// kHeaderSize on; ExtEscape's result is returned unchanged.
int CPrinterEscape::Call(DWORD subCode, const std::vector<BYTE>& tail, BYTE* output, int outputSize) const
{
    std::vector<BYTE> input(kHeaderSize + tail.size());
    StoreDword(input.data(), subCode);
    std::copy(kIdentification.begin(), kIdentification.end(), input.begin() + 4);
    std::copy(tail.begin(), tail.end(), input.begin() + kHeaderSize);
    return ExtEscape(m_dc, kEscape, static_cast<int>(input.size()), reinterpret_cast<LPCSTR>(input.data()),
                     outputSize, reinterpret_cast<LPSTR>(output));
}

bool CPrinterEscape::IsMakersDriver() const
{
    // Zeroed so that bytes the driver does not write cannot match the expected answer.
    BYTE answer[kAnswerSize] = {};
    return Call(kIdentify, {}, answer, sizeof answer) > 0 && std::equal(kAnswer.begin(), kAnswer.end(), answer);
}

void CPrinterEscape::SendJobText(const CString& title) const
{
    BYTE size[4] = {};
    if (!IsMakersDriver() || Call(kJobTextSize, {}, size, sizeof size) <= 0)
        return;
    const DWORD bufferSize = LoadDword(size);
    // A size no larger than the header would leave no room even for the zero end. With a header of
    // h bytes, an answer of h + 10 gives 10 bytes: nine characters and the zero.
    if (bufferSize <= kHeaderSize || bufferSize > kMaxJobTextBuffer)
        return;
    // The text and its zero end within the driver's buffer.
    std::vector<BYTE> text(bufferSize - kHeaderSize, 0);
    const std::string narrow = title.ToAnsi();
    // At most one byte short of the buffer is copied, so the last byte always stays zero and a
    // longer title is cut.
    std::memcpy(text.data(), narrow.data(), std::min(narrow.size(), text.size() - 1));
    Call(kJobText, text, nullptr, 0);
}

bool CPrinterEscape::QueryCutter(DWORD values[4]) const
{
    BYTE answer[kCutterAnswerSize] = {};
    if (!IsMakersDriver() || Call(kCutter, Words({kCutterNumber}), answer, sizeof answer) <= 0)
        return false;
    for (int i = 0; i < 4; ++i)
        values[i] = LoadDword(answer + 4 * i);
    return true;
}

void CPrinterEscape::SendPositions(DWORD across, DWORD along, const std::vector<DWORD>& positions) const
{
    // The tail reads: cutter number, count across, count along, each position, then a closing zero
    // word. Two across positions 1000 and 2000 give the words number, 2, 0, 1000, 2000, 0.
    std::vector<BYTE> tail = Words({kCutterNumber, across, along});
    for (DWORD position : positions) {
        const std::vector<BYTE> word = Words({position});
        tail.insert(tail.end(), word.begin(), word.end());
    }
    tail.insert(tail.end(), 4, 0);
    Call(kCutPositions, tail, nullptr, 0);
}

void CPrinterEscape::SendNoCutPositions() const
{
    DWORD cutter[4] = {};
    if (QueryCutter(cutter))
        SendPositions(0, 0, {});
}

void CPrinterEscape::SendCutPositions(const CutMarks::Marks& marks, float offset) const
{
    if (marks.direction != 1 && marks.direction != 2) {
        SendNoCutPositions();
        return;
    }
    DWORD cutter[4] = {};
    if (!QueryCutter(cutter))
        return;
    const size_t count = marks.offsets.size();
    const DWORD limit = marks.direction == 1 ? cutter[2] : cutter[3];
    // More positions than the direction's limit send nothing at all, not even the empty list of
    // SendNoCutPositions.
    if (count > limit)
        return;
    std::vector<DWORD> positions;
    positions.reserve(count);
    for (float position : marks.offsets)
        positions.push_back(Micrometres(position + offset));
    const DWORD n = static_cast<DWORD>(count);
    SendPositions(marks.direction == 1 ? n : 0, marks.direction == 2 ? n : 0, positions);
}

DWORD CPrinterEscape::Micrometres(float inches)
{
    // Adding 0.5 rounds halves up for positive values: 1 inch gives 25400.5, which is kept as
    // 25400.
    const double value = inches * 25400.0 + 0.5;
    if (!std::isfinite(value))
        return 0;
    // Truncated toward zero, then to its low 32 bits.
    constexpr double kLimit = 4.0e18;
    // The clamp keeps the conversion to long long defined. A negative result wraps, so -1 inch
    // (-25399.5, truncated to -25399) is sent as 4294941897.
    return static_cast<DWORD>(static_cast<long long>(std::clamp(value, -kLimit, kLimit)));
}

bool CPrinterEscape::CanCut(const CString& printer, const DEVMODEW* mode, LONG direction)
{
    if (direction != 1 && direction != 2)
        return true;
    const gdi::DcHandle ic(CreateICW(nullptr, printer, nullptr, mode));
    if (!ic)
        return true;
    DWORD cutter[4] = {};
    if (!CPrinterEscape(ic.get()).QueryCutter(cutter))
        return true;
    return (direction == 1 ? cutter[2] : cutter[3]) != 0;
}
