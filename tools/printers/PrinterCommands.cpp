/*
 * Carries out the list, add and remove commands of the printer tool through the spool layer.
 * Reports are appended to out and errors to err, and an exit status is returned. Spool's LONG
 * statuses become text through ErrorText. A wrong command, name or description gives 1, and the
 * printer store refusing gives 2. Add first reads and parses a JSON description; Remove first
 * parses the printer name into an address.
 */
#include "tools/printers/PrinterCommands.h"

#include <exception>
#include <optional>

#include "platform/spool/printer_store.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/messages.h"
#include "platform/win32/unicode.h"
#include "tools/common/JsonFields.h"
#include "tools/printers/PrinterJson.h"

namespace printertool {
namespace {

constexpr const char* kUsage =
    "usage: rastelo-printers list\n"
    "       rastelo-printers add DESCRIPTION.json\n"
    "       rastelo-printers remove NAME\n"
    "NAME is a printer of this computer, or \\\\COMPUTER\\NAME for a printer connection.\n";

std::string Utf8(const std::u16string& text) { return WideToUtf8(text); }

// Takes the system message for the code, drops its trailing newline and appends the code in
// parentheses.
std::string ErrorText(LONG status)
{
    std::string text;
    FormatSystemMessageA(static_cast<DWORD>(status), text);
    StripTrailingNewlines(text);
    return text + " (error " + std::to_string(status) + ")";
}

// A printer connection shows as \\COMPUTER\NAME and a local printer by its name alone, the same
// forms Remove accepts.
std::string FullName(const spool::ListedPrinter& p)
{
    return p.computer.empty() ? Utf8(p.name) : "\\\\" + Utf8(p.computer) + "\\" + Utf8(p.name);
}

std::string Describe(const spool::ListedPrinter& listed)
{
    // A printer whose entry could not be read shows only its name and the problem.
    if (!listed.problem.empty())
        return FullName(listed) + "\n  damaged: " + listed.problem + "\n";
    const spool::PrinterDescription& p = listed.description;
    std::string text = FullName(listed) + "\n  driver " + Utf8(p.driver) + ", port " + Utf8(p.port) + ", " +
                       std::to_string(p.resolution) + " dpi\n  papers:";
    // A separator is appended on its own: put before a temporary string it
    // would have that string's bytes moved up within itself.
    for (const spool::Paper& paper : p.papers) {
        text += ' ';
        // The default paper is marked with "*", and each paper ends with ";".
        text += std::to_string(paper.number) + " " + Utf8(paper.name) + " (" + std::to_string(paper.width) + " x " +
                std::to_string(paper.length) + ")" + (paper.number == p.defaultPaper ? "*" : "") + ";";
    }
    text += "\n  extents " + std::to_string(p.minWidth) + " x " + std::to_string(p.minLength) + " to " +
            std::to_string(p.maxWidth) + " x " + std::to_string(p.maxLength) + ", margins " +
            std::to_string(p.marginLeft) + " " + std::to_string(p.marginTop) + " " + std::to_string(p.marginRight) +
            " " + std::to_string(p.marginBottom) + "\n";
    // The cutter line appears only when at least one count is nonzero, and the rolls line only
    // when widths are listed.
    if (p.cutsAcross || p.cutsAlong)
        text += "  cutter " + std::to_string(p.cutsAcross) + " across, " + std::to_string(p.cutsAlong) + " along\n";
    if (!p.rollWidths.empty()) {
        text += "  rolls";
        for (LONG width : p.rollWidths) {
            text += ' ';
            text += std::to_string(width);
        }
        text += "\n";
    }
    return text;
}

int List(std::string& out, std::string& err)
{
    std::vector<spool::ListedPrinter> printers;
    // If listing fails, nothing is written to out and the status is 2.
    if (const LONG status = spool::ListPrinters(printers); status != 0) {
        err += "cannot read the printers: " + ErrorText(status) + "\n";
        return 2;
    }
    for (const spool::ListedPrinter& p : printers)
        out += Describe(p);
    return 0;
}

int Add(const std::string& path, std::string& out, std::string& err)
{
    std::string message;
    const std::optional<QByteArray> json = tools::ReadDescriptionFile(QString::fromStdString(path), message);
    if (!json) {
        err += message + "\n";
        return 1;
    }
    const PrinterEntry entry = ParsePrinterJson(*json);
    std::string problem;
    // problem is filled when the description itself is refused. It is then reported as given with
    // status 1, while a bare system error gives 2.
    const LONG status = spool::AddPrinter(entry.printer, entry.computer, &problem);
    if (status != 0) {
        err += "cannot add " + Utf8(entry.printer.name) + ": " + (problem.empty() ? ErrorText(status) : problem) +
               "\n";
        return problem.empty() ? 2 : 1;
    }
    out += "added " + Utf8(entry.printer.name) + "\n";
    return 0;
}

int Remove(const std::string& name, std::string& out, std::string& err)
{
    spool::PrinterAddress address;
    // A name that cannot be parsed fails with status 1 before the store is touched.
    if (!spool::ParsePrinterName(Utf8ToWide(name), address)) {
        err += "\"" + name + "\" cannot name a printer\n";
        return 1;
    }
    if (const LONG status = spool::RemovePrinter(address.name, address.computer); status != 0) {
        err += "cannot remove " + name + ": " + ErrorText(status) + "\n";
        // An unknown printer name counts as a wrong command (1); any other refusal gives 2.
        return status == ERROR_INVALID_PRINTER_NAME ? 1 : 2;
    }
    out += "removed " + name + "\n";
    return 0;
}

} // namespace

int RunPrinterCommand(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    // A std::exception from any command becomes its message and status 1.
    try {
        if (args.size() == 1 && args[0] == "list")
            return List(out, err);
        if (args.size() == 2 && args[0] == "add")
            return Add(args[1], out, err);
        if (args.size() == 2 && args[0] == "remove")
            return Remove(args[1], out, err);
    } catch (const std::exception& e) {
        err += std::string(e.what()) + "\n";
        return 1;
    }
    // Arguments that match no command get the usage text and status 1.
    err += kUsage;
    return 1;
}

} // namespace printertool
