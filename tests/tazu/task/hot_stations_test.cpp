// Three station processes, each under a computer name of its own, watch one
// hot folder while job and bitmap files arrive in it.
#include <QProcess>
#include <QProcessEnvironment>

#include "HotFixture.h"

namespace {

// One station process and what it said so far.
class StationProcess {
public:
    StationProcess(const std::string& name, const fs::path& folder) : m_name(name)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kComputerNameVariable, QString::fromStdString(name));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(HOT_STATION_PATH, {QString::fromStdString(folder.string())});
    }
    ~StationProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    const std::string& Name() const { return m_name; }
    bool Started() { return m_process.waitForStarted(); }

    // Reads what arrived, waiting up to ms for something.
    void Read(int ms)
    {
        m_process.waitForReadyRead(ms);
        while (m_process.canReadLine()) {
            const std::string line = m_process.readLine().trimmed().toStdString();
            if (line == "PASS")
                ++m_passes;
            else
                m_lines.push_back(line);
        }
    }

    // Closes its input, which stops it; its exit code.
    int Finish()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kGuardMs))
            return -1;
        Read(0);
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    int Passes() const { return m_passes; }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::string m_name;
    QProcess m_process;
    int m_passes = 0;
    std::vector<std::string> m_lines;
};

// One name's story across the stations.
struct Story {
    std::vector<std::string> found; // station names, in each station's order
    std::vector<std::string> back;
    std::vector<std::string> kept;
};

} // namespace

class HotStations : public HotTest {
protected:
    void SetUp() override
    {
        HotTest::SetUp();
        for (const char* name : {"STATION1", "STATION2", "STATION3"})
            stations_.push_back(std::make_unique<StationProcess>(name, hot_.path()));
        for (auto& station : stations_)
            ASSERT_TRUE(station->Started());
    }

    void ReadAll(int ms)
    {
        for (auto& station : stations_)
            station->Read(ms);
    }

    // Lets every station run at least passes more passes while the test
    // waits, reading what they say.
    void LetStationsPass(int passes)
    {
        std::vector<int> target;
        for (auto& station : stations_)
            target.push_back(station->Passes() + passes);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            ReadAll(2);
            bool done = true;
            for (size_t i = 0; i < stations_.size(); ++i)
                done = done && stations_[i]->Passes() >= target[i];
            if (done || std::chrono::steady_clock::now() > deadline)
                break;
        }
    }

    // The files arrive the way writers deliver them: most written under
    // another name and renamed into place, some written where they lie in
    // two parts while the stations scan.
    void Arrive(const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::vector<std::unique_ptr<std::ofstream>> slow;
        std::vector<std::string> rest;
        for (size_t i = 0; i < files.size(); ++i) {
            const auto& [fixture, name] = files[i];
            std::ifstream in(kJobFixtures / fixture, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            if (i % 4 == 3) {
                auto out = std::make_unique<std::ofstream>(hot_ / name, std::ios::binary);
                out->write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
                out->flush();
                slow.push_back(std::move(out));
                rest.push_back(bytes.substr(bytes.size() / 2));
            } else {
                std::ofstream(hot_ / ("arriving-" + name), std::ios::binary) << bytes;
                fs::rename(hot_ / ("arriving-" + name), hot_ / name);
            }
        }
        LetStationsPass(2);
        for (size_t i = 0; i < slow.size(); ++i) {
            *slow[i] << rest[i];
            slow[i]->close();
        }
    }

    std::vector<std::unique_ptr<StationProcess>> stations_;
};

TEST_F(HotStations, EveryJobIsClaimedByExactlyOneStationAndNoneIsLost)
{
    // 60 files: job files of both layouts and bitmaps, some of them given
    // back by the first station that claims them.
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 60; ++i) {
        const std::string number = std::to_string(100 + i).substr(1);
        const char* fixture = i % 3 == 0 ? "layout1.kpj" : i % 3 == 1 ? "layout2.kpj" : "red.png";
        const std::string kind = i % 3 == 2 ? "photo" : "job";
        files.emplace_back(fixture, "@" + kind + number + (i % 10 == 4 ? "-back" : "") + ".kpj");
    }
    for (size_t first = 0; first < files.size(); first += 10)
        Arrive({files.begin() + first, files.begin() + first + 10});

    // Until every file was printed by some station.
    std::map<std::string, Story> stories;
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    for (;;) {
        ReadAll(5);
        std::set<std::string> kept;
        for (auto& station : stations_)
            for (const std::string& line : station->Lines())
                if (line.starts_with("KEEP "))
                    kept.insert(line.substr(5));
        if (kept.size() == files.size() || std::chrono::steady_clock::now() > deadline)
            break;
    }
    for (auto& station : stations_)
        ASSERT_EQ(station->Finish(), 0) << station->Name();

    for (auto& station : stations_) {
        const std::string prefix = "~#" + station->Name() + "#";
        for (const std::string& line : station->Lines()) {
            std::istringstream words(line);
            std::string word, name, claimed;
            words >> word >> name >> claimed;
            if (word == "FOUND") {
                stories[name].found.push_back(station->Name());
                // Its own claim, and only its own, came out of its queue.
                EXPECT_EQ(claimed, prefix + name) << station->Name();
            } else if (word == "BACK") {
                stories[name].back.push_back(station->Name());
            } else if (word == "KEEP") {
                stories[name].kept.push_back(station->Name());
            } else {
                EXPECT_EQ(word, "DONE") << line;
            }
        }
    }

    std::set<std::string> expectedFiles;
    for (const auto& [fixture, name] : files) {
        const Story& story = stories[name];
        ASSERT_EQ(story.kept.size(), 1u) << name << " among " << testing::PrintToString(Files());
        expectedFiles.insert("~#" + story.kept[0] + "#" + name);
        EXPECT_EQ(story.found.size(), story.back.size() + 1) << name;
        if (name.find("back") != std::string::npos)
            EXPECT_GE(story.back.size(), 1u) << name << ": given back, found again and claimed once more";
        else
            EXPECT_TRUE(story.back.empty()) << name;
    }
    EXPECT_EQ(stories.size(), files.size());
    EXPECT_EQ(Files(), expectedFiles) << "every file under the claim of the station that printed it";
}
