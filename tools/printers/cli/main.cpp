// rastelo-printers: adds, lists and removes the printers of the machine
// hive. See tools/printers/README.md.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/printers/PrinterCommands.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, err;
    const int status = printertool::RunPrinterCommand(args, out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return status;
}
