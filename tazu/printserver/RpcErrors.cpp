/*
 * Turns RPC failures into std::runtime_error texts. ThrowRpcError picks, through ExplanationOf, a
 * string resource that fits the status and the caller's kind, and falls back to the numbered
 * format followed by the system's text of the status. ThrowRpcResultError only numbers the status.
 */
#include "tazu/printserver/RpcErrors.h"

#include <stdexcept>
#include <string>

#include "platform/mfc/cstring.h"
#include "platform/win32/messages.h"
#include "tazu/printserver/RIPStrings.h"

namespace {

// The text is built in a buffer of this many characters, its terminator
// included; a system text that does not fit behind the number is left out.
constexpr size_t kTextBuffer = 256;

// Returns a string id, or 0 for none. A connection-kind failure always gets the connection-lost
// text whatever the status, so access denied is explained only for the other kinds.
UINT ExplanationOf(RPC_STATUS status, int kind)
{
    if (kind == kRpcErrorPing || kind == kRpcErrorOpen) {
        if (status >= static_cast<RPC_STATUS>(RPC_S_INVALID_STRING_BINDING) &&
            status <= static_cast<RPC_STATUS>(RPC_S_INVALID_RPC_PROTSEQ))
            return IDS_RPC_NAME_WRONG;
        if (status == static_cast<RPC_STATUS>(RPC_S_SERVER_UNAVAILABLE))
            return IDS_RPC_NOT_RUNNING;
    } else if (kind == kRpcErrorConnection) {
        return IDS_RPC_CONNECTION_LOST;
    }
    if (status == static_cast<RPC_STATUS>(ERROR_ACCESS_DENIED))
        return IDS_RPC_ACCESS_DENIED;
    return 0;
}

} // namespace

void ThrowRpcError(RPC_STATUS status, int kind)
{
    CString format;
    format.LoadString(IDS_RPC_ERROR);
    CString text;
    text.Format(format, static_cast<int>(status));
    std::u16string system;
    // Example: "RPC Error (5): " is 15 characters, so a system text of 40 is appended, since 15 +
    // 40 + 1 is within 256.
    if (FormatSystemMessageW(static_cast<DWORD>(status), system) &&
        text.GetLength() + system.size() + 1 <= kTextBuffer)
        text += CString(system);
    StripTrailingNewlines(text.str());

    CString explanation;
    if (const UINT id = ExplanationOf(status, kind))
        explanation.LoadString(id);
    throw std::runtime_error(explanation.IsEmpty() ? text.ToAnsi() : explanation.ToAnsi());
}

void ThrowRpcResultError(long status)
{
    CString text;
    text.Format(u"Error (%d).", static_cast<int>(status));
    throw std::runtime_error(text.ToAnsi());
}
