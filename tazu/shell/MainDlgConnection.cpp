// The main dialog's connection to the print server: opening and closing it,
// and fetching the output and colour-management settings at every refresh.
#include <exception>
#include <memory>
#include <string>

#include "Almek/Archive.h"
#include "Almek/ExceptionText.h"
#include "platform/rpc/call_cancel.h"
#include "platform/win32/system_info.h"
#include "tazu/foundation/Icm.h"
#include "tazu/output/OutputSettings.h"
#include "tazu/output/PrintSettings.h"
#include "tazu/printserver/PrintServerBinding.h"
#include "tazu/printserver/PrintServerClient.h"
#include "tazu/printserver/RIPSettings.h"
#include "tazu/shell/MainDlgRIP.h"
#include "tazu/shell/Resources.h"

namespace {

// The print server's computer as the calls name it: null for this one.
const WCHAR* ServerComputer()
{
    return RipServerName.IsEmpty() ? nullptr : RipServerName.GetString();
}

// This computer's name as the server is told it (empty when it cannot be
// had: the system's buffer takes 15 characters).
std::string ComputerName()
{
    char buffer[16] = {};
    DWORD size = sizeof buffer;
    return GetComputerNameA(buffer, &size) ? std::string(buffer) : std::string();
}

std::string UserName()
{
    char buffer[257] = {};
    DWORD size = sizeof buffer;
    return GetUserNameA(buffer, &size) ? std::string(buffer) : std::string();
}

// Why a block was refused, on one line: the reason without the source
// position that follows it.
CString RefusalReason(const std::exception& e)
{
    const auto* archive = dynamic_cast<const Archive::Exception*>(&e);
    CString text = archive ? CString(archive->Message().c_str()) : GetExceptionText(e);
    const int lineEnd = text.FindOneOf(u"\r\n");
    if (lineEnd >= 0)
        text = text.Left(lineEnd);
    return text.IsEmpty() ? GetUnexpectedErrorText() : text;
}

// Reads the block into the records; false, with both left at their
// defaults and the reason in refusal, when it cannot be read.
bool ReadSettingsBlock(const SettingsBlock& block, CColorManagement::Settings& colour, OutputSettings& output,
                       CString& refusal)
{
    try {
        PrintSettings reader(block.data.data(), static_cast<DWORD>(block.data.size()));
        reader.Read(colour, output);
        return true;
    } catch (const std::exception& e) {
        refusal = RefusalReason(e);
    } catch (...) {
        refusal = GetUnexpectedErrorText();
    }
    colour = CColorManagement::Settings();
    output = OutputSettings();
    return false;
}

// What the title names as the output: the printer in its UNC form on the
// print server's computer, which also becomes the record's printer and
// target name; for image files the name the server sent.
CString OutputName(OutputSettings& output)
{
    if (output.outputType == OutputSettingsRecord::Printer) {
        PrinterSelection printer(output.printer);
        printer.SetName(output.printer.GetUncName(ServerComputer()));
        output.SetPrinter(printer);
        output.targetPrinterName = printer.GetName();
        return printer.GetName();
    }
    if (output.outputType == OutputSettingsRecord::ImageFiles)
        return output.targetPrinterName;
    return CString();
}

} // namespace

bool CMainDlg_RIP::Connect()
{
    if (m_connection)
        return true;
    // The program is being stopped: no new session for it to close.
    if (m_ending || rpc::CallsCancelled())
        return false;
    if (!m_bindingHeld) {
        try {
            AcquireRpcBinding(ServerComputer());
            m_bindingHeld = true;
        } catch (const std::exception&) {
            // Opening below fails without a binding; the reconnect timer
            // tries again.
        }
    }
    try {
        m_connection = OpenPrintServerSession(ComputerName().c_str(), UserName().c_str());
    } catch (const std::exception&) {
        m_connection.Reset();
    }
    if (!m_connection && m_bindingHeld) {
        ReleaseRpcBinding();
        m_bindingHeld = false;
    }
    return static_cast<bool>(m_connection);
}

void CMainDlg_RIP::Disconnect()
{
    if (!m_connection)
        return;
    try {
        ClosePrintServerSession(m_connection);
    } catch (const std::exception&) {
        // A server that is gone has closed it already.
    }
    m_connection.Reset();
    if (m_bindingHeld) {
        ReleaseRpcBinding();
        m_bindingHeld = false;
    }
}

bool CMainDlg_RIP::RefreshConnection()
{
    KillReconnectTimer();
    if (!m_connection)
        Connect();

    auto colour = std::make_shared<CColorManagement::Settings>();
    OutputSettings output;
    bool received = false;
    if (m_connection) {
        try {
            const SettingsBlock block = FetchPrintSettings(m_connection);
            CString refusal;
            received = ReadSettingsBlock(block, *colour, output, refusal);
            // A refusal stands until a block is taken; a failed fetch
            // says nothing new about the server's settings.
            m_settingsRefusal = refusal;
        } catch (const std::exception&) {
            // The connection is broken: a fresh one is tried at once.
            Disconnect();
            Connect();
        }
    }

    CString title;
    title.LoadString(IDS_TITLE);
    if (!RipServerName.IsEmpty())
        title += u" - " + RipServerName;
    const CString name = OutputName(output);
    if (!name.IsEmpty())
        title += u": " + name;
    if (!m_settingsRefusal.IsEmpty()) {
        CString refused;
        refused.LoadString(IDS_SETTINGS_REFUSED);
        title += u" - " + refused + u": " + m_settingsRefusal;
    }
    setWindowTitle(title.ToQString());

    // Without settings the defaults replace the previous ones, so nothing
    // is RIPed on settings the server no longer stands behind.
    SetReceivedOutputSettings(output);
    CColorManagement::SetSettings(colour);
    m_settingsReceived = received;
    ShowStatusIcon();
    if (!received && !m_ending)
        m_reconnectTimer = startTimer(kReconnectInterval);
    return received;
}
