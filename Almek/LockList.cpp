#include "Almek/LockList.h"

#include <sstream>
#include <string>
#include <string_view>

#include "Almek/WholeNumber.h"

namespace {

// Whether the list's "MAJOR:MINOR:INODE" field names that file: the major
// and minor in hex (two digits at the least, more when they need them),
// the inode in decimal.
bool NamesFile(std::string_view field, FileSystemDevice device, unsigned long long inode)
{
    const size_t first = field.find(':');
    const size_t second = first == std::string_view::npos ? first : field.find(':', first + 1);
    if (second == std::string_view::npos)
        return false;
    FileSystemDevice listed;
    unsigned long long number = 0;
    return ParseWholeNumber(field.substr(0, first), listed.major, 16) &&
           ParseWholeNumber(field.substr(first + 1, second - first - 1), listed.minor, 16) &&
           ParseWholeNumber(field.substr(second + 1), number, 10) && listed == device && number == inode;
}

} // namespace

bool ListNamesWholeFileWriteLock(std::istream& list, FileSystemDevice device, unsigned long long inode)
{
    std::string line;
    while (std::getline(list, line)) {
        // "1: OFDLCK ADVISORY WRITE -1 fe:01:1234 0 EOF"; a waiter's line
        // ("1: -> OFDLCK ...") holds nothing yet.
        std::istringstream fields(line);
        std::string number, kind, mode, access, holder, file, start, end;
        if (fields >> number >> kind >> mode >> access >> holder >> file >> start >> end && kind != "->" &&
            access == "WRITE" && start == "0" && end == "EOF" && NamesFile(file, device, inode))
            return true;
    }
    return false;
}
