/*
 * Builds a Qt message box from a Win32-style type word: the low four bits pick the button set and
 * the next four the icon. Each Qt button is paired with the Win32 id returned when it is clicked.
 */
#include "platform/mfc/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/winapp.h"

namespace {

constexpr UINT kTypeMask = 0xF;
constexpr UINT kIconMask = 0xF0;

QString Title()
{
    // Before the application has started it may have no name yet.
    if (CWinApp* app = AfxGetApp(); app && !app->m_pszAppName.IsEmpty())
        return app->m_pszAppName.ToQString();
    // With no application name set, the string-table title is used; if that lookup fails,
    // LoadString leaves the text as it was, so the title stays empty.
    CString title;
    title.LoadString(AFX_IDS_APP_TITLE);
    return title.ToQString();
}

QMessageBox::Icon IconOf(UINT type)
{
    // Example: MB_YESNO|MB_ICONERROR is 0x14, so icon is 0x10 and the box is Critical; MB_YESNO
    // alone is 0x4, icon 0, so Question.
    UINT icon = type & kIconMask;
    if (icon == 0)
        icon = (type & kTypeMask) == MB_YESNO || (type & kTypeMask) == MB_YESNOCANCEL ? MB_ICONQUESTION
                                                                                      : MB_ICONEXCLAMATION;
    switch (icon) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    // MB_ICONEXCLAMATION and any unknown icon value map to Warning.
    default: return QMessageBox::Warning;
    }
}

struct Button {
    QMessageBox::StandardButton button;
    int id;
};

} // namespace

int AfxMessageBox(LPCWSTR text, UINT type)
{
    QMessageBox box(IconOf(type), Title(), CString(text).ToQString(), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("AfxMessageBox"));
    std::vector<Button> buttons;
    switch (type & kTypeMask) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    for (const Button& b : buttons)
        box.addButton(b.button);
    // The first button of each set, OK or Yes, is the default.
    box.setDefaultButton(static_cast<QPushButton*>(box.button(buttons.front().button)));
    box.exec();
    // A pressed value matching none of the pairs falls through to the return after the loop.
    const auto pressed = box.standardButton(box.clickedButton());
    for (const Button& b : buttons)
        if (b.button == pressed)
            return b.id;
    // Closed without a button: Cancel where there is one, else the only one.
    return buttons.size() == 1 ? buttons.front().id : IDCANCEL;
}
