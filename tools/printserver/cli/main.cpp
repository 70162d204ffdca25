// rastelo-printserver: the print server's peer as a program, for scripts and
// tests that want it in a process of its own. See tools/printserver/README.md.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <pthread.h>

#include "platform/com/guid_text.h"
#include "platform/rpc/pipe_address.h"
#include "platform/rpc/print_server_ndr.h"
#include "platform/win32/unicode.h"
#include "tools/printserver/PrintServerPeer.h"

namespace {

// Printed after the reason whenever a Usage error is thrown.
constexpr const char* kUsage =
    "usage: rastelo-printserver [--block FILE] [--pipe-folder DIR] [--tcp [ADDRESS:]PORT]\n"
    "                           [--answer PROCEDURE=ANSWER]... [--delay PROCEDURE=MS]...\n"
    "                           [--refuse-binds]\n"
    "Answers the print server's procedures until SIGINT or SIGTERM, serving FILE (read at\n"
    "each call) as the settings block, and prints each call received on a line.\n"
    "  --pipe-folder  listen on DIR/kw_rastelo (default: the user's pipe folder)\n"
    "  --tcp          listen on TCP instead (ADDRESS defaults to 127.0.0.1; PORT 0 picks one)\n"
    "  PROCEDURE      Ping, OpenSession, CloseSession or GetPrintSettings\n"
    "  ANSWER         status:N, fault:N, drop or hold (hold never answers)\n";

// main prints this with the usage text and returns 1; any other exception returns 2.
struct Usage {
    std::string reason;
};

std::optional<peer::Procedure> ParseProcedure(std::string_view name)
{
    // Compares against ProcedureName for each opnum below kProcedureCount, so names must match
    // exactly, case included.
    for (WORD n = 0; n < rpc::printserver::kProcedureCount; ++n)
        if (name == peer::ProcedureName(static_cast<peer::Procedure>(n)))
            return static_cast<peer::Procedure>(n);
    return std::nullopt;
}

// A number from low to high: what the value stands for names it in the
// refusal, so that a status or a port that does not fit is never cut short.
long ParseNumber(const std::string& text, long low, long high, const char* what)
{
    char* end = nullptr;
    // Cleared so that ERANGE below can come only from this strtol.
    errno = 0;
    // Base 0 takes decimal, 0x hex and leading-0 octal: "0x10" gives 16 and "010" gives 8.
    const long value = std::strtol(text.c_str(), &end, 0);
    // strtol on "" leaves end at the terminator, so the empty check is what refuses it. Trailing
    // text, as in "12ms", is refused too.
    if (text.empty() || *end != '\0')
        throw Usage{"not a number: " + text};
    // Out-of-range values are refused rather than cut by the cast: a status of 40000 exceeds
    // SHRT_MAX.
    if (errno == ERANGE || value < low || value > high)
        throw Usage{std::string("not a ") + what + ": " + text};
    return value;
}

// "PROCEDURE=VALUE" into the procedure and the value.
std::pair<peer::Procedure, std::string> ParseAssignment(const std::string& text)
{
    const size_t equals = text.find('=');
    // With no '=', substr takes the whole text. A missing '=' and an unknown name give the same
    // refusal.
    const auto procedure = ParseProcedure(std::string_view(text).substr(0, equals));
    if (equals == std::string::npos || !procedure)
        throw Usage{"expected PROCEDURE=VALUE: " + text};
    // The value may be empty: "Ping=" gives "".
    return {*procedure, text.substr(equals + 1)};
}

void ParseAnswer(const std::string& text, peer::Answer& answer)
{
    // Updates the answer in place, so settings given for one procedure combine. "status:5" then
    // "hold" gives a held status answer, and a later status or fault replaces an earlier kind.
    if (text == "drop")
        answer.kind = peer::Answer::Kind::Drop;
    else if (text == "hold")
        answer.hold = true;
    else if (text.starts_with("status:")) {
        answer.kind = peer::Answer::Kind::Status;
        // Skips the seven characters of "status:".
        answer.status = static_cast<SHORT>(ParseNumber(text.substr(7), SHRT_MIN, SHRT_MAX, "status"));
    } else if (text.starts_with("fault:")) {
        answer.kind = peer::Answer::Kind::Fault;
        answer.fault = static_cast<DWORD>(ParseNumber(text.substr(6), 0, 0xFFFFFFFF, "fault status"));
    } else
        throw Usage{"unknown answer: " + text};
}

// The signals that end the program.
sigset_t EndSignals()
{
    // Used twice: blocked in main, then waited for in Run.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

void PrintCall(const peer::CallRecord& call)
{
    std::string line = peer::ProcedureName(call.procedure);
    line += " connection=" + std::to_string(call.connection);
    if (call.procedure == peer::Procedure::OpenSession)
        line += " computer=" + call.computer + " user=" + call.user;
    if (call.procedure != peer::Procedure::Ping)
        line += " handle=" + WideToUtf8(com::GuidToString(call.handle));
    std::printf("%s\n", line.c_str());
    // Flushed per line so that a script reading through a pipe sees each call as it arrives.
    std::fflush(stdout);
}

int Run(int argc, char** argv)
{
    peer::PrintServerPeer server;
    std::string pipeFolder = rpc::PipeFolder();
    std::optional<std::string> tcp;
    // Collected first and applied after parsing, so --answer and --delay for one procedure merge
    // into one Answer.
    std::map<peer::Procedure, peer::Answer> answers;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--refuse-binds") {
            // Every bind is refused with the temporary-congestion reason.
            server.RefuseBinds(rpc::kNakTemporaryCongestion);
            continue;
        }
        if (option != "--block" && option != "--pipe-folder" && option != "--tcp" && option != "--answer" &&
            option != "--delay")
            throw Usage{"unknown option " + option};
        // Each of these options takes the next argument as its value.
        if (i + 1 >= argc)
            throw Usage{option + " needs a value"};
        const std::string value = argv[++i];
        // Repeated --block options: the last one wins.
        if (option == "--block")
            server.SetSettingsFile(value);
        else if (option == "--pipe-folder")
            pipeFolder = value;
        else if (option == "--tcp")
            tcp = value;
        else if (option == "--answer") {
            const auto [procedure, text] = ParseAssignment(value);
            ParseAnswer(text, answers[procedure]);
        } else if (option == "--delay") {
            const auto [procedure, text] = ParseAssignment(value);
            answers[procedure].delay = std::chrono::milliseconds(ParseNumber(text, 0, INT_MAX, "delay"));
        }
    }
    for (auto& [procedure, answer] : answers)
        server.SetAnswer(procedure, answer);
    // Runs on the connection threads, printing one line per call.
    server.OnCall(PrintCall);

    if (tcp) {
        const size_t colon = tcp->rfind(':');
        const std::string address = colon == std::string::npos ? "127.0.0.1" : tcp->substr(0, colon);
        const std::string portText = colon == std::string::npos ? *tcp : tcp->substr(colon + 1);
        const long port = ParseNumber(portText, 0, 0xFFFF, "port");
        const std::uint16_t chosen = server.ListenTcp(address, static_cast<std::uint16_t>(port));
        // The port actually bound is printed, which differs from 0 when one was picked.
        std::printf("listening on %s port %u\n", address.c_str(), static_cast<unsigned>(chosen));
    } else {
        std::string name;
        // The endpoint's pipe name, placed in the pipe folder.
        rpc::PipeNameOfEndpoint(rpc::printserver::kEndpoint, name);
        const std::string path = pipeFolder + "/" + name;
        server.ListenLocal(path);
        std::printf("listening on %s\n", path.c_str());
    }
    std::fflush(stdout);

    const sigset_t signals = EndSignals();
    int received = 0;
    // Blocks until SIGINT or SIGTERM; which one arrived is not used.
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Blocked before any thread starts, so that only sigwait takes them.
    const sigset_t signals = EndSignals();
    // Threads started later inherit this mask, so the signals stay pending for sigwait instead of
    // ending the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        return Run(argc, argv);
    } catch (const Usage& usage) {
        std::fprintf(stderr, "rastelo-printserver: %s\n%s", usage.reason.c_str(), kUsage);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rastelo-printserver: %s\n", e.what());
        return 2;
    }
}
