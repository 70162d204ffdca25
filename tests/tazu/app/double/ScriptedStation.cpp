// The station's program with a scripted main dialog in place of the real
// one, so that tests run the application object's start-up and shut-down
// in a process of their own, as the station runs.
//
// Environment:
//   STATION_REPORT  the file the dialog writes, once shown, with what the
//                   start-up loaded (key=value lines; written whole)
//   STATION_ENDED   the file the dialog's end writes
//   STATION_SCRIPT  exit (default): end as Exit does; change: change a value
//                   of every section, then Exit; wait: change them and wait
//                   for an end from outside; nested: the same with a modal
//                   dialog open over the main one
//   STATION_MTA=1   the GUI thread is first made multithreaded, so that OLE
//                   cannot be initialised
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <unistd.h>

#include "Almek/LUT.h"
#include "platform/com/apartment.h"
#include "platform/mfc/winapp.h"
#include "tazu/app/TazuEXE.h"
#include "tazu/foundation/Hot.h"
#include "tazu/foundation/Options.h"
#include "tazu/page/IndexLine.h"
#include "tazu/printserver/RIPSettings.h"
#include "tazu/shell/GeneralSettings.h"
#include "tazu/shell/Resources.h"
#include "tazu/shell/SplashWnd.h"

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Text(const CString& text)
{
    return text.ToQString().toStdString();
}

// Written under a temporary name and renamed, so a reader never sees half.
void WriteWhole(const std::string& path, const std::string& content)
{
    if (path.empty())
        return;
    const std::string temporary = path + ".part";
    std::ofstream(temporary) << content;
    std::rename(temporary.c_str(), path.c_str());
}

std::string Report(bool splashShown)
{
    std::ostringstream out;
    const COptions::Values options = GetOptions().Get();
    out << "options=" << options.UseMetricUnits << ' ' << options.ViewSizeWidth << ' ' << options.ViewSizeHeight
        << ' ' << options.BmpSizeHeader << '\n';
    const GeneralSettings& general = GetGeneralSettings();
    out << "general=" << Text(general.LastDirectory) << '|' << Text(general.RecentFolders[0]) << '|'
        << general.FilesSortBy << '\n';
    out << "hot=" << HotEnabled << ' ' << HotPeriod << ' ' << HotFolders.size();
    for (const CHotFolder& folder : HotFolders)
        out << ' ' << Text(folder.description) << '=' << Text(folder.path);
    out << '\n';
    out << "rip=" << RipDpi << '|' << Text(RipServerName) << '|' << Text(RipPath) << '\n';
    const CIndexLine& bitmaps = GetIndexLine(false);
    const CIndexLine& scripts = GetIndexLine(true);
    out << "index=" << bitmaps.height << ' ' << Text(bitmaps.text) << '|' << scripts.height << ' '
        << Text(scripts.text) << '\n';
    out << "luts=" << LUTStore::Get().GetGeneral().GetCount() << ' ' << LUTStore::Get().GetRIP().GetCount() << '\n';
    out << "splash=" << splashShown << '\n';
    out << "ole=" << com::IsThreadInitialized() << '\n';
    return out.str();
}

void ChangeEverySection()
{
    GetOptions().Set({true, 8.5f, 10.0f, true});
    GetGeneralSettings().LastDirectory = u"/srv/photos";
    GetGeneralSettings().RecentFolders[0] = u"/srv/photos/spring";
    CHotFolder folder;
    folder.description = u"Studio";
    folder.path = u"/srv/hot/studio";
    HotFolders.append(folder);
    HotPeriod = 17;
    HotEnabled = false;
    RipDpi = 300;
    RipServerName = u"printhost";
    RipPath = u"/srv/rip";
    GetIndexLine(false).text = u"@F";
    GetIndexLine(false).height = 20;
}

class CScriptedMainDlg : public QDialog {
public:
    CScriptedMainDlg() : m_script(Environment("STATION_SCRIPT")) { if (m_script.empty()) m_script = "exit"; }

    void done(int result) override
    {
        QDialog::done(result);
        if (!m_ended) {
            m_ended = true;
            WriteWhole(Environment("STATION_ENDED"), "ended\n");
        }
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        if (m_shown)
            return;
        m_shown = true;
        // As the station's main dialog does, the splash is handed over here.
        const bool splashShown = CSplashWnd::Current() != nullptr;
        CSplashWnd::ArmCloseTimer(std::chrono::milliseconds(0));
        QTimer::singleShot(0, this, [this, splashShown] { Run(splashShown); });
    }

private:
    void Run(bool splashShown)
    {
        CSplashWnd::WaitForClose();
        if (m_script != "exit")
            ChangeEverySection();
        if (m_script == "nested") {
            QDialog nested(this);
            nested.setObjectName(QStringLiteral("nested"));
            QTimer::singleShot(0, &nested, [splashShown] { WriteWhole(Environment("STATION_REPORT"), Report(splashShown)); });
            nested.exec();
            return;
        }
        WriteWhole(Environment("STATION_REPORT"), Report(splashShown));
        if (m_script == "exit" || m_script == "change")
            done(0);
    }

    std::string m_script;
    bool m_shown = false;
    bool m_ended = false;
};

} // namespace

int main(int argc, char** argv)
{
    AddShellStringResources();
    CTazuEXE app([] { return std::make_unique<CScriptedMainDlg>(); });
    if (Environment("STATION_MTA") == "1")
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    return AfxWinMain(argc, argv);
}
