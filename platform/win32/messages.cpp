/*
 * Maps a Win32 error code or HRESULT to fixed English text held in two constant tables.
 * FindMessage chooses the table from the shape of the code. FormatSystemMessageA returns the text
 * with CR LF appended, and FormatSystemMessageW converts that same result to UTF-16.
 * SystemReasonText strips the line end so the text can be embedded, or falls back to a numeric
 * form when no text exists.
 */
#include "platform/win32/messages.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/win32/error_codes.h"
#include "platform/win32/hresult.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace {

// One table row: a code and its text with no line end; FormatSystemMessageA adds CR LF when it
// returns the text.
struct Message {
    DWORD code;
    const char* text;
};

// Win32 codes, looked up by code and by their HRESULT_FROM_WIN32 form.
constexpr std::array kWin32Messages{
    Message{ERROR_SUCCESS, "The operation completed successfully."},
    Message{ERROR_INVALID_FUNCTION, "The function is not valid for this object."},
    Message{ERROR_FILE_NOT_FOUND, "The file could not be found."},
    Message{ERROR_PATH_NOT_FOUND, "The path could not be found."},
    Message{ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
    Message{ERROR_ACCESS_DENIED, "Access was denied."},
    Message{ERROR_INVALID_HANDLE, "The handle is not valid."},
    Message{ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory to complete the operation."},
    Message{ERROR_INVALID_DATA, "The data is not valid."},
    Message{ERROR_OUTOFMEMORY, "There is not enough memory to complete the operation."},
    Message{ERROR_NOT_SAME_DEVICE, "The file cannot be moved to another device."},
    Message{ERROR_NO_MORE_FILES, "There are no more files."},
    Message{ERROR_WRITE_PROTECT, "The medium is write-protected."},
    Message{ERROR_NOT_READY, "The device is not ready."},
    Message{ERROR_WRITE_FAULT, "The device could not be written to."},
    Message{ERROR_READ_FAULT, "The device could not be read from."},
    Message{ERROR_GEN_FAILURE, "A device attached to the system is not working."},
    Message{ERROR_SHARING_VIOLATION, "The file is in use by another process."},
    Message{ERROR_LOCK_VIOLATION, "Part of the file is locked by another process."},
    Message{ERROR_HANDLE_EOF, "The end of the file has been reached."},
    Message{ERROR_NOT_SUPPORTED, "The request is not supported."},
    Message{ERROR_BAD_NETPATH, "The network path could not be found."},
    Message{ERROR_FILE_EXISTS, "The file already exists."},
    Message{ERROR_INVALID_PARAMETER, "A parameter is not valid."},
    Message{ERROR_BROKEN_PIPE, "The pipe has been ended."},
    Message{ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    Message{ERROR_DISK_FULL, "There is not enough space on the disk."},
    Message{ERROR_INSUFFICIENT_BUFFER, "The data area passed is too small."},
    Message{ERROR_INVALID_NAME, "The file name, folder name or volume label syntax is not valid."},
    Message{ERROR_INVALID_LEVEL, "The system call level is not correct."},
    Message{ERROR_MOD_NOT_FOUND, "The module could not be found."},
    Message{ERROR_PROC_NOT_FOUND, "The procedure could not be found."},
    Message{ERROR_NEGATIVE_SEEK, "The file pointer cannot be moved before the start of the file."},
    Message{ERROR_DIR_NOT_EMPTY, "The folder is not empty."},
    Message{ERROR_BUSY, "The resource is in use."},
    Message{ERROR_ALREADY_EXISTS, "A file that already exists cannot be created."},
    Message{ERROR_FILENAME_EXCED_RANGE, "The file name or extension is too long."},
    Message{ERROR_MORE_DATA, "More data is available."},
    Message{WAIT_TIMEOUT, "The wait operation timed out."},
    Message{ERROR_NO_MORE_ITEMS, "There are no more items."},
    Message{ERROR_DIRECTORY, "The folder name is not valid."},
    Message{ERROR_MR_MID_NOT_FOUND, "No message text exists for this code."},
    Message{ERROR_INVALID_ADDRESS, "The address is not valid."},
    Message{ERROR_OPERATION_ABORTED, "The operation was aborted."},
    Message{ERROR_BADDB, "The configuration registry database is corrupt."},
    Message{ERROR_BADKEY, "The configuration registry key is not valid."},
    Message{ERROR_CANTOPEN, "The configuration registry key could not be opened."},
    Message{ERROR_CANTREAD, "The configuration registry key could not be read."},
    Message{ERROR_CANTWRITE, "The configuration registry key could not be written."},
    Message{ERROR_KEY_DELETED, "The registry key has been marked for deletion."},
    Message{ERROR_IO_DEVICE, "The request could not be performed because of a device error."},
    Message{ERROR_CANCELLED, "The operation was cancelled by the user."},
    Message{ERROR_CONNECTION_REFUSED, "The remote computer refused the connection."},
    Message{ERROR_CLASS_ALREADY_EXISTS, "Class already exists."},
    Message{ERROR_TIMEOUT, "The operation returned because the time-out period expired."},
    Message{RPC_S_INVALID_STRING_BINDING, "The string binding is not valid."},
    Message{RPC_S_WRONG_KIND_OF_BINDING, "The binding handle is of the wrong kind."},
    Message{RPC_S_INVALID_BINDING, "The binding handle is not valid."},
    Message{RPC_S_PROTSEQ_NOT_SUPPORTED, "The protocol sequence is not supported."},
    Message{RPC_S_INVALID_RPC_PROTSEQ, "The protocol sequence is not valid."},
    Message{RPC_S_INVALID_STRING_UUID, "The text of the UUID is not valid."},
    Message{RPC_S_INVALID_ENDPOINT_FORMAT, "The endpoint is not in a valid form."},
    Message{RPC_S_INVALID_NET_ADDR, "The network address is not valid."},
    Message{RPC_S_UNKNOWN_IF, "The server does not know the interface."},
    Message{RPC_S_OUT_OF_RESOURCES, "There are not enough resources to complete the operation."},
    Message{RPC_S_SERVER_UNAVAILABLE, "The RPC server is unavailable."},
    Message{RPC_S_SERVER_TOO_BUSY, "The RPC server is too busy to complete this operation."},
    Message{RPC_S_CALL_FAILED, "The remote procedure call failed."},
    Message{RPC_S_CALL_FAILED_DNE, "The remote procedure call failed and was not executed."},
    Message{RPC_S_PROTOCOL_ERROR, "The remote procedure call protocol was broken."},
    Message{RPC_S_UNSUPPORTED_TRANS_SYN, "The server does not support the transfer syntax."},
    Message{RPC_S_PROCNUM_OUT_OF_RANGE, "The procedure number is out of range."},
    Message{RPC_X_SS_IN_NULL_CONTEXT, "A null context handle was passed to a remote procedure call."},
    Message{RPC_X_NULL_REF_POINTER, "A null reference pointer was passed to the stub."},
    Message{RPC_X_BAD_STUB_DATA, "The stub received data that is not valid."},
    Message{ERROR_UNKNOWN_PRINTER_DRIVER, "The printer driver is unknown."},
    Message{ERROR_INVALID_USER_BUFFER, "The supplied user buffer is not valid for the requested operation."},
    Message{ERROR_INVALID_PRINTER_NAME, "The printer name is not valid."},
    Message{ERROR_RESOURCE_NAME_NOT_FOUND, "The specified resource name cannot be found in the image file."},
    Message{RPC_S_CALL_CANCELLED, "The remote procedure call was cancelled."},
    Message{ERROR_INVALID_PRINTER_STATE, "The state of the printer is not valid."},
    Message{ERROR_INVALID_PIXEL_FORMAT, "The pixel format is not valid."},
    Message{ERROR_INVALID_PROFILE, "The colour profile is not valid."},
    Message{ERROR_PROFILE_NOT_FOUND, "The colour profile could not be found."},
    Message{ERROR_INVALID_TRANSFORM, "The colour transform is not valid."},
    Message{ERROR_INVALID_COLORSPACE, "The colour space is not valid."},
    Message{ERROR_TAG_NOT_FOUND, "The colour profile has no such tag."},
    Message{ERROR_ICM_NOT_ENABLED, "Colour management is not enabled."},
};

// HRESULTs of other facilities.
constexpr std::array kHresultMessages{
    Message{0x8000FFFFu, "Catastrophic failure"},
    Message{0x80004001u, "Not implemented"},
    Message{0x80004002u, "No such interface supported"},
    Message{0x80004003u, "Invalid pointer"},
    Message{0x80004004u, "Operation aborted"},
    Message{0x80004005u, "Unspecified error"},
    Message{0x80020003u, "Member not found."},
    Message{0x80020005u, "Type mismatch."},
    Message{0x80020008u, "Bad variable type."},
    Message{0x80020009u, "Exception occurred."},
    Message{0x8002000Au, "Out of present range."},
    Message{0x8002000Bu, "Invalid index."},
    Message{0x8002000Du, "Memory is locked."},
    Message{0x80030001u, "Unable to perform requested operation."},
    Message{0x80030002u, "The storage object could not be found."},
    Message{0x80030003u, "The path of the storage object could not be found."},
    Message{0x80030004u, "There are insufficient resources to open another file."},
    Message{0x80030005u, "Access denied."},
    Message{0x80030006u, "Attempted an operation on an invalid storage object."},
    Message{0x80030008u, "There is insufficient memory available to complete the operation."},
    Message{0x80030009u, "Invalid pointer error."},
    Message{0x80030012u, "There are no more entries to return."},
    Message{0x8003001Du, "A disk error occurred during a write operation."},
    Message{0x8003001Eu, "A disk error occurred during a read operation."},
    Message{0x80030020u, "A share violation has occurred."},
    Message{0x80030021u, "A lock violation has occurred."},
    Message{0x80030050u, "The storage object already exists."},
    Message{0x80030057u, "Invalid parameter error."},
    Message{0x80030070u, "There is insufficient disk space to complete the operation."},
    Message{0x800300FBu, "The file is not a valid compound file."},
    Message{0x800300FCu, "The name is not valid."},
    Message{0x800300FDu, "An unexpected error occurred."},
    Message{0x800300FEu, "That function is not implemented."},
    Message{0x800300FFu, "Invalid flag error."},
    Message{0x80030102u, "The storage object has been reverted."},
    Message{0x80030103u, "The object could not be saved."},
    Message{0x80030109u, "The compound file is corrupt."},
    Message{0x80040007u, "The object is not initialised."},
    Message{0x8004000Au, "The object's source could not be bound."},
    Message{0x80040110u, "The class does not support aggregation."},
    Message{0x80040111u, "The class factory cannot supply the requested class."},
    Message{0x80040150u, "The registry could not be read."},
    Message{0x80040151u, "The registry could not be written."},
    Message{0x80040152u, "A registry key could not be found."},
    Message{0x80040154u, "The class is not registered."},
    Message{0x80040155u, "The interface is not registered."},
    Message{0x800401F0u, "COM has not been initialised."},
    Message{0x800401F3u, "The class string is not valid."},
    Message{0x800401F8u, "The library of the class could not be found."},
    Message{0x800401F9u, "The library of the class has an error."},
    Message{0x800401FBu, "The object is not registered."},
    Message{0x80080005u, "Running the server failed."},
};

// Returns the matching row's text or null. The scan starts at the front of the table, so with a
// repeated code the earliest row would win.
const char* FindMessage(DWORD code)
{
    // Generic over both arrays, whose different lengths make them different std::array types; each
    // lookup is a linear scan.
    auto find = [](const auto& table, DWORD key) -> const char* {
        auto it = std::find_if(table.begin(), table.end(), [key](const Message& m) { return m.code == key; });
        return it == table.end() ? nullptr : it->text;
    };
    // A value that fits in 16 bits is treated as a plain Win32 code and searched only in the Win32
    // table, never among the HRESULT rows.
    if (code <= 0xFFFF)
        return find(kWin32Messages, code);
    // A value whose upper word is 0x8007 is the HRESULT_FROM_WIN32 form. Its lower word is used as
    // the Win32 code, so 0x80070002 is looked up as 2 and shares that code's text.
    if ((code & 0xFFFF0000u) == 0x80070000u)
        return find(kWin32Messages, code & 0xFFFF);
    // Any other value above 0xFFFF is searched only among the HRESULT rows.
    return find(kHresultMessages, code);
}

} // namespace

// On a miss the output string is cleared, not left with earlier content, so callers can test for
// emptiness as well as the result.
bool FormatSystemMessageA(DWORD code, std::string& text)
{
    const char* found = FindMessage(code);
    if (!found) {
        text.clear();
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return false;
    }
    // CR LF is appended to every found text; callers that embed it remove the line end with
    // StripTrailingNewlines.
    text = found;
    text += "\r\n";
    return true;
}

// Goes through the narrow form so both functions share one lookup and one set of texts.
bool FormatSystemMessageW(DWORD code, std::u16string& text)
{
    std::string narrow;
    // On failure the last error is the one FormatSystemMessageA already set; this branch only
    // clears the wide output.
    if (!FormatSystemMessageA(code, narrow)) {
        text.clear();
        return false;
    }
    // The narrow text is in the ANSI code page, so it is widened with AnsiToWide, matching how the
    // A result is defined.
    text = AnsiToWide(narrow);
    return true;
}

// Removes any run of CR and LF in any order, e.g. "text\r\n\r\n" becomes "text"; a string made
// only of line ends becomes empty, and an empty one stays empty.
void StripTrailingNewlines(std::string& text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
}

void StripTrailingNewlines(std::u16string& text)
{
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n'))
        text.pop_back();
}

// Builds a text to put inside another message. It uses the table text without its line end when
// one exists, otherwise the code as a number.
std::u16string SystemReasonText(DWORD code)
{
    std::u16string text;
    // Strips only on success, because on failure FormatSystemMessageW has already left text empty.
    if (FormatSystemMessageW(code, text))
        StripTrailingNewlines(text);
    // An empty result, from a miss or from a text made only of line ends, falls back to the
    // number. A miss leaves the last error at ERROR_MR_MID_NOT_FOUND.
    if (!text.empty())
        return text;
    // 24 bytes hold the longest output: "error 0x", eight hex digits and a terminator make 17.
    char number[24];
    // Values up to 0xFFFF print in decimal as Win32 codes, larger ones in zero-padded hex as
    // HRESULTs. For example 1234 gives "error 1234" and 70000 gives "error 0x00011170".
    if (code <= 0xFFFF)
        std::snprintf(number, sizeof number, "error %u", static_cast<unsigned>(code));
    else
        std::snprintf(number, sizeof number, "error 0x%08X", static_cast<unsigned>(code));
    // The formatted number is plain ASCII, so decoding it as UTF-8 is exact.
    return Utf8ToWide(number);
}
