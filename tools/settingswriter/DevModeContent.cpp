/*
 * Builds DEVMODE bytes from either a zeroed fixed record or an installed printer's driver DEVMODE
 * fetched through the spooler. It then overrides the names and each field that is set, and lays
 * out the fixed record, any further fixed bytes the driver's dmSize covered, and the driver part.
 * The overrides come after the driver's copy so they win, but size and driverExtra change only the
 * header values, not how many bytes are laid out.
 */
#include "tools/settingswriter/DevModeContent.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/spool/spool.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace settingswriter {
namespace {

// The driver's DEVMODE block of an installed printer.
std::vector<BYTE> DriverDevMode(const std::u16string& printer)
{
    HANDLE handle = nullptr;
    if (!OpenPrinterW(printer.c_str(), &handle, nullptr))
        throw std::runtime_error("cannot open printer " + WideToUtf8(printer) + " (error " +
                                 std::to_string(GetLastError()) + ")");
    // Called first with no buffer to learn the needed size. A size of 0 or less skips the second
    // call and fails below.
    const LONG size = DocumentPropertiesW(nullptr, handle, printer.c_str(), nullptr, nullptr, 0);
    std::vector<BYTE> block(static_cast<size_t>(std::max<LONG>(size, 0)));
    const LONG answer = size > 0 ? DocumentPropertiesW(nullptr, handle, printer.c_str(),
                                                       reinterpret_cast<DEVMODEW*>(block.data()), nullptr,
                                                       DM_OUT_BUFFER)
                                 : -1;
    // Closed before the check so that the throw does not leave the handle open.
    ClosePrinter(handle);
    // A zero from CheckDevModeBytes also counts as no DEVMODE.
    if (answer != IDOK || spool::CheckDevModeBytes(block) == 0)
        throw std::runtime_error("printer " + WideToUtf8(printer) + " gave no DEVMODE");
    return block;
}

template <size_t N>
void SetName(WCHAR (&target)[N], const std::u16string& name)
{
    std::fill(std::begin(target), std::end(target), u'\0');
    // Cut to N-1 characters so that the last one stays null: with N=32, a 40-character name keeps
    // 31.
    std::copy_n(name.begin(), std::min(name.size(), N - 1), target);
}

template <class T>
void Set(T& field, const std::optional<T>& value)
{
    // An unset value leaves the field as the driver or the defaults set it.
    if (value)
        field = *value;
}

} // namespace

std::vector<BYTE> DevModeBytes(const DevModeContent& c)
{
    DEVMODEW mode{};
    mode.dmSpecVersion = 1;
    mode.dmSize = sizeof(DEVMODEW);
    // A driver's record may be longer than the fields named here; its
    // further fixed bytes are kept.
    std::vector<BYTE> longerFixed;
    std::vector<BYTE> driverPart;
    if (c.printer) {
        const std::vector<BYTE> block = DriverDevMode(*c.printer);
        std::memcpy(&mode, block.data(), sizeof(DEVMODEW));
        // The driver's dmSize splits the rest of the block: bytes up to it are fixed, and the
        // remainder is the driver part.
        longerFixed.assign(block.begin() + sizeof(DEVMODEW), block.begin() + mode.dmSize);
        driverPart.assign(block.begin() + mode.dmSize, block.end());
    }
    if (c.deviceName)
        SetName(mode.dmDeviceName, *c.deviceName);
    if (c.formName)
        SetName(mode.dmFormName, *c.formName);
    if (c.driverData) {
        driverPart = *c.driverData;
        // May still be overridden by the driverExtra set below.
        mode.dmDriverExtra = static_cast<WORD>(driverPart.size());
    }
    Set(mode.dmSpecVersion, c.specVersion);
    Set(mode.dmDriverVersion, c.driverVersion);
    // Applied after the layout is taken from the driver, so this changes only the header value.
    Set(mode.dmSize, c.size);
    Set(mode.dmDriverExtra, c.driverExtra);
    Set(mode.dmFields, c.fields);
    Set(mode.dmOrientation, c.orientation);
    Set(mode.dmPaperSize, c.paperSize);
    Set(mode.dmPaperLength, c.paperLength);
    Set(mode.dmPaperWidth, c.paperWidth);
    Set(mode.dmScale, c.scale);
    Set(mode.dmCopies, c.copies);
    Set(mode.dmDefaultSource, c.defaultSource);
    Set(mode.dmPrintQuality, c.printQuality);
    Set(mode.dmColor, c.color);
    Set(mode.dmDuplex, c.duplex);
    Set(mode.dmYResolution, c.yResolution);
    Set(mode.dmTTOption, c.ttOption);
    Set(mode.dmCollate, c.collate);
    // The whole block at its final size, then each part copied to its place.
    std::vector<BYTE> bytes(sizeof(DEVMODEW) + longerFixed.size() + driverPart.size());
    std::memcpy(bytes.data(), &mode, sizeof(DEVMODEW));
    const auto fixedEnd = std::copy(longerFixed.begin(), longerFixed.end(), bytes.begin() + sizeof(DEVMODEW));
    std::copy(driverPart.begin(), driverPart.end(), fixedEnd);
    return bytes;
}

} // namespace settingswriter
