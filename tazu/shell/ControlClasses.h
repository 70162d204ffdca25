// Placeholder controls for the custom control classes that dialogs name:
// "vylGridCtl", "vylMenuListCtl" and "vylPickListCtl". The controls behind
// these names are outside the program; a placeholder makes a dialog that
// names one creatable, shows the button face, and (the two lists) keeps the
// font the dialog hands it.
#pragma once

#include <optional>

#include <QFont>
#include <QString>
#include <QWidget>

#include "platform/win32/types.h"

struct ControlClassInfo {
    QString name;
    bool arrowCursor = false; // the class shows the arrow; otherwise its parent's cursor
    bool keepsFont = false;   // the font handed to a control is kept (HandedFont)
};

// Adds a class to the process's table; FALSE when the name is empty or
// already taken.
BOOL RegisterControlClass(const ControlClassInfo& info);
// The description of a registered class, or nothing.
std::optional<ControlClassInfo> GetControlClassInfo(const QString& name);

// Each returns TRUE at once when its class is registered already. A failure
// of "vylGridCtl" raises CMyException; the other two return FALSE.
BOOL RegisterGridCtlClass();
BOOL RegisterMenuListCtlClass();
BOOL RegisterPickListCtlClass();

class CPlaceholderCtl : public QWidget {
public:
    CPlaceholderCtl(const ControlClassInfo& info, QWidget* parent);

    const QString& ClassName() const { return m_info.name; }
    // The font last handed to the control (at creation, the font of the
    // dialog it is created in); nothing for a class that does not keep it.
    const std::optional<QFont>& HandedFont() const { return m_handedFont; }

protected:
    void changeEvent(QEvent* event) override;

private:
    ControlClassInfo m_info;
    std::optional<QFont> m_handedFont;
};

// Creates a control of a registered class as a child of parent, its object
// name the control id; null when the class is not registered.
CPlaceholderCtl* CreateControl(const QString& className, int id, QWidget* parent);
