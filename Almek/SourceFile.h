// The name of a source file as error texts show it: the part of the path
// after its last separator.
#pragma once

#include <string>

inline std::string SourceFileName(const char* path)
{
    if (!path)
        return {};
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}
