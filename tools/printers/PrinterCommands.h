// The commands of rastelo-printers, on the printers of the machine hive:
//
//   list                 this computer's printers and the printer connections
//   add DESCRIPTION.json adds or replaces the printer described
//   remove NAME          removes a printer ("\\COMPUTER\name": a connection)
#pragma once

#include <string>
#include <vector>

namespace printertool {

// Runs the command given by args (without the program's name); what it
// reports goes to out, errors to err. Returns the exit status: 0 done, 1
// a wrong command or description, 2 the hive refused.
int RunPrinterCommand(const std::vector<std::string>& args, std::string& out, std::string& err);

} // namespace printertool
