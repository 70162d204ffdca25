#include "platform/rpc/pipe_address.h"

#include <cstdlib>

#include <unistd.h>

#include "platform/registry/reg_key.h"
#include "platform/win32/unicode.h"

namespace rpc {
namespace {

constexpr std::u16string_view kPipePrefix = u"\\pipe\\";
constexpr size_t kMaxPipeName = 64;
constexpr size_t kMaxHostName = 255;

// These are the characters a pipe name or host may hold. Neither '/' nor '\' is among them, so a
// name cannot reach outside the pipe folder.
bool IsNameCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-' || c == u'.';
}

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

RPC_STATUS PipeNameOfEndpoint(std::u16string_view endpoint, std::string& name)
{
    if (endpoint.size() <= kPipePrefix.size() || !EqualsNoCase(endpoint.substr(0, kPipePrefix.size()), kPipePrefix))
        return RPC_S_INVALID_ENDPOINT_FORMAT;
    const std::u16string_view rest = endpoint.substr(kPipePrefix.size());
    // A name made only of dots is refused, because '.' or '..' joined to the folder would name the
    // folder itself or its parent.
    if (rest.size() > kMaxPipeName || rest.find_first_not_of(u'.') == std::u16string_view::npos)
        return RPC_S_INVALID_ENDPOINT_FORMAT;
    for (char16_t c : rest)
        if (!IsNameCharacter(c))
            return RPC_S_INVALID_ENDPOINT_FORMAT;
    name = WideToUtf8(rest);
    return RPC_S_OK;
}

RPC_STATUS ResolvePipeAddress(std::u16string_view networkAddress, const std::string& pipeName, PipeAddress& address)
{
    PipeAddress resolved;
    resolved.pipeName = pipeName;
    // Example: pipe name kw_rastelo, with RASTELO_PIPE_DIR unset and
    // XDG_RUNTIME_DIR=/run/user/1000, gives /run/user/1000/rastelo/kw_rastelo.
    if (networkAddress.empty()) {
        const std::string folder = PipeFolder();
        if (folder.empty())
            return RPC_S_SERVER_UNAVAILABLE;
        resolved.socketPath = folder + "/" + pipeName;
        address = std::move(resolved);
        return RPC_S_OK;
    }
    std::u16string_view host = networkAddress;
    if (host.starts_with(u"\\\\"))
        host.remove_prefix(2);
    if (host.empty() || host.size() > kMaxHostName)
        return RPC_S_INVALID_STRING_BINDING;
    // ':' is also allowed here, since numeric IPv6 addresses contain it.
    for (char16_t c : host)
        if (!IsNameCharacter(c) && c != u':')
            return RPC_S_INVALID_STRING_BINDING;
    resolved.host = WideToUtf8(host);
    resolved.port = PipePort(pipeName);
    address = std::move(resolved);
    return RPC_S_OK;
}

std::string PipeFolder()
{
    // A variable set to empty text counts as unset.
    if (std::string folder = EnvironmentValue("RASTELO_PIPE_DIR"); !folder.empty())
        return folder;
    if (std::string runtime = EnvironmentValue("XDG_RUNTIME_DIR"); !runtime.empty())
        return runtime + "/rastelo";
    return "/tmp/rastelo-" + std::to_string(::geteuid());
}

std::uint16_t PipePort(const std::string& pipeName)
{
    CRegKey key;
    DWORD port = 0;
    // A missing key or value, a value of 0, or a value above 65535 falls back to kDefaultPipePort.
    if (key.Open(HKEY_LOCAL_MACHINE, kPipePortsKey, KEY_READ) == ERROR_SUCCESS &&
        key.QueryDWORDValue(Utf8ToWide(pipeName).c_str(), port) == ERROR_SUCCESS && port >= 1 && port <= 0xFFFF)
        return static_cast<std::uint16_t>(port);
    return kDefaultPipePort;
}

} // namespace rpc
