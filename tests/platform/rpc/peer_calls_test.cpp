// Calls of the print server's procedures through the transport, against
// the peer on this computer's pipe and on TCP.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include "platform/rpc/call_cancel.h"
#include "platform/rpc/client_call.h"
#include "support/guard.h"
#include "support/print_server_peer.h"

namespace {

namespace ps = rpc::printserver;
using Clock = std::chrono::steady_clock;
using peer::Answer;
using peer::Procedure;

std::vector<BYTE> Pattern(size_t size)
{
    std::vector<BYTE> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>(i * 31 + 7);
    return bytes;
}

class PeerCalls : public RpcFixture {
protected:
    // A test that ends early with the calls cancelled must not leave them
    // so for the tests after it.
    void TearDown() override
    {
        rpc::ResumeCalls();
        RpcFixture::TearDown();
    }

    // The peer on this computer (no computer name) or on 127.0.0.1 over TCP.
    peer::PrintServerPeer& Start(bool tcp) { return tcp ? StartTcpPeer() : StartLocalPeer(); }
    static const WCHAR* Computer(bool tcp) { return tcp ? u"127.0.0.1" : nullptr; }
};

TEST_F(PeerCalls, ASessionFromOpenToClose)
{
    // Large enough to come back in several fragments.
    const std::vector<BYTE> block = Pattern(100000);
    for (bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "TCP" : "this computer");
        peer::PrintServerPeer& server = Start(tcp);
        server.SetSettingsBlock(block);
        TestBinding binding(Computer(tcp));

        EXPECT_EQ(ps::Ping(binding.Get()), 0);
        ps::ConnectionHandle handle;
        ASSERT_EQ(ps::OpenSession(binding.Get(), "STATION7", "operator", &handle), 0);
        ASSERT_TRUE(handle);
        ps::SettingsBlock received;
        ASSERT_EQ(ps::GetPrintSettings(handle, &received, kTestMaxBlock), 0);
        EXPECT_EQ(received.data, block);
        EXPECT_EQ(server.OpenHandles(), std::vector<GUID>{handle.Wire().uuid});
        ASSERT_EQ(ps::CloseSession(&handle), 0);
        EXPECT_FALSE(handle);
        EXPECT_TRUE(server.OpenHandles().empty());

        const std::vector<peer::CallRecord> calls = server.Calls();
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[1].computer, "STATION7");
        EXPECT_EQ(calls[1].user, "operator");
        EXPECT_EQ(calls[2].handle, calls[1].handle);
        EXPECT_EQ(calls[3].handle, calls[1].handle);
        // One connection carried all four calls.
        for (const auto& call : calls)
            EXPECT_EQ(call.connection, calls[0].connection);
        server.Stop();
    }
}

TEST_F(PeerCalls, TheServersStatusesComeBackAsTheyAre)
{
    peer::PrintServerPeer& server = StartLocalPeer();
    TestBinding binding(nullptr);
    server.SetAnswer(Procedure::Ping, Answer::WithStatus(3));
    EXPECT_EQ(ps::Ping(binding.Get()), 3);

    server.SetAnswer(Procedure::OpenSession, Answer::WithStatus(-7));
    ps::ConnectionHandle handle;
    EXPECT_EQ(ps::OpenSession(binding.Get(), "A", "B", &handle), -7);
    EXPECT_FALSE(handle);

    server.SetAnswer(Procedure::OpenSession, {});
    ASSERT_EQ(ps::OpenSession(binding.Get(), "A", "B", &handle), 0);
    server.SetAnswer(Procedure::GetPrintSettings, Answer::WithStatus(12));
    ps::SettingsBlock block{{1, 2}};
    EXPECT_EQ(ps::GetPrintSettings(handle, &block, kTestMaxBlock), 12);
    EXPECT_TRUE(block.data.empty());
    // A close the server refuses leaves the handle open.
    server.SetAnswer(Procedure::CloseSession, Answer::WithStatus(1));
    EXPECT_EQ(ps::CloseSession(&handle), 1);
    EXPECT_TRUE(handle);
}

TEST_F(PeerCalls, FailuresRaiseTheirStatus)
{
    struct Case {
        const char* name;
        std::function<void(PeerCalls&)> arrange;
        const WCHAR* computer;
        std::function<void(RPC_BINDING_HANDLE)> call;
        RPC_STATUS status;
    };
    auto ping = [](RPC_BINDING_HANDLE b) { ps::Ping(b); };
    auto open = [](RPC_BINDING_HANDLE b) {
        ps::ConnectionHandle handle;
        ps::OpenSession(b, "A", "B", &handle);
    };
    auto answer = [](Procedure procedure, Answer a) {
        return [=](PeerCalls& t) { t.StartLocalPeer().SetAnswer(procedure, a); };
    };
    auto callWith = [](rpc::SyntaxId id, WORD opnum) {
        return [=](RPC_BINDING_HANDLE b) { rpc::CallOnBinding(b, id, opnum, {}, ps::kMaxStatusAnswer); };
    };
    rpc::SyntaxId otherInterface = ps::kInterface;
    otherInterface.uuid.Data1 ^= 1;
    rpc::SyntaxId newerMinor = ps::kInterface;
    newerMinor.minor = 1;
    rpc::SyntaxId newerMajor = ps::kInterface;
    newerMajor.major = 2;

    const Case cases[] = {
        {"no server on the pipe", [](PeerCalls&) {}, nullptr, ping, RPC_S_SERVER_UNAVAILABLE},
        {"no pipe folder",
         [](PeerCalls& t) { std::filesystem::remove_all(t.pipes_.path()); }, nullptr, ping,
         RPC_S_SERVER_UNAVAILABLE},
        {"pipe folder open to others",
         [](PeerCalls& t) {
             t.StartLocalPeer();
             ::chmod(t.pipes_.path().c_str(), 0755);
         },
         nullptr, ping, ERROR_ACCESS_DENIED},
        {"nothing on the TCP port", [](PeerCalls&) { SetPipePort(ClosedPort()); }, u"127.0.0.1", ping,
         RPC_S_SERVER_UNAVAILABLE},
        // Unknown either at once or when the lookup runs out of time.
        {"unknown host", [](PeerCalls& t) { t.SetTimeouts(500, 500); }, u"no-such-host.invalid", ping,
         RPC_S_SERVER_UNAVAILABLE},
        {"not a computer name", [](PeerCalls&) {}, u"two words", ping, RPC_S_INVALID_STRING_BINDING},
        {"binds refused", [](PeerCalls& t) { t.StartLocalPeer().RefuseBinds(rpc::kNakTemporaryCongestion); },
         nullptr, ping, RPC_S_SERVER_TOO_BUSY},
        {"unknown interface", [](PeerCalls& t) { t.StartLocalPeer(); }, nullptr, callWith(otherInterface, 0),
         RPC_S_UNKNOWN_IF},
        {"newer minor version", [](PeerCalls& t) { t.StartLocalPeer(); }, nullptr, callWith(newerMinor, 0),
         RPC_S_UNKNOWN_IF},
        {"other major version", [](PeerCalls& t) { t.StartLocalPeer(); }, nullptr, callWith(newerMajor, 0),
         RPC_S_UNKNOWN_IF},
        {"procedure out of range", [](PeerCalls& t) { t.StartLocalPeer(); }, nullptr,
         callWith(ps::kInterface, ps::kProcedureCount), RPC_S_PROCNUM_OUT_OF_RANGE},
        {"request body not of its form", [](PeerCalls& t) { t.StartLocalPeer(); }, nullptr,
         callWith(ps::kInterface, ps::kOpenSession), RPC_X_BAD_STUB_DATA},
        {"connection dropped", answer(Procedure::Ping, Answer::Dropped()), nullptr, ping, RPC_S_CALL_FAILED},
        {"fault with a Win32 code", answer(Procedure::OpenSession, Answer::WithFault(ERROR_ACCESS_DENIED)),
         nullptr, open, ERROR_ACCESS_DENIED},
        {"answer not of its form", answer(Procedure::Ping, Answer::WithRaw({1})), nullptr, ping,
         RPC_X_BAD_STUB_DATA},
        {"null names", [](PeerCalls& t) { t.StartLocalPeer(); }, nullptr,
         [](RPC_BINDING_HANDLE b) {
             ps::ConnectionHandle handle;
             ps::OpenSession(b, nullptr, "B", &handle);
         },
         RPC_X_NULL_REF_POINTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directory(pipes_.path());
        ::chmod(pipes_.path().c_str(), 0700);
        c.arrange(*this);
        {
            TestBinding binding(c.computer);
            EXPECT_EQ(StatusOf([&] { c.call(binding.Get()); }), c.status);
        }
        if (peer_) {
            peer_->Stop();
            peer_.reset();
        }
    }
}

TEST_F(PeerCalls, StubsRefuseWhatCannotBeSent)
{
    peer::PrintServerPeer& server = StartLocalPeer();
    ps::ConnectionHandle empty;
    ps::SettingsBlock block;
    EXPECT_EQ(StatusOf([&] { ps::GetPrintSettings(empty, &block, kTestMaxBlock); }),
              static_cast<RPC_STATUS>(RPC_X_SS_IN_NULL_CONTEXT));
    EXPECT_EQ(StatusOf([&] { ps::CloseSession(&empty); }), static_cast<RPC_STATUS>(RPC_X_SS_IN_NULL_CONTEXT));
    EXPECT_EQ(StatusOf([&] { ps::Ping(nullptr); }), static_cast<RPC_STATUS>(RPC_S_INVALID_BINDING));
    EXPECT_TRUE(server.Calls().empty());
}

TEST_F(PeerCalls, ACallThatTakesTooLongIsCancelledAndTheBindingRecovers)
{
    SetTimeouts(kGuardMs, 200);
    peer::PrintServerPeer& server = StartLocalPeer();
    TestBinding binding(nullptr);
    server.SetAnswer(Procedure::Ping, Answer::Held());
    EXPECT_EQ(StatusOf([&] { ps::Ping(binding.Get()); }), static_cast<RPC_STATUS>(RPC_S_CALL_CANCELLED));

    server.SetAnswer(Procedure::Ping, {});
    server.Release();
    // The late answer of the cancelled call is never taken for this one's:
    // the binding has given up its connection and makes a new one.
    EXPECT_EQ(ps::Ping(binding.Get()), 0);
    const auto calls = server.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].connection, calls[1].connection);
}

// A program being stopped cancels its calls: the one under way ends at once,
// not at its time-out; a goodbye after it still reaches a server that
// answers until the cancel's grace is spent, and then fails at once too. A
// server that the process runs itself goes on serving. The time-outs are
// the guard's: a call that waits for one fails the test by its length.
TEST_F(PeerCalls, ACancelEndsTheCallUnderWayAtOnceAndLeavesLaterOnesItsGrace)
{
    SetTimeouts(kGuardMs, kGuardMs);
    peer::PrintServerPeer& server = StartLocalPeer();
    TestBinding binding(nullptr);
    server.SetAnswer(Procedure::Ping, Answer::Held());
    // The cancel comes once the call has reached the server, wherever its
    // caller is then: still sending, or waiting for the answer.
    std::thread stop([&] {
        EXPECT_TRUE(server.WaitForCalls(1, kGuard));
        rpc::CancelCalls();
    });
    auto start = Clock::now();
    EXPECT_EQ(StatusOf([&] { ps::Ping(binding.Get()); }), static_cast<RPC_STATUS>(RPC_S_CALL_CANCELLED));
    EXPECT_LT(Clock::now() - start, kGuard) << "the call waited for its time-out";
    stop.join();
    EXPECT_TRUE(rpc::CallsCancelled());

    server.SetAnswer(Procedure::Ping, {});
    server.Release();
    EXPECT_EQ(ps::Ping(binding.Get()), 0);

    server.SetAnswer(Procedure::Ping, Answer::Held());
    std::this_thread::sleep_until(rpc::CancelledDeadline());
    start = Clock::now();
    EXPECT_NE(StatusOf([&] { ps::Ping(binding.Get()); }), static_cast<RPC_STATUS>(RPC_S_OK));
    EXPECT_LT(Clock::now() - start, kGuard) << "the call after the grace waited for its time-out";

    rpc::ResumeCalls();
    EXPECT_FALSE(rpc::CallsCancelled());
    server.SetAnswer(Procedure::Ping, {});
    server.Release();
    EXPECT_EQ(ps::Ping(binding.Get()), 0);
}

// A cancel that meets a call between its waits (its request not yet sent,
// or sent and its answer not yet waited for) ends it all the same, at once:
// the call was under way, and only those begun after the cancel have its
// grace.
TEST_F(PeerCalls, ACancelBetweenTheWaitsOfACallEndsItAtOnce)
{
    SetTimeouts(kGuardMs, kGuardMs);
    peer::PrintServerPeer& server = StartLocalPeer();
    TestBinding binding(nullptr);
    ASSERT_EQ(ps::Ping(binding.Get()), 0);
    server.SetAnswer(Procedure::Ping, Answer::Held());
    {
        // The caller's own call, which the transport's call is part of.
        const rpc::CallUnderWay call;
        rpc::CancelCalls();
        EXPECT_EQ(StatusOf([&] { ps::Ping(binding.Get()); }), static_cast<RPC_STATUS>(RPC_S_CALL_CANCELLED));
        // Nothing here waits: this thread only has to get here.
        EXPECT_LT(Clock::now(), rpc::CancelledDeadline()) << "the call under way waited for the grace";
    }
    server.SetAnswer(Procedure::Ping, {});
    server.Release();
    EXPECT_EQ(ps::Ping(binding.Get()), 0);
}

TEST_F(PeerCalls, AServerThatNeverAnswersTheBindIsUnavailable)
{
    SetTimeouts(200, kGuardMs);
    // Connections are taken into the backlog but nobody reads them.
    rpc::UniqueFd listening(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listening.Get(), reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(listening.Get(), 4), 0);
    ::getsockname(listening.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    SetPipePort(ntohs(address.sin_port));
    TestBinding binding(u"127.0.0.1");
    EXPECT_EQ(StatusOf([&] { ps::Ping(binding.Get()); }), static_cast<RPC_STATUS>(RPC_S_SERVER_UNAVAILABLE));
}

TEST_F(PeerCalls, ABindingFindsARestartedServer)
{
    StartLocalPeer();
    TestBinding binding(nullptr);
    ps::ConnectionHandle handle;
    ASSERT_EQ(ps::OpenSession(binding.Get(), "A", "B", &handle), 0);
    peer_->Stop();
    EXPECT_EQ(StatusOf([&] { ps::Ping(binding.Get()); }), static_cast<RPC_STATUS>(RPC_S_SERVER_UNAVAILABLE));

    peer::PrintServerPeer& restarted = StartLocalPeer();
    EXPECT_EQ(ps::Ping(binding.Get()), 0);
    // The handle belonged to the old server's connection, which is gone.
    ps::SettingsBlock block;
    EXPECT_EQ(StatusOf([&] { ps::GetPrintSettings(handle, &block, kTestMaxBlock); }),
              static_cast<RPC_STATUS>(RPC_S_CALL_FAILED_DNE));
    EXPECT_EQ(restarted.Calls().size(), 1u);
}

TEST_F(PeerCalls, AHandleKeepsItsConnectionUntilItIsClosed)
{
    peer::PrintServerPeer& server = StartLocalPeer();
    ps::ConnectionHandle handle;
    {
        TestBinding binding(nullptr);
        ASSERT_EQ(ps::OpenSession(binding.Get(), "A", "B", &handle), 0);
    }
    // The binding is gone; the handle still reaches its connection.
    ps::SettingsBlock block;
    EXPECT_EQ(ps::GetPrintSettings(handle, &block, kTestMaxBlock), 0);
    EXPECT_EQ(server.ClosedConnections(), 0u);
    ASSERT_EQ(ps::CloseSession(&handle), 0);
    // Nothing holds the connection now: it closes.
    EXPECT_TRUE(server.WaitForClosedConnections(1, kGuard));
}

TEST_F(PeerCalls, AHandleIsKnownOnlyOnItsConnection)
{
    peer::PrintServerPeer& server = StartLocalPeer();
    TestBinding first(nullptr);
    ps::ConnectionHandle handle;
    ASSERT_EQ(ps::OpenSession(first.Get(), "A", "B", &handle), 0);
    // The same handle sent over another connection.
    TestBinding second(nullptr);
    const auto stub = ps::EncodeHandleRequest(handle.Wire());
    EXPECT_EQ(StatusOf([&] {
                  rpc::CallOnBinding(second.Get(), ps::kInterface, ps::kGetPrintSettings, stub,
                                     ps::MaxSettingsAnswer(kTestMaxBlock));
              }),
              static_cast<RPC_STATUS>(ERROR_INVALID_HANDLE));
    // The server runs a connection's handles down when it ends.
    handle.Reset();
    first.Free();
    EXPECT_TRUE(server.WaitForClosedConnections(1, kGuard));
    EXPECT_TRUE(server.OpenHandles().empty());
}

} // namespace
