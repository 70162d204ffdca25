// A pipe folder and registry hives of the test's own, short time-outs, and
// the print server's peer on this computer's pipe or on TCP.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/registry/reg_key.h"
#include "platform/rpc/pipe_address.h"
#include "platform/rpc/print_server.h"
#include "platform/rpc/socket_stream.h"
#include "support/guard.h"
#include "support/registry_sandbox.h"
#include "support/rpc_status.h"
#include "support/temp_dir.h"
#include "tools/printserver/PrintServerPeer.h"

// Room for every settings block the tests serve.
inline constexpr size_t kTestMaxBlock = size_t{1} << 20;

// Owns a binding made from its parts.
class TestBinding {
public:
    explicit TestBinding(const WCHAR* computer, const WCHAR* endpoint = rpc::printserver::kEndpoint)
    {
        RPC_WSTR text = nullptr;
        EXPECT_EQ(RpcStringBindingComposeW(nullptr, u"ncacn_np", computer, endpoint, nullptr, &text), RPC_S_OK);
        EXPECT_EQ(RpcBindingFromStringBindingW(text, &binding_), RPC_S_OK);
        RpcStringFreeW(&text);
    }
    ~TestBinding()
    {
        if (binding_)
            RpcBindingFree(&binding_);
    }
    TestBinding(const TestBinding&) = delete;
    TestBinding& operator=(const TestBinding&) = delete;

    RPC_BINDING_HANDLE Get() const { return binding_; }
    void Free() { RpcBindingFree(&binding_); }

private:
    RPC_BINDING_HANDLE binding_ = nullptr;
};

class RpcFixture : public testing::Test {
public:
    // A call that is meant to fail fails at once, or is given time-outs of
    // its own; those of every other call are only guards.
    void SetUp() override { SetTimeouts(kGuardMs, kGuardMs); }
    void TearDown() override
    {
        if (peer_)
            peer_->Stop();
        rpc::SetDefaultTimeouts(saved_);
    }

    static void SetTimeouts(DWORD connect, DWORD call) { rpc::SetDefaultTimeouts({connect, call}); }

    std::string SocketPath() const { return (pipes_ / "kw_rastelo").string(); }

    peer::PrintServerPeer& StartLocalPeer()
    {
        peer_ = std::make_unique<peer::PrintServerPeer>();
        peer_->ListenLocal(SocketPath());
        return *peer_;
    }

    // Listens on a free port of 127.0.0.1 and stores it as the pipe's port.
    peer::PrintServerPeer& StartTcpPeer()
    {
        peer_ = std::make_unique<peer::PrintServerPeer>();
        SetPipePort(peer_->ListenTcp("127.0.0.1", 0));
        return *peer_;
    }

    static void SetPipePort(DWORD port)
    {
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, rpc::kPipePortsKey), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORDValue(u"kw_rastelo", port), ERROR_SUCCESS);
    }

    RegistrySandbox sandbox_;
    TempDir pipes_;
    ScopedEnvironment pipeFolder_{"RASTELO_PIPE_DIR", pipes_.path().string()};
    rpc::Timeouts saved_ = rpc::GetDefaultTimeouts();
    std::unique_ptr<peer::PrintServerPeer> peer_;
};

// A port of 127.0.0.1 on which nothing listens.
inline DWORD ClosedPort()
{
    rpc::UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}
