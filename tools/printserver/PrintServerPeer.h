// A stand-in for the print server: answers the four procedures of its
// interface on a pipe of this computer or on TCP, serves a settings block,
// keeps the connections it opened, records every call, and can be told to
// answer otherwise: a status, a fault, other bytes, a delay, a hold until
// released, a dropped connection or a refused bind.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/guid.h"
#include "platform/rpc/server.h"

namespace peer {

enum class Procedure : WORD { Ping = 0, OpenSession = 1, CloseSession = 2, GetPrintSettings = 3 };

const char* ProcedureName(Procedure procedure);

// How the peer answers a procedure.
struct Answer {
    enum class Kind {
        Normal, // does the procedure's work
        Status, // returns status and does nothing
        Fault,  // answers with a fault of status fault
        Raw,    // answers with the stub data raw
        Drop,   // closes the connection without an answer
    };
    Kind kind = Kind::Normal;
    SHORT status = 0;
    DWORD fault = 0;
    std::vector<BYTE> raw;
    // Waits this long before answering.
    std::chrono::milliseconds delay{0};
    // Waits until Release() or Stop() before answering.
    bool hold = false;

    static Answer WithStatus(SHORT status) { return {Kind::Status, status, 0, {}, {}, false}; }
    static Answer WithFault(DWORD fault) { return {Kind::Fault, 0, fault, {}, {}, false}; }
    static Answer WithRaw(std::vector<BYTE> raw) { return {Kind::Raw, 0, 0, std::move(raw), {}, false}; }
    static Answer Dropped() { return {Kind::Drop, 0, 0, {}, {}, false}; }
    // Does the work once released.
    static Answer Held() { return {Kind::Normal, 0, 0, {}, {}, true}; }
};

struct CallRecord {
    Procedure procedure = Procedure::Ping;
    std::uint64_t connection = 0;
    // OpenSession: the names received.
    std::string computer;
    std::string user;
    // OpenSession: the handle it gives when it does its work; CloseSession
    // and GetPrintSettings: the handle received.
    GUID handle{};
};

class PrintServerPeer : private rpc::ServerHandler {
public:
    PrintServerPeer();
    ~PrintServerPeer() override;
    PrintServerPeer(const PrintServerPeer&) = delete;
    PrintServerPeer& operator=(const PrintServerPeer&) = delete;

    // What GetPrintSettings serves: these bytes, or the file read at each
    // call (status 2 when it cannot be read).
    void SetSettingsBlock(std::vector<BYTE> block);
    void SetSettingsFile(std::string path);

    void SetAnswer(Procedure procedure, Answer answer);
    // A bind_nak reason for every bind from now on; nothing to take binds.
    void RefuseBinds(std::optional<WORD> reason);

    void ListenLocal(const std::string& socketPath);
    std::uint16_t ListenTcp(const std::string& address, std::uint16_t port);
    // Lets held answers go, closes every connection and stops listening.
    void Stop();
    // Lets the answers held now go.
    void Release();

    std::vector<CallRecord> Calls() const;
    // Waits until at least count calls have arrived; false when the time
    // ran out first.
    bool WaitForCalls(size_t count, std::chrono::milliseconds timeout) const;
    // The handles open now.
    std::vector<GUID> OpenHandles() const;
    // The number of connections that ended (closed by either side).
    size_t ClosedConnections() const;
    bool WaitForClosedConnections(size_t count, std::chrono::milliseconds timeout) const;

    // Called with each call as it arrives, on the connection's thread.
    void OnCall(std::function<void(const CallRecord&)> observer);

private:
    struct Session {
        std::uint64_t connection = 0;
    };

    std::optional<WORD> RefuseBind() override;
    rpc::ServerReply Dispatch(const rpc::ServerCall& call) override;
    void ConnectionClosed(std::uint64_t connection) override;

    // Reads what the call sent into the record.
    void ReadCall(const rpc::ServerCall& call, CallRecord& record) const;
    rpc::ServerReply Work(const CallRecord& record);
    rpc::ServerReply Refused(const CallRecord& record, SHORT status) const;
    void Wait(const Answer& answer);
    std::optional<std::vector<BYTE>> SettingsBytes() const;
    void Record(const CallRecord& record);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<WORD, Answer> answers_;
    std::optional<WORD> bindRefusal_;
    std::vector<BYTE> block_;
    std::string blockFile_;
    std::map<GUID, Session, GuidLess> sessions_;
    std::vector<CallRecord> calls_;
    size_t closedConnections_ = 0;
    std::uint64_t releases_ = 0;
    bool stopping_ = false;
    std::function<void(const CallRecord&)> observer_;
    std::unique_ptr<rpc::Server> server_;
};

} // namespace peer
