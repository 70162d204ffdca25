// The station's calls to the print server. OpenSession goes through the
// shared binding (PrintServerBinding.h); CloseSession and GetPrintSettings
// through the connection's handle. The plain procedures raise
// rpc::RpcException; the wrapped forms below raise std::exception with the
// texts of RpcErrors.h, as the callers show them.
#pragma once

#include "platform/rpc/print_server.h"

using ConnectionHandle = rpc::printserver::ConnectionHandle;
using SettingsBlock = rpc::printserver::SettingsBlock;
using rpc::printserver::CloseSession;
using rpc::printserver::GetPrintSettings;

// The largest settings block the station takes from the print server: its
// two colour profiles (source and output device; real ones stay within a
// few MiB even with large tables), the printer's DEVMODE (at most 2 x 64 KiB
// by its two 16-bit size fields) and a few short texts. A larger answer is
// refused as it arrives, so a server whose answer never ends costs the
// station no more memory than this.
inline constexpr size_t kMaxSettingsBlockBytes = size_t{8} << 20;

// OpenSession through RipBinding.
SHORT OpenSession(const char* computer, const char* user, ConnectionHandle* handle);

// Pings the print server through the binding; a failed call raises
// ThrowRpcError (kind 0), a status other than 0 ThrowRpcResultError.
void PingPrintServer(RPC_BINDING_HANDLE binding);

// Opens a connection under the computer's and the user's names; a failed
// call raises ThrowRpcError (kind 1), a status other than 0
// ThrowRpcResultError. The handle is empty when the server opened none.
ConnectionHandle OpenPrintServerSession(const char* computer, const char* user);
// Closes the connection; a failed call raises ThrowRpcError (kind 2), a
// status other than 0 ThrowRpcResultError.
void ClosePrintServerSession(ConnectionHandle& handle);
// The settings block, at most kMaxSettingsBlockBytes; a failed call (a
// larger block too) raises ThrowRpcError (kind 2), a status other than 0
// ThrowRpcResultError.
SettingsBlock FetchPrintSettings(const ConnectionHandle& handle);
