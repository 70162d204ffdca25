/*
 * Keeps a process-wide table of control class descriptions by name, guarded by a mutex, and builds
 * placeholder widgets from it. The three register functions each add a fixed description.
 * CreateControl looks the name up and copies the description into the new widget, so a class must
 * be registered before a control of it is created. Registering a name already taken fails and
 * never replaces the entry.
 */
#include "tazu/shell/ControlClasses.h"

#include <map>
#include <mutex>

#include <QEvent>

#include "Almek/MyException.h"
#include "platform/win32/error_codes.h"

namespace {

struct ClassTable {
    std::mutex mutex;
    std::map<QString, ControlClassInfo> classes;
};

ClassTable& Table()
{
    // A function-local static is created on first use, and C++ makes that first initialization
    // thread-safe.
    static ClassTable table;
    return table;
}

// Registers the class unless it is registered already.
BOOL EnsureRegistered(const ControlClassInfo& info)
{
    // An existing entry counts as success whatever flags it was registered with.
    if (GetControlClassInfo(info.name))
        return TRUE;
    return RegisterControlClass(info);
}

} // namespace

BOOL RegisterControlClass(const ControlClassInfo& info)
{
    if (info.name.isEmpty())
        return FALSE;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // emplace leaves an existing entry untouched and reports false.
    return table.classes.emplace(info.name, info).second ? TRUE : FALSE;
}

std::optional<ControlClassInfo> GetControlClassInfo(const QString& name)
{
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.classes.find(name);
    if (found == table.classes.end())
        return std::nullopt;
    // A copy is returned, so the caller keeps it after the lock is released.
    return found->second;
}

// Qt widgets always clip their children and repaint what a resize uncovers,
// and a placeholder takes no clicks, so the class styles of the originals
// (redraw on resize, double clicks, clipped children) need no counterpart.
BOOL RegisterGridCtlClass()
{
    // With a fixed non-empty name, registration fails only when the insert finds the name taken,
    // hence ERROR_CLASS_ALREADY_EXISTS.
    if (!EnsureRegistered({QStringLiteral("vylGridCtl"), true, false}))
        throw CMyException(HRESULT_FROM_WIN32(ERROR_CLASS_ALREADY_EXISTS), "vylGridCtl", __FILE__, __LINE__);
    return TRUE;
}

BOOL RegisterMenuListCtlClass()
{
    return EnsureRegistered({QStringLiteral("vylMenuListCtl"), true, true});
}

BOOL RegisterPickListCtlClass()
{
    return EnsureRegistered({QStringLiteral("vylPickListCtl"), false, true});
}

CPlaceholderCtl::CPlaceholderCtl(const ControlClassInfo& info, QWidget* parent) : QWidget(parent), m_info(info)
{
    // The button background role together with auto-fill makes the widget paint the button face.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    if (m_info.arrowCursor)
        setCursor(Qt::ArrowCursor);
    // The font captured here is the one the widget has at construction, inherited from its parent.
    if (m_info.keepsFont)
        m_handedFont = font();
}

void CPlaceholderCtl::changeEvent(QEvent* event)
{
    // Classes without keepsFont never set m_handedFont, so HandedFont stays empty for them.
    if (event->type() == QEvent::FontChange && m_info.keepsFont)
        m_handedFont = font();
    QWidget::changeEvent(event);
}

CPlaceholderCtl* CreateControl(const QString& className, int id, QWidget* parent)
{
    const std::optional<ControlClassInfo> info = GetControlClassInfo(className);
    if (!info)
        return nullptr;
    // When parent is non-null, Qt's parent-child ownership deletes the control with its parent.
    auto* control = new CPlaceholderCtl(*info, parent);
    control->setObjectName(QString::number(id));
    return control;
}
