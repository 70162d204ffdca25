/*
 * Checks the texts that ThrowRpcError and ThrowRpcResultError put in the exceptions they throw,
 * chosen by status and by the kind of call that failed. Two adapters give both functions the same
 * signature, so TextOf can run either and return its what() text, and each case is a plain string
 * comparison.
 */
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "tazu/printserver/RpcErrors.h"

namespace {

std::string TextOf(void (*raise)(long, int), long status, int kind)
{
    try {
        raise(status, kind);
    } catch (const std::exception& e) {
        return e.what();
    }
    // A marker no expected text equals, so a status that throws nothing fails the comparison.
    return "(nothing raised)";
}

void RaiseRpc(long status, int kind)
{
    ThrowRpcError(status, kind);
}

// The result error takes only the status, so the kind is ignored.
void RaiseResult(long status, int)
{
    ThrowRpcResultError(status);
}

constexpr const char* kNameWrong = "The Dunmerrow computer name is possibly incorrect.";
constexpr const char* kNotRunning = "Either Dunmerrow is not running or the Dunmerrow computer name is incorrect.";
constexpr const char* kLost = "Either Dunmerrow has stopped running or connection has been lost.";
constexpr const char* kDenied = "Access is denied to Dunmerrow computer.";

// Known statuses map to fixed texts for ping and open, every status on a connection reads as lost,
// and the rest fall back to "RPC Error (n): " plus the system's text. Status 5 gives the denied
// text on a ping or open and with kind 3, but 1722 with kind 3 gets the generic form. In the last
// case, 0x80070005 (2147942405) minus 2^32 gives -2147024891.
TEST(RpcErrorTexts, ChosenByKindAndStatus)
{
    const struct {
        long status;
        int kind;
        const char* text;
    } cases[] = {
        {1700, kRpcErrorPing, kNameWrong},
        {1702, kRpcErrorOpen, kNameWrong},
        {1704, kRpcErrorOpen, kNameWrong},
        {1705, kRpcErrorPing, "RPC Error (1705): The text of the UUID is not valid."},
        {1722, kRpcErrorPing, kNotRunning},
        {1722, kRpcErrorOpen, kNotRunning},
        {5, kRpcErrorPing, kDenied},
        {5, kRpcErrorOpen, kDenied},
        {1726, kRpcErrorOpen, "RPC Error (1726): The remote procedure call failed."},
        {1818, kRpcErrorPing, "RPC Error (1818): The remote procedure call was cancelled."},
        // On an open connection every failure reads as a lost connection.
        {1722, kRpcErrorConnection, kLost},
        {5, kRpcErrorConnection, kLost},
        {1775, kRpcErrorConnection, kLost},
        {5, 3, kDenied},
        {1722, 3, "RPC Error (1722): The RPC server is unavailable."},
        // No system text: the number alone.
        {12345, kRpcErrorPing, "RPC Error (12345): "},
        // A fault's HRESULT is shown signed, with the text of its code.
        {static_cast<long>(0x80070005u) - 0x100000000L, kRpcErrorOpen, "RPC Error (-2147024891): Access was denied."},
    };
    for (const auto& c : cases) {
        // Names the status and kind of a failing case.
        SCOPED_TRACE(testing::Message() << c.status << " kind " << c.kind);
        EXPECT_EQ(TextOf(RaiseRpc, c.status, c.kind), c.text);
    }
}

TEST(RpcErrorTexts, StatusesTheServerReturned)
{
    // Statuses the server returned are shown as "Error (n).", keeping the sign of negative ones.
    EXPECT_EQ(TextOf(RaiseResult, 3, 0), "Error (3).");
    EXPECT_EQ(TextOf(RaiseResult, -1, 0), "Error (-1).");
}

} // namespace
