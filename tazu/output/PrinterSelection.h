// PrinterSelection: one printer, by the name the spooler knows it by, with
// the device settings (DEVMODE) to use it with. A member of the output
// settings, copied by every page context of printer output.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/mfc/cstring.h"
#include "platform/spool/devmode.h"

class PrinterSelection {
public:
    // No DEVMODE.
    explicit PrinterSelection(const WCHAR* name = nullptr);
    PrinterSelection(const PrinterSelection& other);
    PrinterSelection(PrinterSelection&& other) noexcept = default;
    PrinterSelection& operator=(const PrinterSelection& other);
    PrinterSelection& operator=(PrinterSelection&& other) noexcept = default;
    ~PrinterSelection();

    // A local printer name, or a UNC name that begins with two backslashes.
    const CString& GetName() const { return m_name; }
    // The DEVMODE stays.
    void SetName(const CString& name);

    // Replaces the held DEVMODE by a copy of the block at mode, which is
    // dmSize + dmDriverExtra bytes long; none when mode is null or its
    // dmSize does not cover the fixed fields. Returns the held block.
    DEVMODEW* SetDevMode(const DEVMODEW* mode);
    // The same from received bytes: a DEVMODE is taken only when the bytes
    // cover dmSize + dmDriverExtra and dmSize covers the fixed fields
    // (bytes beyond the block are not kept); otherwise none is held.
    DEVMODEW* SetDevMode(const BYTE* data, size_t length);
    // The held block, or null; not a copy.
    DEVMODEW* GetDevMode() const { return reinterpret_cast<DEVMODEW*>(m_devMode.get()); }
    // dmSize + dmDriverExtra of the held block, 0 without one.
    size_t GetDevModeSize() const { return m_devModeSize; }

    // Asks the printer's driver for its DEVMODE, given the held one when
    // there is one. False when the printer cannot be opened or does not
    // tell its DEVMODE's size; true otherwise, and the driver's answer
    // replaces the held DEVMODE only when the driver accepted the request.
    bool RefreshDevMode();

    // The name as a UNC path on computer (this computer when null): two
    // backslashes (unless the computer name brings them), the computer name
    // in upper case, a backslash and the name. A name that is empty or
    // already begins with two backslashes comes back as it is, and so does
    // every name when no computer name can be found.
    CString GetUncName(const WCHAR* computer = nullptr) const;

    // Whether the printer's driver name holds "(Z)" (the case counts): a
    // driver of the maker's kind. False when the printer or its driver
    // cannot be asked.
    bool IsMakersDriver() const;

private:
    void SetDevModeBlock(const BYTE* data, size_t size);

    CString m_name;
    std::unique_ptr<BYTE[]> m_devMode;
    size_t m_devModeSize = 0;
};
