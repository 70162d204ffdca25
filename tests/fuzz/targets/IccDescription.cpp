// An ICC profile as job files and settings blocks bring them, its header,
// tag table and description texts read as the colour tables read them.
#include "Almek/IccProfileReader.h"
#include "FuzzEnvironment.h"
#include "platform/win32/file.h"
#include "platform/win32/handle.h"

namespace fuzz {

void IccDescription(Input input)
{
    EnsureEnvironment();
    const std::u16string path = PutFile("profile.icc", input);
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail("cannot open the input file");
    ::IccDescription texts;
    ReadIccDescription(file, texts);
    CloseHandle(file);
}

} // namespace fuzz
