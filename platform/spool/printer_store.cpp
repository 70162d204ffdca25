/*
 * Reads, writes and lists printer descriptions in the machine hive, each placed by a
 * PrinterAddress: local printers directly under kPrintersKey, connections one level deeper under
 * their computer. A UNC name that names this computer is treated as a local name. FindPrinter,
 * AddPrinter, RemovePrinter and ListPrinters first call EnsurePrinters, so the defaults are
 * installed before any printer is read or written. Descriptions are checked when written and again
 * when read.
 */
#include "platform/spool/printer_store.h"

#include "platform/registry/key_tree_io.h"
#include "platform/registry/registry.h"
#include "platform/spool/default_printers.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/system_info.h"
#include "platform/win32/unicode.h"

namespace spool {
namespace {

// If GetComputerNameW fails, the name is empty, and only an empty computer then counts as this
// one.
std::u16string LocalComputerName()
{
    WCHAR buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(buffer, &size) ? std::u16string(buffer, size) : std::u16string();
}

// Connections made under this computer's own name are its own printers.
bool IsThisComputer(std::u16string_view computer)
{
    return computer.empty() || EqualsNoCase(computer, LocalComputerName());
}

// Example: {"", "Laser"} gives System\Spooler\Printers\Laser; {"HOST", "Laser"} gives
// System\Spooler\Connections\HOST\Laser.
std::u16string KeyOf(const PrinterAddress& address)
{
    if (address.computer.empty())
        return std::u16string(kPrintersKey) + u"\\" + address.name;
    return std::u16string(kConnectionsKey) + u"\\" + address.computer + u"\\" + address.name;
}

// A printer whose description is refused is still listed, with the reason in problem.
void AppendPrinters(const registry::Key& parent, const std::u16string& computer, std::vector<ListedPrinter>& printers)
{
    for (const auto& [name, key] : parent.Subkeys()) {
        ListedPrinter listed;
        listed.computer = computer;
        listed.name = key->Name();
        DescriptionFromKey(*key, listed.description, listed.problem);
        printers.push_back(std::move(listed));
    }
}

} // namespace

bool ParsePrinterName(std::u16string_view fullName, PrinterAddress& address)
{
    PrinterAddress parsed;
    // Example: "\\HOST\Laser" splits after its first backslash into computer "HOST" and name
    // "Laser"; "\\HOST" has no second backslash and is refused.
    if (fullName.starts_with(u"\\\\")) {
        const std::u16string_view rest = fullName.substr(2);
        const size_t slash = rest.find(u'\\');
        if (slash == std::u16string_view::npos)
            return false;
        parsed.computer = rest.substr(0, slash);
        parsed.name = rest.substr(slash + 1);
        if (!IsValidPrinterName(parsed.computer))
            return false;
        if (IsThisComputer(parsed.computer))
            parsed.computer.clear();
    } else {
        parsed.name = fullName;
    }
    if (!IsValidPrinterName(parsed.name))
        return false;
    // Parsing builds into a local object, so address is changed only on success.
    address = std::move(parsed);
    return true;
}

LONG EnsurePrinters()
{
    HKEY existing = nullptr;
    // The open only tests whether the key exists. Only ERROR_FILE_NOT_FOUND leads to installation;
    // other errors are passed on.
    LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPrintersKey, 0, KEY_READ, &existing);
    if (status == ERROR_SUCCESS) {
        RegCloseKey(existing);
        return ERROR_SUCCESS;
    }
    if (status != ERROR_FILE_NOT_FOUND)
        return status;
    // The whole tree is built in memory and written with CreateNew, so the key holds all the
    // defaults or is not created.
    registry::Key printers(u"Printers");
    for (const PrinterDescription& printer : DefaultPrinters()) {
        bool created = false;
        printers.CreateSubkey(printer.name, created) = DescriptionToKey(printer);
    }
    status = registry::WriteKeyTree(HKEY_LOCAL_MACHINE, kPrintersKey, printers, registry::TreeWrite::CreateNew);
    // Another caller may have installed them in the meantime.
    return status == ERROR_ALREADY_EXISTS ? ERROR_SUCCESS : status;
}

LONG FindPrinter(std::u16string_view fullName, PrinterDescription& printer, std::string* problem)
{
    PrinterAddress address;
    if (!ParsePrinterName(fullName, address))
        return ERROR_INVALID_PRINTER_NAME;
    if (const LONG status = EnsurePrinters(); status != ERROR_SUCCESS)
        return status;
    registry::Key key;
    // A missing key means no such printer, not a failure of the hive.
    const LONG status = registry::ReadKeyTree(HKEY_LOCAL_MACHINE, KeyOf(address).c_str(), key);
    if (status == ERROR_FILE_NOT_FOUND)
        return ERROR_INVALID_PRINTER_NAME;
    if (status != ERROR_SUCCESS)
        return status;
    std::string why;
    if (!DescriptionFromKey(key, printer, why)) {
        if (problem)
            *problem = std::move(why);
        return ERROR_BADDB;
    }
    return ERROR_SUCCESS;
}

LONG AddPrinter(const PrinterDescription& printer, std::u16string_view computer, std::string* problem)
{
    std::string why = CheckDescription(printer);
    // The computer name is checked only after the description passes, so problem reports only the
    // first fault found.
    if (why.empty() && !computer.empty() && !IsValidPrinterName(computer))
        why = "a computer name has 1 to 220 characters and no backslash, comma or control character";
    if (!why.empty()) {
        if (problem)
            *problem = std::move(why);
        return ERROR_INVALID_PARAMETER;
    }
    if (const LONG status = EnsurePrinters(); status != ERROR_SUCCESS)
        return status;
    // An empty computer name, or this computer's own name, stores a local printer.
    const PrinterAddress address{IsThisComputer(computer) ? std::u16string() : std::u16string(computer), printer.name};
    return registry::WriteKeyTree(HKEY_LOCAL_MACHINE, KeyOf(address).c_str(), DescriptionToKey(printer),
                                  registry::TreeWrite::Replace);
}

LONG RemovePrinter(std::u16string_view name, std::u16string_view computer)
{
    if (!IsValidPrinterName(name) || (!computer.empty() && !IsValidPrinterName(computer)))
        return ERROR_INVALID_PRINTER_NAME;
    if (const LONG status = EnsurePrinters(); status != ERROR_SUCCESS)
        return status;
    const PrinterAddress address{IsThisComputer(computer) ? std::u16string() : std::u16string(computer),
                                 std::u16string(name)};
    const LONG status = RegDeleteTreeW(HKEY_LOCAL_MACHINE, KeyOf(address).c_str());
    // RegDeleteTreeW removes the key with all its subkeys, papers and rolls included.
    return status == ERROR_FILE_NOT_FOUND ? ERROR_INVALID_PRINTER_NAME : status;
}

LONG ListPrinters(std::vector<ListedPrinter>& printers)
{
    if (const LONG status = EnsurePrinters(); status != ERROR_SUCCESS)
        return status;
    // The list is cleared only after installation succeeds; a later read error leaves the local
    // printers already appended.
    printers.clear();
    registry::Key local;
    LONG status = registry::ReadKeyTree(HKEY_LOCAL_MACHINE, kPrintersKey, local);
    if (status == ERROR_SUCCESS)
        AppendPrinters(local, {}, printers);
    else if (status != ERROR_FILE_NOT_FOUND)
        return status;
    registry::Key connections;
    status = registry::ReadKeyTree(HKEY_LOCAL_MACHINE, kConnectionsKey, connections);
    // A missing connections key simply means there are no connections.
    if (status == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    if (status != ERROR_SUCCESS)
        return status;
    // Each subkey of the connections key is a computer, and its subkeys are that computer's
    // printers.
    for (const auto& [name, computer] : connections.Subkeys())
        AppendPrinters(*computer, computer->Name(), printers);
    return ERROR_SUCCESS;
}

} // namespace spool
