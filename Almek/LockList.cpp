#include "Almek/LockList.h"

#include <sstream>
#include <string>

namespace {

// The inode number of the list's "MAJOR:MINOR:INODE" field; false when the
// field is not of that form.
bool InodeOfField(const std::string& field, unsigned long long& inode)
{
    const size_t at = field.rfind(':');
    if (at == std::string::npos || at + 1 >= field.size() || field.find(':') == at)
        return false;
    inode = 0;
    for (size_t i = at + 1; i < field.size(); ++i) {
        const char c = field[i];
        if (c < '0' || c > '9')
            return false;
        inode = inode * 10 + static_cast<unsigned long long>(c - '0');
    }
    return true;
}

} // namespace

bool ListNamesWholeFileWriteLock(std::istream& list, unsigned long long inode)
{
    std::string line;
    while (std::getline(list, line)) {
        // "1: OFDLCK ADVISORY WRITE -1 00:28:1234 0 EOF"; a waiter's line
        // ("1: -> OFDLCK ...") holds nothing yet.
        std::istringstream fields(line);
        std::string number, kind, mode, access, holder, file, start, end;
        unsigned long long listed = 0;
        if (fields >> number >> kind >> mode >> access >> holder >> file >> start >> end && kind != "->" &&
            access == "WRITE" && start == "0" && end == "EOF" && InodeOfField(file, listed) && listed == inode)
            return true;
    }
    return false;
}
