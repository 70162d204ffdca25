/*
 * Holds a printer name together with its own copy of the DEVMODE bytes. Every way a block comes in
 * ends in SetDevModeBlock, which either copies it or clears both the block and its size.
 * RefreshDevMode and IsMakersDriver open the printer by name through PrinterHandle for that call
 * alone and close it on return, while GetUncName only builds a string.
 */
#include "tazu/output/PrinterSelection.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/spool/spool.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/system_info.h"

namespace {

// An open printer, closed when it goes.
class PrinterHandle {
public:
    // A failed open leaves the handle null, which operator bool reports and the destructor skips.
    explicit PrinterHandle(const CString& name)
    {
        if (!OpenPrinterW(name, &m_handle, nullptr))
            m_handle = nullptr;
    }
    ~PrinterHandle()
    {
        if (m_handle)
            ClosePrinter(m_handle);
    }
    // Not copyable, so each open handle is closed once.
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;

    explicit operator bool() const { return m_handle != nullptr; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle = nullptr;
};

CString LocalComputerName()
{
    char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    // Empty when the call fails, which makes GetUncName hand the name back unchanged.
    return GetComputerNameA(buffer, &size) ? CString(buffer) : CString();
}

} // namespace

PrinterSelection::PrinterSelection(const WCHAR* name) : m_name(name ? name : u"") {}

PrinterSelection::PrinterSelection(const PrinterSelection& other) : m_name(other.m_name)
{
    SetDevModeBlock(other.m_devMode.get(), other.m_devModeSize);
}

PrinterSelection& PrinterSelection::operator=(const PrinterSelection& other)
{
    if (this != &other) {
        // The copy is made before anything in this object changes, so a failing allocation leaves
        // it as it was.
        PrinterSelection copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PrinterSelection::~PrinterSelection() = default;

void PrinterSelection::SetName(const CString& name) { m_name = name; }

void PrinterSelection::SetDevModeBlock(const BYTE* data, size_t size)
{
    if (!data || size == 0) {
        m_devMode.reset();
        m_devModeSize = 0;
        return;
    }
    // The new block is exactly size bytes, all of them overwritten by the copy.
    auto block = std::make_unique_for_overwrite<BYTE[]>(size);
    std::memcpy(block.get(), data, size);
    m_devMode = std::move(block);
    m_devModeSize = size;
}

DEVMODEW* PrinterSelection::SetDevMode(const DEVMODEW* mode)
{
    if (!mode || mode->dmSize < sizeof(DEVMODEW))
        SetDevModeBlock(nullptr, 0);
    else
        SetDevModeBlock(reinterpret_cast<const BYTE*>(mode), spool::DevModeBlockSize(*mode));
    return GetDevMode();
}

DEVMODEW* PrinterSelection::SetDevMode(const BYTE* data, size_t length)
{
    const size_t size = data ? spool::CheckDevModeBytes({data, length}) : 0;
    SetDevModeBlock(data, size);
    return GetDevMode();
}

bool PrinterSelection::RefreshDevMode()
{
    const PrinterHandle printer(m_name);
    if (!printer)
        return false;
    // This first call only asks for the size. A negative answer is an error; zero keeps the held
    // DEVMODE and reports success.
    const LONG size = DocumentPropertiesW(nullptr, printer.Get(), m_name, nullptr, nullptr, 0);
    if (size < 0)
        return false;
    if (size == 0)
        return true;
    // Room for the DEVMODE's largest fields even when the driver's record
    // is shorter, so that the answer can be checked before it is taken.
    std::vector<BYTE> block(std::max<size_t>(static_cast<size_t>(size), sizeof(DEVMODEW)));
    // When a DEVMODE is held, the driver is given it as input, so the answer starts from its
    // settings.
    const DWORD mode = m_devMode ? DM_OUT_BUFFER | DM_IN_BUFFER : DM_OUT_BUFFER;
    // Only the first size bytes are checked and taken, and the extra room is dropped. True is
    // still returned when the answer is refused.
    const LONG answer = DocumentPropertiesW(nullptr, printer.Get(), m_name, reinterpret_cast<DEVMODEW*>(block.data()),
                                            GetDevMode(), mode);
    // An answer that is no whole DEVMODE is not taken either.
    if (answer == IDOK && spool::CheckDevModeBytes({block.data(), static_cast<size_t>(size)}) != 0)
        SetDevMode(block.data(), static_cast<size_t>(size));
    return true;
}

CString PrinterSelection::GetUncName(const WCHAR* computer) const
{
    CString server = computer ? CString(computer) : LocalComputerName();
    server.MakeUpper();
    // The name Proof on computer studio gives \\STUDIO\Proof; a computer given as \\host keeps its
    // own backslashes and gives \\HOST\Proof.
    if (m_name.IsEmpty() || m_name.Left(2) == u"\\\\" || server.IsEmpty())
        return m_name;
    const CString start = server.Left(2) == u"\\\\" ? CString() : CString(u"\\\\");
    return start + server + u"\\" + m_name;
}

bool PrinterSelection::IsMakersDriver() const
{
    const PrinterHandle printer(m_name);
    if (!printer)
        return false;
    DWORD needed = 0;
    // The first call, with no buffer, is expected to fail with ERROR_INSUFFICIENT_BUFFER and
    // report the size. Success, another error, or a size below the fixed record means the driver
    // cannot be asked.
    if (GetPrinterDriverW(printer.Get(), nullptr, 1, nullptr, 0, &needed) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(DRIVER_INFO_1W))
        return false;
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterDriverW(printer.Get(), nullptr, 1, buffer.data(), needed, &needed))
        return false;
    DRIVER_INFO_1W info;
    // The fixed record is copied out, but pName still points into buffer, which lives until the
    // return.
    std::memcpy(&info, buffer.data(), sizeof(info));
    return info.pName && CString(info.pName).Find(u"(Z)") >= 0;
}
