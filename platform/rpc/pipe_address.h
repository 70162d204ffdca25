// Where a pipe endpoint "\pipe\<name>" lives.
//
// On this computer (an empty network address) the pipe is the Unix socket
// <pipe folder>/<name>. The pipe folder is $RASTELO_PIPE_DIR when set, else
// $XDG_RUNTIME_DIR/rastelo, else /tmp/rastelo-<uid>; it must be a folder of
// the user's own that nobody else may enter, and the process on the other
// end must run as the same user (or as root): otherwise the call is refused
// with ERROR_ACCESS_DENIED, so no other user can pose as the server.
//
// On a named computer (a host name or an address; a leading "\\" is
// dropped) the pipe is reached over TCP on the port stored in the machine
// hive as the DWORD value <name> of System\Rpc\Pipes, or kDefaultPipePort.
// TCP carries no proof of the server's identity: what comes back is read
// as outside input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rpc/rpc.h"

namespace rpc {

inline constexpr std::uint16_t kDefaultPipePort = 4445;
inline constexpr const WCHAR* kPipePortsKey = u"System\\Rpc\\Pipes";

struct PipeAddress {
    std::string pipeName;
    // Empty: this computer, through socketPath.
    std::string host;
    std::uint16_t port = 0;
    std::string socketPath;
};

// The pipe's name from its endpoint, "\pipe\" (in any case) and a name of
// letters, digits, '_', '-' and '.' (not only dots), at most 64 long;
// RPC_S_INVALID_ENDPOINT_FORMAT otherwise.
RPC_STATUS PipeNameOfEndpoint(std::u16string_view endpoint, std::string& name);

// The address of the pipe on the computer. RPC_S_INVALID_STRING_BINDING for
// a computer name that cannot be one (empty after "\\", longer than 255, or
// with a character other than letters, digits, '.', '-', '_' and ':').
RPC_STATUS ResolvePipeAddress(std::u16string_view networkAddress, const std::string& pipeName, PipeAddress& address);

// The pipe folder as above; empty when none can be named.
std::string PipeFolder();
// The TCP port of the pipe on named computers.
std::uint16_t PipePort(const std::string& pipeName);

} // namespace rpc
