/*
 * Builds and reads the DEVMODE blocks of our drivers. MakeDevMode starts from DefaultMode, and
 * Merge takes in the input's fixed fields that the printer honours. Any roll width in the input's
 * driver part, read with ReadDriverData, is checked against the printer's rolls. A fresh block is
 * then written, its driver part from WriteDriverData. Every block it makes has dmSize 168 and
 * dmDriverExtra 12, whatever sizes the input had.
 */
#include "platform/spool/driver_devmode.h"

#include <algorithm>
#include <cstring>

namespace spool {
namespace {

constexpr BYTE kTag[4] = {'R', 'S', 'D', 'D'};
constexpr SHORT kMaxCopies = 9999;
constexpr DWORD kCustomSize = DM_PAPERLENGTH | DM_PAPERWIDTH;

// Zero-fills the whole array, then copies at most N - 1 characters, so the result always ends in a
// zero: a 40-character name puts 31 into dmDeviceName.
template <size_t N>
void CopyName(WCHAR (&target)[N], std::u16string_view name)
{
    std::fill(std::begin(target), std::end(target), u'\0');
    std::copy_n(name.begin(), std::min(name.size(), N - 1), target);
}

// Writes the paper's size into dmPaperWidth and dmPaperLength too, without setting their dmFields
// bits, so they describe the chosen paper rather than override it.
void SelectPaper(DEVMODEW& mode, const Paper& paper)
{
    mode.dmPaperSize = static_cast<SHORT>(paper.number);
    mode.dmPaperWidth = static_cast<SHORT>(paper.width);
    mode.dmPaperLength = static_cast<SHORT>(paper.length);
    CopyName(mode.dmFormName, paper.name);
}

DEVMODEW DefaultMode(const PrinterDescription& printer)
{
    DEVMODEW mode{};
    CopyName(mode.dmDeviceName, printer.name);
    mode.dmSpecVersion = kDevModeVersion;
    mode.dmDriverVersion = kDevModeVersion;
    mode.dmSize = sizeof(DEVMODEW);
    mode.dmDriverExtra = kDriverExtra;
    // The custom size bits are cleared even when the printer honours them; Merge sets them back
    // only for a width or length the input gives.
    mode.dmFields = printer.fields & ~kCustomSize;
    mode.dmOrientation = printer.defaultOrientation;
    // A default paper missing from the list leaves dmPaperSize 0 and an empty form name.
    if (const Paper* paper = printer.FindPaper(printer.defaultPaper))
        SelectPaper(mode, *paper);
    mode.dmScale = 100;
    mode.dmCopies = 1;
    mode.dmPrintQuality = static_cast<SHORT>(printer.resolution);
    mode.dmYResolution = static_cast<SHORT>(printer.resolution);
    return mode;
}

// Whether input's dmSize reaches to the end of the field at offset, size.
bool Covers(const DEVMODEW& input, size_t offset, size_t size) { return input.dmSize >= offset + size; }

// A field is read only if the input's dmSize reaches past its end, so a shorter DEVMODE leaves its
// later fields at the defaults.
#define SPOOL_FIELD(input, field) Covers(input, offsetof(DEVMODEW, field), sizeof(DEVMODEW::field))

// Takes the fields of input that the printer honours into mode.
bool Merge(const PrinterDescription& printer, const DEVMODEW& input, DEVMODEW& mode, std::string& problem)
{
    if (!Covers(input, offsetof(DEVMODEW, dmFields), sizeof(DWORD))) {
        problem = "the DEVMODE is too short to say which fields it sets";
        return false;
    }
    // Fields the input sets but the printer does not honour are ignored rather than refused.
    const DWORD wanted = input.dmFields & printer.fields;
    // Paper size is taken before width and length so that a custom size overrides the chosen
    // paper's. On the photo printer, paper 256 with width 1270 gives dmPaperSize 256, width 1270
    // and length 1524.
    if ((wanted & DM_PAPERSIZE) && SPOOL_FIELD(input, dmPaperSize)) {
        const Paper* paper = input.dmPaperSize > 0 ? printer.FindPaper(static_cast<WORD>(input.dmPaperSize)) : nullptr;
        if (!paper) {
            problem = "the printer has no paper " + std::to_string(input.dmPaperSize);
            return false;
        }
        SelectPaper(mode, *paper);
    }
    if ((wanted & DM_ORIENTATION) && SPOOL_FIELD(input, dmOrientation)) {
        if (input.dmOrientation != DMORIENT_PORTRAIT && input.dmOrientation != DMORIENT_LANDSCAPE) {
            problem = "orientation " + std::to_string(input.dmOrientation) + " is neither portrait nor landscape";
            return false;
        }
        mode.dmOrientation = input.dmOrientation;
    }
    if ((wanted & DM_PAPERWIDTH) && SPOOL_FIELD(input, dmPaperWidth)) {
        if (input.dmPaperWidth < printer.minWidth || input.dmPaperWidth > printer.maxWidth) {
            problem = "paper width " + std::to_string(input.dmPaperWidth) + " lies outside the printer's extents";
            return false;
        }
        mode.dmPaperWidth = input.dmPaperWidth;
        mode.dmFields |= DM_PAPERWIDTH;
    }
    if ((wanted & DM_PAPERLENGTH) && SPOOL_FIELD(input, dmPaperLength)) {
        if (input.dmPaperLength < printer.minLength || input.dmPaperLength > printer.maxLength) {
            problem = "paper length " + std::to_string(input.dmPaperLength) + " lies outside the printer's extents";
            return false;
        }
        mode.dmPaperLength = input.dmPaperLength;
        mode.dmFields |= DM_PAPERLENGTH;
    }
    if ((wanted & DM_COPIES) && SPOOL_FIELD(input, dmCopies)) {
        if (input.dmCopies < 1 || input.dmCopies > kMaxCopies) {
            problem = "copies run from 1 to 9999";
            return false;
        }
        mode.dmCopies = input.dmCopies;
    }
    if ((wanted & DM_FORMNAME) && SPOOL_FIELD(input, dmFormName)) {
        const WCHAR* name = input.dmFormName;
        // The form name is read up to its first zero, or as all 32 characters when it has none.
        CopyName(mode.dmFormName, std::u16string_view(name, std::find(name, name + CCHFORMNAME, u'\0') - name));
    }
    // The printer has one resolution: a DEVMODE asking for another gets it.
    return true;
}

#undef SPOOL_FIELD

void WriteDriverData(const DriverData& data, BYTE* out)
{
    std::memcpy(out, kTag, 4);
    out[4] = static_cast<BYTE>(kDevModeVersion);
    out[5] = static_cast<BYTE>(kDevModeVersion >> 8);
    out[6] = out[7] = 0;
    for (int i = 0; i < 4; ++i)
        out[8 + i] = static_cast<BYTE>(data.rollWidth >> (8 * i));
}

} // namespace

// The driver bytes are read at dmSize, not at sizeof(DEVMODEW), so a longer form of the record
// still finds them. A dmDriverExtra other than 12 means another driver's data, and the result is
// false.
bool ReadDriverData(const DEVMODEW& mode, DriverData& data)
{
    if (mode.dmDriverExtra != kDriverExtra)
        return false;
    const BYTE* tail = reinterpret_cast<const BYTE*>(&mode) + mode.dmSize;
    if (std::memcmp(tail, kTag, 4) != 0 || (tail[4] | (tail[5] << 8)) != kDevModeVersion)
        return false;
    data.rollWidth = DWORD(tail[8]) | (DWORD(tail[9]) << 8) | (DWORD(tail[10]) << 16) | (DWORD(tail[11]) << 24);
    return true;
}

bool MakeDevMode(const PrinterDescription& printer, const DEVMODEW* input, std::vector<BYTE>& block,
                 std::string& problem)
{
    DEVMODEW mode = DefaultMode(printer);
    DriverData data;
    if (input) {
        if (!Merge(printer, *input, mode, problem))
            return false;
        DriverData given;
        if (ReadDriverData(*input, given)) {
            const auto& rolls = printer.rollWidths;
            // A roll width of 0 lets the driver choose and is always accepted; any other must be
            // one of the printer's roll widths.
            if (given.rollWidth != 0 &&
                std::find(rolls.begin(), rolls.end(), static_cast<LONG>(given.rollWidth)) == rolls.end()) {
                problem = "the printer carries no roll " + std::to_string(given.rollWidth) + " wide";
                return false;
            }
            data = given;
        }
    }
    std::vector<BYTE> bytes(sizeof(DEVMODEW) + kDriverExtra);
    std::memcpy(bytes.data(), &mode, sizeof(DEVMODEW));
    WriteDriverData(data, bytes.data() + sizeof(DEVMODEW));
    // block is assigned only here, so every failure above leaves it as it was.
    block = std::move(bytes);
    return true;
}

} // namespace spool
