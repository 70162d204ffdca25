// A station for the tests of several stations on one hot folder: it runs
// hot-folder passes back to back over the folder named on its command line,
// under the computer name its environment gives, and says on its standard
// output what it does:
//   PASS                      a pass ended
//   FOUND <name> <claimed>    a batch came out of the found queue
//   BACK <name>               the batch was let go unprinted (its file given back)
//   KEEP <name>               the batch was printed (its file stays claimed)
//   DONE                      the station stopped
// A file whose name holds "back" is given back the first time this station
// claims it, as after a stopped batch; every other batch is printed. The
// station stops when its standard input closes.
#include <cstdio>
#include <set>
#include <string>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <unistd.h>

#include "Almek/FileHelpers.h"
#include "platform/com/apartment.h"
#include "tazu/foundation/ImageSource.h"
#include "tazu/task/HotTask.h"

namespace {

void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

class Station {
public:
    Station(const CString& path) : m_task(nullptr, CPacks())
    {
        m_folder.path = path;
        m_folder.description = u"Hot";
        // A printed file keeps its claimed name, so the test can see which
        // station took it.
        m_folder.afterPrinting = AfterPrinting::None;
        QObject::connect(&m_task, &CHotTask::found, &m_task, [this] { OnFound(); });
        QObject::connect(&m_task, &CHotTask::finished, &m_task, [this] {
            Say("PASS");
            if (!m_stopping)
                QTimer::singleShot(1, &m_task, [this] { StartPass(); });
        });
    }

    void StartPass()
    {
        if (m_stopping)
            return;
        // finished() can arrive a moment before the pass has let go of the
        // task; the next pass starts once it has.
        if (m_task.IsRunning()) {
            QTimer::singleShot(1, &m_task, [this] { StartPass(); });
            return;
        }
        if (m_task.Start({m_folder}, m_reset))
            m_reset = false;
    }

    void Stop()
    {
        m_stopping = true;
        m_task.Stop();
        Say("DONE");
    }

private:
    void OnFound()
    {
        CHotTask::BATCH batch = m_task.GetFoundBatch();
        if (!batch.batch)
            return;
        const std::string name = GetPathFileName(batch.source->GetFoundPath()).ToUtf8();
        Say("FOUND " + name + " " + GetPathFileName(batch.source->GetCurrentPath()).ToUtf8());
        if (name.find("back") != std::string::npos && m_givenBack.insert(name).second) {
            batch = {};
            // As the owner does after a stopped batch.
            m_reset = true;
            Say("BACK " + name);
        } else {
            batch.source->SetProcessed();
            batch = {};
            Say("KEEP " + name);
        }
    }

    CHotFolder m_folder;
    CHotTask m_task;
    bool m_reset = false;
    bool m_stopping = false;
    std::set<std::string> m_givenBack;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: hot_station FOLDER\n", stderr);
        return 2;
    }
    CoInitialize(nullptr);
    int result = 0;
    {
        Station station{CString(argv[1])};
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                input.setEnabled(false);
                station.Stop();
                app.quit();
            }
        });
        QTimer::singleShot(0, &app, [&] { station.StartPass(); });
        result = app.exec();
    }
    CoUninitialize();
    return result;
}
