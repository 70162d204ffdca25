// The station's side of the print-server connection against the peer: the
// shared binding and its count, the test's own binding, and the texts each
// failure reaches the operator with.
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <string>

#include "support/print_server_peer.h"
#include "tazu/output/PrintSettings.h"
#include "tazu/printserver/PrintServerBinding.h"
#include "tazu/printserver/PrintServerClient.h"
#include "tools/settingswriter/SettingsEncoder.h"

namespace {

using peer::Answer;
using peer::Procedure;

// Runs the call and returns the what() text of any std::exception it throws, or an empty string
// when the call returns, so an expected "" means the call succeeded; exceptions of other types are
// not caught here.
std::string TextOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// The two operator texts these tests expect for a server that cannot be reached and for a failure
// on a connection already open; they are compared whole, so any change of wording must be matched
// here.
constexpr const char* kNotRunning = "Either Dunmerrow is not running or the Dunmerrow computer name is incorrect.";
constexpr const char* kLost = "Either Dunmerrow has stopped running or connection has been lost.";

class PrintServerClient : public RpcFixture {
protected:
    // Releases until the use count is zero, so a test that stops between an acquire and its
    // release does not leave the global binding counted into the next test; this happens before
    // the base fixture's own teardown.
    void TearDown() override
    {
        while (RipBindingUses > 0)
            ReleaseRpcBinding();
        RpcFixture::TearDown();
    }
};

// One acquire makes the binding and counts one use, a later acquire neither rebinds nor counts
// again, and one release frees it and clears the handle.
TEST_F(PrintServerClient, TheSharedBindingIsMadeByTheFirstUseAndFreedByTheLast)
{
    StartLocalPeer();
    AcquireRpcBinding(nullptr);
    ASSERT_NE(RipBinding, nullptr);
    EXPECT_EQ(RipBindingUses, 1);
    // Kept to show that the second acquire hands back the same handle.
    const RPC_BINDING_HANDLE first = RipBinding;
    // The different computer name is not used while a binding exists, and the count stays 1, so
    // the single release below frees it.
    AcquireRpcBinding(u"ELSEWHERE");
    EXPECT_EQ(RipBinding, first);
    EXPECT_EQ(RipBindingUses, 1);
    ReleaseRpcBinding();
    EXPECT_EQ(RipBinding, nullptr);
    EXPECT_EQ(RipBindingUses, 0);
    // A release without a use counts nothing.
    ReleaseRpcBinding();
    EXPECT_EQ(RipBindingUses, 0);
    // An empty name still gives a binding; TearDown releases it.
    AcquireRpcBinding(u"");
    EXPECT_NE(RipBinding, nullptr);
    EXPECT_EQ(RipBindingUses, 1);
}

TEST_F(PrintServerClient, AConnectionFromOpenToCloseServesTheWrittenBlock)
{
    peer::PrintServerPeer& server = StartLocalPeer();
    settingswriter::SettingsContent content;
    content.outputKind = settingswriter::kOutputImageFiles;
    content.targetPrinterName = u"Proof Station";
    content.resolution = 400;
    content.lutName = u"Warm";
    // The block is written by the settings encoder and served by the peer, so the checks below
    // cover the round trip from encoder through the fetch to PrintSettings::Read.
    server.SetSettingsBlock(settingswriter::EncodeSettingsBlock(content));

    AcquireRpcBinding(nullptr);
    ConnectionHandle handle = OpenPrintServerSession("STATION7", "operator");
    ASSERT_TRUE(handle);
    const SettingsBlock block = FetchPrintSettings(handle);
    CColorManagement::Settings colour;
    OutputSettings output;
    PrintSettings(block.data.data(), static_cast<DWORD>(block.data.size())).Read(colour, output);
    EXPECT_EQ(output.outputType, OutputSettings::ImageFiles);
    EXPECT_EQ(output.targetPrinterName, CString(u"Proof Station"));
    EXPECT_EQ(output.resolution, 400);
    EXPECT_EQ(output.lutName, CString(u"Warm"));
    ClosePrintServerSession(handle);
    // Closing leaves the handle testing false.
    EXPECT_FALSE(handle);
    ReleaseRpcBinding();
    // kGuard bounds the wait so the test cannot hang when the peer never sees the connection
    // close.
    EXPECT_TRUE(server.WaitForClosedConnections(1, kGuard));
    const auto calls = server.Calls();
    // One call each for the open, fetch and close above; the first carries the computer and user
    // names passed to OpenPrintServerSession.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].computer, "STATION7");
    EXPECT_EQ(calls[0].user, "operator");
}

TEST_F(PrintServerClient, FailuresReachTheOperatorAsTexts)
{
    // Each case prepares the peer (or starts none), runs one client call and gives the exact text
    // expected from its exception.
    const struct {
        const char* name;
        std::function<void(PrintServerClient&)> arrange;
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {"ping, no server", [](PrintServerClient&) {},
         [] {
             // No peer is started in this case, so the ping cannot reach a server.
             CRpcBinding binding(nullptr);
             PingPrintServer(binding.Get());
         },
         kNotRunning},
        {"ping answered with status 3",
         [](PrintServerClient& t) { t.StartLocalPeer().SetAnswer(Procedure::Ping, Answer::WithStatus(3)); },
         [] {
             CRpcBinding binding(nullptr);
             PingPrintServer(binding.Get());
         },
         "Error (3)."},
        {"ping of a computer name that cannot be one", [](PrintServerClient&) {},
         [] {
             // A name with a space gets its own text, different from the one for a server that is
             // not running.
             CRpcBinding binding(u"two words");
             PingPrintServer(binding.Get());
         },
         "The Dunmerrow computer name is possibly incorrect."},
        {"open, no server", [](PrintServerClient&) {}, [] { OpenPrintServerSession("A", "B"); }, kNotRunning},
        {"open, binds refused",
         [](PrintServerClient& t) { t.StartLocalPeer().RefuseBinds(rpc::kNakLocalLimitExceeded); },
         [] { OpenPrintServerSession("A", "B"); },
         "RPC Error (1723): The RPC server is too busy to complete this operation."},
        {"open refused by the server",
         [](PrintServerClient& t) { t.StartLocalPeer().SetAnswer(Procedure::OpenSession, Answer::WithStatus(4)); },
         [] { OpenPrintServerSession("A", "B"); }, "Error (4)."},
        {"fetch without a connection", [](PrintServerClient& t) { t.StartLocalPeer(); },
         [] { FetchPrintSettings(ConnectionHandle()); }, kLost},
        {"fetch, block file missing",
         [](PrintServerClient& t) { t.StartLocalPeer().SetSettingsFile((t.pipes_ / "missing.bin").string()); },
         [] { FetchPrintSettings(OpenPrintServerSession("A", "B")); }, "Error (2)."},
        {"fetch, a block larger than the station takes",
         [](PrintServerClient& t) {
             // One byte past kMaxSettingsBlockBytes is reported as a lost connection, not with a
             // text of its own.
             t.StartLocalPeer().SetSettingsBlock(std::vector<BYTE>(kMaxSettingsBlockBytes + 1, 0));
         },
         [] { FetchPrintSettings(OpenPrintServerSession("A", "B")); }, kLost},
        {"fetch, connection dropped",
         [](PrintServerClient& t) { t.StartLocalPeer().SetAnswer(Procedure::GetPrintSettings, Answer::Dropped()); },
         [] { FetchPrintSettings(OpenPrintServerSession("A", "B")); }, kLost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        // Acquire and release are paired inside each case, so the use count is zero again before
        // the next case.
        AcquireRpcBinding(nullptr);
        EXPECT_EQ(TextOf(c.call), c.text);
        ReleaseRpcBinding();
        // The peer is stopped and dropped per case, not only at teardown, because the following
        // case may need no server at all.
        if (peer_) {
            peer_->Stop();
            peer_.reset();
        }
    }
}

// After the peer stops, calls on the open handle report a lost connection, opening again reports a
// server not running, and a newly started peer is reached through a fresh binding.
TEST_F(PrintServerClient, AStoppedServerIsReportedAndARestartedOneReachedAgain)
{
    StartLocalPeer();
    AcquireRpcBinding(nullptr);
    ConnectionHandle handle = OpenPrintServerSession("A", "B");
    EXPECT_NO_THROW(FetchPrintSettings(handle));
    peer_->Stop();
    EXPECT_EQ(TextOf([&] { FetchPrintSettings(handle); }), kLost);
    // Disconnect and connect again, as the main dialog does.
    EXPECT_EQ(TextOf([&] { ClosePrintServerSession(handle); }), kLost);
    // Cleared by hand, since the close above threw.
    handle = ConnectionHandle();
    ReleaseRpcBinding();
    // Both steps run inside TextOf, so whichever of them throws is caught; the release after it
    // balances the acquire.
    EXPECT_EQ(TextOf([&] {
                  AcquireRpcBinding(nullptr);
                  handle = OpenPrintServerSession("A", "B");
              }),
              kNotRunning);
    ReleaseRpcBinding();

    StartLocalPeer();
    AcquireRpcBinding(nullptr);
    handle = OpenPrintServerSession("A", "B");
    EXPECT_NO_THROW(FetchPrintSettings(handle));
}

// A connection test on its own CRpcBinding leaves RipBinding, its count and the session opened on
// it untouched.
TEST_F(PrintServerClient, TheConnectionTestLeavesTheSharedBindingAlone)
{
    StartLocalPeer();
    AcquireRpcBinding(nullptr);
    const RPC_BINDING_HANDLE shared = RipBinding;
    ConnectionHandle handle = OpenPrintServerSession("A", "B");

    // A test of a computer that does not answer (it refuses at once), then
    // of one that does.
    SetPipePort(ClosedPort());
    EXPECT_EQ(TextOf([] {
                  CRpcBinding binding(u"127.0.0.1");
                  PingPrintServer(binding.Get());
              }),
              kNotRunning);
    EXPECT_EQ(TextOf([] {
                  CRpcBinding binding(nullptr);
                  PingPrintServer(binding.Get());
              }),
              "");
    // The main dialog's binding is where it was, counted once, and still
    // carries its connection.
    EXPECT_EQ(RipBinding, shared);
    // Still 1 after two bindings were made and destroyed by the tests above.
    EXPECT_EQ(RipBindingUses, 1);
    EXPECT_NO_THROW(FetchPrintSettings(handle));
    // A second session opens on the shared binding beside the first.
    ConnectionHandle second = OpenPrintServerSession("A", "B");
    EXPECT_TRUE(second);
}

} // namespace
