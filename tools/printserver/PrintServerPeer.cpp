/*
 * Implements the print server peer: the rpc::Server calls Dispatch on each connection's thread,
 * and Dispatch range-checks the opnum, copies the configured Answer and decodes the stub into a
 * CallRecord. It then records the call, waits out any delay or hold, and answers as the Answer's
 * kind says. Normal answers go to Work, which keeps the sessions_ map of handles and the
 * connection that opened each one, and serves the settings block from memory or from a file. One
 * mutex guards all shared state. One condition variable, changed_, wakes the waiters for calls,
 * closed connections, releases and stopping. ConnectionClosed drops the handles of a closed
 * connection, and Stop sets stopping_ before stopping the server so that held calls can return.
 */
#include "tools/printserver/PrintServerPeer.h"

#include <iterator>

#include "platform/rpc/print_server_ndr.h"
#include "platform/win32/regular_file.h"

namespace peer {
namespace {

namespace ps = rpc::printserver;

// GetPrintSettings' status when the block file cannot be read.
constexpr SHORT kNoBlockStatus = 2;
// A settings block file larger than this is not served.
constexpr size_t kMaxBlockFile = size_t{64} << 20;

// CloseSession and GetPrintSettings must name a handle that OpenSession gave; Ping and OpenSession
// need none.
bool IsSessionProcedure(Procedure procedure)
{
    return procedure == Procedure::CloseSession || procedure == Procedure::GetPrintSettings;
}

} // namespace

const char* ProcedureName(Procedure procedure)
{
    switch (procedure) {
    case Procedure::Ping: return "Ping";
    case Procedure::OpenSession: return "OpenSession";
    case Procedure::CloseSession: return "CloseSession";
    case Procedure::GetPrintSettings: return "GetPrintSettings";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}

// The cast hands the server the private ServerHandler base. server_ is declared last, so the state
// that its calls touch is built before it.
PrintServerPeer::PrintServerPeer()
    : server_(std::make_unique<rpc::Server>(ps::kInterface, static_cast<rpc::ServerHandler&>(*this)))
{
}

PrintServerPeer::~PrintServerPeer()
{
    // Stopping here lets held answers go and shuts the server while the members its threads use
    // are still alive.
    Stop();
}

void PrintServerPeer::SetSettingsBlock(std::vector<BYTE> block)
{
    std::lock_guard lock(mutex_);
    block_ = std::move(block);
    // Clearing the path matters because SettingsBytes reads a file whenever blockFile_ is
    // non-empty.
    blockFile_.clear();
}

void PrintServerPeer::SetSettingsFile(std::string path)
{
    std::lock_guard lock(mutex_);
    // block_ is kept, so setting an empty path later falls back to it.
    blockFile_ = std::move(path);
}

void PrintServerPeer::SetAnswer(Procedure procedure, Answer answer)
{
    std::lock_guard lock(mutex_);
    // Keyed by opnum, the key Dispatch looks up. A later answer for the same procedure replaces
    // the earlier one.
    answers_[static_cast<WORD>(procedure)] = std::move(answer);
}

void PrintServerPeer::RefuseBinds(std::optional<WORD> reason)
{
    std::lock_guard lock(mutex_);
    // Read by RefuseBind at each bind; nullopt lets binds through.
    bindRefusal_ = reason;
}

void PrintServerPeer::ListenLocal(const std::string& socketPath)
{
    server_->ListenLocal(socketPath);
}

std::uint16_t PrintServerPeer::ListenTcp(const std::string& address, std::uint16_t port)
{
    return server_->ListenTcp(address, port);
}

void PrintServerPeer::Stop()
{
    {
        std::lock_guard lock(mutex_);
        // Set and notified under the lock so that a Wait checking its predicate cannot miss it.
        // server_->Stop runs after the lock is dropped, since the server's threads take mutex_ in
        // Dispatch and ConnectionClosed.
        stopping_ = true;
        changed_.notify_all();
    }
    server_->Stop();
}

void PrintServerPeer::Release()
{
    std::lock_guard lock(mutex_);
    // A counter, not a flag. Wait snapshots it, so only a Release after the hold began lets the
    // call go. For example, Wait sees 3, Release makes it 4, and the held call proceeds; calls
    // held after that wait for the next Release.
    ++releases_;
    changed_.notify_all();
}

std::vector<CallRecord> PrintServerPeer::Calls() const
{
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can read it while calls keep arriving.
    return calls_;
}

bool PrintServerPeer::WaitForCalls(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // Record notifies after each push. With a count already reached (0, say), this returns true at
    // once.
    return changed_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
}

std::vector<GUID> PrintServerPeer::OpenHandles() const
{
    std::lock_guard lock(mutex_);
    std::vector<GUID> handles;
    // Listed in GuidLess order of the keys.
    for (const auto& [handle, session] : sessions_)
        handles.push_back(handle);
    return handles;
}

size_t PrintServerPeer::ClosedConnections() const
{
    std::lock_guard lock(mutex_);
    return closedConnections_;
}

bool PrintServerPeer::WaitForClosedConnections(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // Woken by ConnectionClosed's notify.
    return changed_.wait_for(lock, timeout, [&] { return closedConnections_ >= count; });
}

void PrintServerPeer::OnCall(std::function<void(const CallRecord&)> observer)
{
    std::lock_guard lock(mutex_);
    // Record copies this under the lock and calls the copy after unlocking.
    observer_ = std::move(observer);
}

std::optional<WORD> PrintServerPeer::RefuseBind()
{
    std::lock_guard lock(mutex_);
    return bindRefusal_;
}

rpc::ServerReply PrintServerPeer::Dispatch(const rpc::ServerCall& call)
{
    // Opnums past the interface fault before being recorded, so they never appear in Calls, and
    // the cast to Procedure below stays within the enum.
    if (call.opnum >= ps::kProcedureCount)
        return rpc::ServerReply::Fault(rpc::kNcaOpRangeError);
    // Copied under the lock so that a SetAnswer made during this call does not affect it. With
    // none set, the default is Normal with no delay.
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        if (auto it = answers_.find(call.opnum); it != answers_.end())
            answer = it->second;
    }
    CallRecord record;
    record.procedure = static_cast<Procedure>(call.opnum);
    record.connection = call.connection;
    // A stub that cannot be decoded faults with the exception's code and is not recorded.
    try {
        ReadCall(call, record);
    } catch (const rpc::RpcException& e) {
        return rpc::ServerReply::Fault(static_cast<DWORD>(e.Code()));
    }
    // Recorded before waiting, so a test can see a held call arrive through WaitForCalls and then
    // Release it.
    Record(record);
    // The delay and the hold apply to every kind, Drop and Fault included.
    Wait(answer);
    switch (answer.kind) {
    case Answer::Kind::Normal: return Work(record);
    case Answer::Kind::Status: return Refused(record, answer.status);
    case Answer::Kind::Fault: return rpc::ServerReply::Fault(answer.fault);
    case Answer::Kind::Raw: return rpc::ServerReply::Response(answer.raw);
    case Answer::Kind::Drop: break;
    }
    // Asks the server to close the connection without answering.
    return rpc::ServerReply::Drop();
}

void PrintServerPeer::ReadCall(const rpc::ServerCall& call, CallRecord& record) const
{
    switch (record.procedure) {
    case Procedure::Ping: break;
    case Procedure::OpenSession: {
        ps::OpenSessionRequest request = ps::DecodeOpenSessionRequest(call.stub, call.bigEndian);
        record.computer = std::move(request.computer);
        record.user = std::move(request.user);
        // A handle is made for every OpenSession, even one answered with a status. It enters
        // sessions_ only when Work runs.
        CoCreateGuid(&record.handle);
        break;
    }
    case Procedure::CloseSession:
    case Procedure::GetPrintSettings: record.handle = ps::DecodeHandleRequest(call.stub, call.bigEndian).uuid; break;
    }
}

rpc::ServerReply PrintServerPeer::Work(const CallRecord& record)
{
    // A unique_lock, because the GetPrintSettings path unlocks before reading the block.
    std::unique_lock lock(mutex_);
    if (IsSessionProcedure(record.procedure)) {
        // A handle is known only on the connection that opened it.
        const auto it = sessions_.find(record.handle);
        // An unknown handle, or one from another connection, faults with a context mismatch, so
        // closing a handle twice faults the second time.
        if (it == sessions_.end() || it->second.connection != record.connection)
            return rpc::ServerReply::Fault(rpc::kNcaContextMismatch);
    }
    switch (record.procedure) {
    case Procedure::Ping: return rpc::ServerReply::Response(ps::EncodeStatusAnswer(0));
    case Procedure::OpenSession:
        sessions_[record.handle] = Session{record.connection};
        return rpc::ServerReply::Response(ps::EncodeSessionAnswer({{0, record.handle}, 0}));
    case Procedure::CloseSession:
        sessions_.erase(record.handle);
        // Answers a zeroed handle with status 0.
        return rpc::ServerReply::Response(ps::EncodeSessionAnswer({}));
    case Procedure::GetPrintSettings: break;
    }
    // Unlocked first, because SettingsBytes takes mutex_ itself and may read up to 64 MiB from a
    // file.
    lock.unlock();
    std::optional<std::vector<BYTE>> block = SettingsBytes();
    // An unreadable file gets the same reply as a Status answer of 2.
    if (!block)
        return Refused(record, kNoBlockStatus);
    ps::SettingsAnswer answer;
    // The size cannot exceed kMaxBlockFile for a file, so it fits a DWORD in that case.
    answer.size = static_cast<DWORD>(block->size());
    answer.bytes = std::move(block);
    return rpc::ServerReply::Response(ps::EncodeSettingsAnswer(answer));
}

rpc::ServerReply PrintServerPeer::Refused(const CallRecord& record, SHORT status) const
{
    // Does no work and leaves sessions_ unchanged. OpenSession gets an empty handle, and
    // CloseSession echoes the handle it was sent.
    switch (record.procedure) {
    case Procedure::Ping: return rpc::ServerReply::Response(ps::EncodeStatusAnswer(status));
    case Procedure::OpenSession: return rpc::ServerReply::Response(ps::EncodeSessionAnswer({{}, status}));
    case Procedure::CloseSession:
        return rpc::ServerReply::Response(ps::EncodeSessionAnswer({{0, record.handle}, status}));
    case Procedure::GetPrintSettings: break;
    }
    ps::SettingsAnswer answer;
    answer.status = status;
    return rpc::ServerReply::Response(ps::EncodeSettingsAnswer(answer));
}

void PrintServerPeer::Wait(const Answer& answer)
{
    std::unique_lock lock(mutex_);
    // Snapshot taken before waiting, so a Release made before this call does not count.
    const std::uint64_t releases = releases_;
    if (answer.delay.count() > 0)
        changed_.wait_for(lock, answer.delay, [&] { return stopping_; });
    if (answer.hold)
        changed_.wait(lock, [&] { return stopping_ || releases_ != releases; });
}

std::optional<std::vector<BYTE>> PrintServerPeer::SettingsBytes() const
{
    std::string file;
    {
        std::lock_guard lock(mutex_);
        // With no file set, the in-memory block is served, even when it is empty.
        if (blockFile_.empty())
            return block_;
        // The path is copied so that the file is read outside the lock.
        file = blockFile_;
    }
    // A regular file only: a pipe named as the block file would hold the
    // peer's answer for ever, a device never end it.
    std::vector<BYTE> bytes;
    // Any failure gives nullopt, which Work answers with status 2.
    if (!win32::ReadRegularFile(file, kMaxBlockFile, bytes))
        return std::nullopt;
    return bytes;
}

void PrintServerPeer::Record(const CallRecord& record)
{
    std::function<void(const CallRecord&)> observer;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(record);
        // The observer runs after unlocking, so it can call Calls or other locking members without
        // deadlocking.
        observer = observer_;
        changed_.notify_all();
    }
    if (observer)
        observer(record);
}

void PrintServerPeer::ConnectionClosed(std::uint64_t connection)
{
    std::lock_guard lock(mutex_);
    // The connection's handles run down with it.
    std::erase_if(sessions_, [&](const auto& entry) { return entry.second.connection == connection; });
    ++closedConnections_;
    changed_.notify_all();
}

} // namespace peer
