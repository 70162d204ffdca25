/*
 * Checks that AfxMessageBox shows a Qt message box and maps its answer back to a Windows ID. For
 * each MB_ type, a zero-delay timer fires inside the box's modal loop and records the active modal
 * box's title, text, icon and buttons. It then clicks the chosen button or rejects the box, and
 * the test compares the returned ID and what was shown. The title comes from the name given to
 * CWinApp.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/message_box.h"
#include "platform/mfc/winapp.h"

namespace {

struct Shown {
    std::string title;
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<QMessageBox::StandardButton> buttons;
};

// Shows the box and answers it with act once it is up.
int Answer(UINT type, Shown& shown, const std::function<void(QMessageBox*)>& act)
{
    // The timer runs once AfxMessageBox has entered the box's event loop; the reference captures
    // stay valid because Answer does not return until the box closes.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.title = box->windowTitle().toStdString();
        shown.text = box->text().toStdString();
        shown.icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            shown.buttons.push_back(box->standardButton(b));
        act(box);
    });
    return AfxMessageBox(u"Stop now?", type);
}

TEST(MessageBox, ButtonsIconsAndAnswers)
{
    using B = QMessageBox::StandardButton;
    const struct {
        UINT type;
        B press; // NoButton: closed with Escape
        int answer;
        QMessageBox::Icon icon;
        size_t buttons;
    } cases[] = {
        {MB_OK, B::Ok, IDOK, QMessageBox::Warning, 1},
        {MB_OK, B::NoButton, IDOK, QMessageBox::Warning, 1},
        {MB_OK | MB_ICONINFORMATION, B::Ok, IDOK, QMessageBox::Information, 1},
        {MB_OKCANCEL, B::Cancel, IDCANCEL, QMessageBox::Warning, 2},
        {MB_YESNO, B::No, IDNO, QMessageBox::Question, 2},
        {MB_YESNOCANCEL, B::Yes, IDYES, QMessageBox::Question, 3},
        {MB_YESNOCANCEL, B::NoButton, IDCANCEL, QMessageBox::Question, 3},
        {MB_YESNOCANCEL | MB_ICONERROR, B::No, IDNO, QMessageBox::Critical, 3},
    };
    CWinApp app(u"Rastelo");
    for (const auto& c : cases) {
        // The same type appears in several rows, so failures are labelled with the type and the
        // expected answer.
        SCOPED_TRACE(testing::Message() << "type " << c.type << " answer " << c.answer);
        Shown shown;
        // reject is what Escape does: per the table it gives IDOK for MB_OK and IDCANCEL for
        // MB_YESNOCANCEL.
        const int answer = Answer(c.type, shown, [&](QMessageBox* box) {
            if (c.press == B::NoButton)
                box->reject();
            else
                box->button(c.press)->click();
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(shown.title, "Rastelo");
        EXPECT_EQ(shown.text, "Stop now?");
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.buttons.size(), c.buttons);
    }
}

} // namespace
