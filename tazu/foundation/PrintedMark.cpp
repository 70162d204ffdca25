/*
 * Keeps the mark as a one-byte user extended attribute on the file's native path. It reads as
 * marked only when exactly that one byte, '1', comes back.
 */
#include "tazu/foundation/PrintedMark.h"

#include <sys/xattr.h>

#include "platform/win32/file.h"

namespace {

constexpr const char* kAttribute = "user.rastelo.printed";

} // namespace

bool MarkPrinted(const CString& path)
{
    const char value = '1';
    return ::setxattr(win32::NativePath(path.str()).c_str(), kAttribute, &value, 1, 0) == 0;
}

void ClearPrintedMark(const CString& path)
{
    ::removexattr(win32::NativePath(path.str()).c_str(), kAttribute);
}

bool IsMarkedPrinted(const CString& path)
{
    char value = 0;
    return ::getxattr(win32::NativePath(path.str()).c_str(), kAttribute, &value, 1) == 1 && value == '1';
}
