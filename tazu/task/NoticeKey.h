// The key under which the tasks tell a notice: what the notice is of (a
// kind of cause) and which one (a file's or a folder's path), so that the
// notice can be withdrawn once its cause has ended.
#pragma once

#include <QString>

#include "platform/mfc/cstring.h"

inline QString NoticeKey(const char* kind, const CString& which = {})
{
    return QString::fromLatin1(kind) + QLatin1Char(':') + which.ToQString();
}
