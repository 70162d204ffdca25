/*
 * Runs the print-server program as a child process and checks it from outside: what it answers
 * over RPC, what it prints on standard output, and how it exits. The fixture starts the process
 * with a command line and reads its first output line, which names where it listens. After the
 * client calls it terminates the process and collects the lines printed after the first, one per
 * call it handled. The tests cover a settings block served on a socket in a pipe folder, a TCP
 * listener on a port the system chooses, and command lines it must refuse with a given exit code
 * and error text.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/print_server_peer.h"
#include "tools/settingswriter/SettingsEncoder.h"

namespace {

namespace ps = rpc::printserver;

// Owns one QProcess per test. Start must come before Stop, and Start consumes the first output
// line so that Stop returns only the per-call lines.
class PrintServerProgram : public RpcFixture {
protected:
    void TearDown() override
    {
        // Only a test that returned early, before Stop, leaves the process running. Waiting after
        // kill reaps the child before the base fixture tears down.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kGuardMs);
        }
        RpcFixture::TearDown();
    }

    // Starts the program and returns its first line, which says where it
    // listens.
    std::string Start(const QStringList& arguments)
    {
        process_.start(PRINTSERVER_PATH, arguments);
        if (!process_.waitForStarted(kGuardMs))
            return "(not started)";
        // The loop exists because data can arrive without a full line. Each wait is bounded by
        // kGuardMs. On a timeout it returns text that no expected line equals, with stderr
        // attached so the failing expectation shows why.
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(kGuardMs))
                return "(no line) " + process_.readAllStandardError().toStdString();
        return process_.readLine().trimmed().toStdString();
    }

    // Ends it as a service manager would; the lines it printed after the
    // first.
    std::vector<std::string> Stop()
    {
        // terminate asks the program to end (SIGTERM on Unix) rather than killing it, so its own
        // shutdown runs. The checks below require that shutdown to end in a normal exit with code
        // 0.
        process_.terminate();
        EXPECT_TRUE(process_.waitForFinished(kGuardMs));
        EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process_.exitCode(), 0);
        std::vector<std::string> lines;
        // The trailing newline of the last line would give an empty piece, and so would any blank
        // line. Dropping empty pieces keeps one entry per printed line.
        for (const QByteArray& line : process_.readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                lines.push_back(line.toStdString());
        return lines;
    }

    QProcess process_;
};

TEST_F(PrintServerProgram, ServesABlockFileOnThisComputersPipe)
{
    // Only the printer name is set. The encoded block is written to a file, which the program
    // serves through --block.
    settingswriter::SettingsContent content;
    content.printerName = u"Photo Roll 8";
    const std::vector<BYTE> block = settingswriter::EncodeSettingsBlock(content);
    const std::string file = (pipes_ / "block.bin").string();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(block.data()), block.size());

    const std::string folder = (pipes_ / "pipes").string();
    // --answer CloseSession=status:9 makes CloseSession return 9 instead of 0, which is checked
    // below. The expected line puts the socket at the folder plus "/kw_rastelo".
    EXPECT_EQ(Start({"--pipe-folder", QString::fromStdString(folder), "--block", QString::fromStdString(file),
                     "--answer", "CloseSession=status:9"}),
              "listening on " + folder + "/kw_rastelo");

    // Points the client at the same folder while in scope, so a binding with no host name finds
    // the program's socket.
    ScopedEnvironment pipeFolder("RASTELO_PIPE_DIR", folder);
    {
        TestBinding binding(nullptr);
        EXPECT_EQ(ps::Ping(binding.Get()), 0);
        ps::ConnectionHandle handle;
        ASSERT_EQ(ps::OpenSession(binding.Get(), "STATION7", "operator", &handle), 0);
        ps::SettingsBlock received;
        ASSERT_EQ(ps::GetPrintSettings(handle, &received, kTestMaxBlock), 0);
        EXPECT_EQ(received.data, block);
        EXPECT_EQ(ps::CloseSession(&handle), 9);
    }
    const std::vector<std::string> lines = Stop();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Ping connection=1");
    EXPECT_EQ(lines[1].rfind("OpenSession connection=1 computer=STATION7 user=operator handle={", 0), 0u) << lines[1];
    // Takes the handle text from the OpenSession line. The later lines must repeat it exactly, so
    // each call is logged against the session it belongs to.
    const std::string handle = lines[1].substr(lines[1].find("handle="));
    EXPECT_EQ(lines[2], "GetPrintSettings connection=1 " + handle);
    EXPECT_EQ(lines[3], "CloseSession connection=1 " + handle);
    // The socket goes with the program.
    EXPECT_FALSE(std::filesystem::exists(folder + "/kw_rastelo"));
}

TEST_F(PrintServerProgram, ListensOnTcp)
{
    const std::string line = Start({"--tcp", "0"});
    const std::string prefix = "listening on 127.0.0.1 port ";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    SetPipePort(std::stoul(line.substr(prefix.size())));
    {
        TestBinding binding(u"127.0.0.1");
        EXPECT_EQ(ps::Ping(binding.Get()), 0);
    }
    EXPECT_EQ(Stop(), std::vector<std::string>{"Ping connection=1"});
}

TEST_F(PrintServerProgram, RefusesWhatItCannotDo)
{
    // Each case holds a command line, the exit code it must produce and text that must appear on
    // stderr. Malformed options give 1 and the host-name address gives 2. 70000 is refused because
    // it exceeds the largest TCP port, 65535.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* said;
    } cases[] = {
        {{"--colour"}, 1, "unknown option --colour"},
        {{"--answer", "Pong=drop"}, 1, "expected PROCEDURE=VALUE: Pong=drop"},
        {{"--answer", "Ping=later"}, 1, "unknown answer: later"},
        {{"--tcp", "70000"}, 1, "not a port: 70000"},
        {{"--answer", "Ping=status:40000"}, 1, "not a status: 40000"},
        {{"--answer", "Ping=fault:-1"}, 1, "not a fault status: -1"},
        {{"--delay", "Ping=-5"}, 1, "not a delay: -5"},
        {{"--tcp", "host.example:1"}, 2, "not a numeric address: host.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        QProcess program;
        program.start(PRINTSERVER_PATH, c.arguments);
        // A bad command line must make the program exit on its own within the guard time instead
        // of starting to listen.
        ASSERT_TRUE(program.waitForFinished(kGuardMs));
        EXPECT_EQ(program.exitCode(), c.exitCode);
        EXPECT_NE(program.readAllStandardError().toStdString().find(c.said), std::string::npos);
    }
    // A pipe folder that others may enter is not used.
    std::filesystem::create_directory(pipes_ / "open");
    // perms::all grants read, write and execute to owner, group and others. The program must exit
    // with code 2 instead of creating its socket there.
    std::filesystem::permissions(pipes_ / "open", std::filesystem::perms::all);
    QProcess program;
    program.start(PRINTSERVER_PATH, {"--pipe-folder", QString::fromStdString((pipes_ / "open").string())});
    ASSERT_TRUE(program.waitForFinished(kGuardMs));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_NE(program.readAllStandardError().toStdString().find("is not private to this user"), std::string::npos);
}

} // namespace
