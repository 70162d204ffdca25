/*
 * Checks the registry of dialog control class names and the placeholder controls built from it.
 * Each Register function records a name with two flags, arrowCursor and keepsFont; a repeat call
 * still reports TRUE, while a direct second registration of a taken name or an empty name is
 * refused. CreateControl looks up the name and builds a CPlaceholderCtl under the dialog with
 * those flags applied, so registration must come before creation. An unknown name builds nothing.
 */
#include <memory>

#include <QCursor>
#include <QFont>
#include <QWidget>
#include <gtest/gtest.h>

#include "tazu/shell/ControlClasses.h"

namespace {

TEST(ControlClasses, RegisteredOnceWithTheirDescriptions)
{
    const struct {
        const char* name;
        BOOL (*registerClass)();
        bool arrowCursor;
        bool keepsFont;
    } cases[] = {
        {"vylMenuListCtl", RegisterMenuListCtlClass, true, true},
        {"vylPickListCtl", RegisterPickListCtlClass, false, true},
        {"vylGridCtl", RegisterGridCtlClass, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.registerClass());
        // The second call still reports TRUE even though the name is already taken.
        EXPECT_TRUE(c.registerClass()); // again: already there
        const auto info = GetControlClassInfo(QString::fromLatin1(c.name));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->arrowCursor, c.arrowCursor);
        EXPECT_EQ(info->keepsFont, c.keepsFont);
        // A second registration under a taken name is refused, so the
        // functions above returned TRUE without registering again.
        EXPECT_FALSE(RegisterControlClass({QString::fromLatin1(c.name), false, false}));
        // The refused registration left the first flags in place.
        EXPECT_EQ(GetControlClassInfo(QString::fromLatin1(c.name))->keepsFont, c.keepsFont);
    }
    // An empty name is refused.
    EXPECT_FALSE(RegisterControlClass({QString(), false, false}));
}

TEST(ControlClasses, DialogsCreateControlsByClassName)
{
    RegisterMenuListCtlClass();
    RegisterPickListCtlClass();
    RegisterGridCtlClass();
    QWidget dialog;
    // A fixed pixel size of 11 makes the kept font easy to tell apart from any default.
    QFont dialogFont(QStringLiteral("Liberation Sans"));
    dialogFont.setPixelSize(11);
    dialog.setFont(dialogFont);

    const struct {
        const char* name;
        int id;
        bool keepsFont;
        bool arrow;
    } cases[] = {
        {"vylMenuListCtl", 1201, true, true},
        {"vylPickListCtl", 1202, true, false},
        {"vylGridCtl", 1203, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPlaceholderCtl* control = CreateControl(QString::fromLatin1(c.name), c.id, &dialog);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget(), &dialog);
        EXPECT_EQ(control->objectName(), QString::number(c.id));
        EXPECT_EQ(control->ClassName(), QString::fromLatin1(c.name));
        // Each placeholder fills its own background with the Button role, the dialog's face
        // colour.
        EXPECT_EQ(control->backgroundRole(), QPalette::Button);
        EXPECT_TRUE(control->autoFillBackground());
        // Only arrow classes set a cursor of their own; the others carry no cursor attribute.
        EXPECT_EQ(control->testAttribute(Qt::WA_SetCursor), c.arrow);
        if (c.arrow) {
            EXPECT_EQ(control->cursor().shape(), Qt::ArrowCursor);
        }
        // HandedFont holds a value only for keepsFont classes, so the grid control keeps none.
        ASSERT_EQ(control->HandedFont().has_value(), c.keepsFont);
        if (c.keepsFont) {
            EXPECT_EQ(control->HandedFont()->family(), dialogFont.family());
            EXPECT_EQ(control->HandedFont()->pixelSize(), 11);
        }
    }

    // A font handed later replaces the one kept.
    QFont larger = dialogFont;
    larger.setPixelSize(15);
    // Setting the dialog's font afterwards reaches each keeping control, so its kept size becomes
    // 15.
    dialog.setFont(larger);
    for (CPlaceholderCtl* control : dialog.findChildren<CPlaceholderCtl*>()) {
        if (control->HandedFont()) {
            EXPECT_EQ(control->HandedFont()->pixelSize(), 15) << control->ClassName().toStdString();
        }
    }

    // An unregistered name returns nullptr and adds no child.
    EXPECT_EQ(CreateControl(QStringLiteral("vylUnknownCtl"), 1204, &dialog), nullptr);
}

} // namespace
