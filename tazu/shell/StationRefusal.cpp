/*
 * Reports that this station will not run, always on the error output and, when HasDisplay finds
 * one, in an error box. HasDisplay asks the running Qt GUI application for its platform, otherwise
 * the platform environment variable, otherwise the X11 and Wayland display variables.
 */
#include "tazu/shell/StationRefusal.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include "platform/mfc/message_box.h"

namespace {

bool IsHeadless(const QString& platform)
{
    return platform.startsWith(QLatin1String("offscreen")) || platform.startsWith(QLatin1String("minimal"));
}

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool HasDisplay()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return !IsHeadless(QGuiApplication::platformName());
    if (IsSet("QT_QPA_PLATFORM"))
        return !IsHeadless(QString::fromLocal8Bit(std::getenv("QT_QPA_PLATFORM")));
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

void TellStationRefused(const CString& text)
{
    std::fprintf(stderr, "rastelo: %s\n", text.ToUtf8().c_str());
    std::fflush(stderr);
    if (!HasDisplay())
        return;
    std::optional<QApplication> own;
    if (!QCoreApplication::instance()) {
        // Static, since a QApplication needs its argc and argv to stay valid while it lives; the
        // optional destroys that application when the function returns.
        static int argc = 1;
        static char name[] = "rastelo";
        static char* argv[] = {name, nullptr};
        own.emplace(argc, argv);
    }
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}
