/*
 * Writes and reads the short note a lock holder leaves in its lock file, and words it for a
 * message. Both sides accept only digits for the process id and a limited set of characters for
 * the host. A note read back thus splits the way it was written, and anything else counts as no
 * holder or no computer.
 */
#include "Almek/LockHolderNote.h"

#include <limits.h>
#include <unistd.h>

#include <vector>

#include "platform/win32/file.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/unicode.h"

namespace {

// A process id and a host name, with room to spare; a longer file is no
// note of ours.
constexpr size_t kNoteLimit = 320;

bool IsHostName(const std::string& text)
{
    // The allowed characters leave out spaces and line breaks, which separate the note's fields.
    return !text.empty() && text.size() <= HOST_NAME_MAX &&
           text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_") ==
               std::string::npos;
}

CString Wide(const std::string& text)
{
    return CString(Utf8ToWide(text).c_str());
}

} // namespace

std::string MakeLockHolderNote(bool withHost)
{
    std::string note = std::to_string(::getpid());
    // Zero-filled and passed one byte short, so the name stays terminated even when gethostname
    // cuts it.
    char host[HOST_NAME_MAX + 1] = {};
    // A host name that fails IsHostName is left out rather than written.
    if (withHost && ::gethostname(host, sizeof host - 1) == 0 && IsHostName(host))
        note += std::string(" ") + host;
    return note + "\n";
}

LockHolder ReadLockHolder(const CString& path)
{
    std::vector<BYTE> bytes;
    // A file that cannot be read as a regular file within kNoteLimit bytes gives an empty holder.
    if (!win32::ReadRegularFile(win32::NativePath(path.str()), kNoteLimit, bytes))
        return {};
    std::string note(bytes.begin(), bytes.end());
    // For example "4242 host\n" is trimmed to "4242 host", giving process "4242" and computer
    // "host".
    while (!note.empty() && (note.back() == '\n' || note.back() == ' '))
        note.pop_back();
    const size_t space = note.find(' ');
    const std::string process = note.substr(0, space);
    // One to ten digits only; a note that does not begin with them names no process.
    if (process.empty() || process.size() > 10 || process.find_first_not_of("0123456789") != std::string::npos)
        return {};
    LockHolder holder{Wide(process), {}};
    // A host part that fails IsHostName leaves computer empty but keeps the process.
    if (space != std::string::npos && IsHostName(note.substr(space + 1)))
        holder.computer = Wide(note.substr(space + 1));
    return holder;
}

CString DescribeLockHolder(const LockHolder& holder)
{
    if (holder.process.IsEmpty())
        return {};
    CString text = u"process " + holder.process;
    if (!holder.computer.IsEmpty())
        text += u" on the computer \"" + holder.computer + u"\"";
    return text;
}
