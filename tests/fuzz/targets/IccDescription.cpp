// An ICC profile as job files and settings blocks bring them, its header,
// tag table and description texts read as the colour tables read them.
#include <string>

#include "Almek/IccProfileReader.h"
#include "FuzzEnvironment.h"
#include "platform/win32/file.h"
#include "platform/win32/handle.h"
#include "platform/win32/last_error.h"

namespace fuzz {

void IccDescription(Input input)
{
    EnsureEnvironment();
    const std::u16string path = PutFile("profile.icc", input);
    // Shared for writing too: what is fuzzed is the reader, not the probe
    // that keeps a file being written from being read, which an instant
    // after the input was written has been seen to refuse it under load.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail(("cannot open the input file (error " + std::to_string(GetLastError()) + ")").c_str());
    ::IccDescription texts;
    ReadIccDescription(file, texts);
    CloseHandle(file);
}

} // namespace fuzz
