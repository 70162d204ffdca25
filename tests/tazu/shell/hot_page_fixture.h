// The hot-folder tab in a window of its own, over a stand-in for the main
// dialog, with the profile in a temporary hive and no window that could
// block a test (the folder browser and the integer report are replaced).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/profile.h"
#include "support/registry_sandbox.h"
#include "support/screenshot.h"
#include "support/temp_dir.h"
#include "tazu/foundation/Hot.h"
#include "tazu/rip/Packs.h"
#include "tazu/shell/HotPageOwner.h"
#include "tazu/shell/IntDefault.h"
#include "tazu/shell/PageHotDlg.h"
#include "tazu/shell/PageHotSetDlg.h"
#include "tazu/shell/PageHotSetGeneralDlg.h"
#include "tazu/shell/Resources.h"

namespace hot_page_test {

// The main dialog as the tab sees it: the default packs, and a record of
// the period each arming of the timer found.
class FakeOwner : public CHotPageOwner {
public:
    const CPacks& GetPacks() const override { return packs; }
    void ArmHotTimer() override { armedWith.push_back(HotPeriod); }

    CPacks packs;
    std::vector<int> armedWith;
};

// Ids of the default packs "8x10" and "2-5x7".
inline const CString k8x10(u"sJ6Gt1oIvk+1aSf5hEgbxA");
inline const CString k2x5x7(u"sZ6Gt1oIvk+1aSf5hEgbxA");

class HotPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetRegistryKey(u"Kallowind");
        SetProfileApplication(u"Rastelo");
        AddShellStringResources();
        WriteProfileString(u"General", u"Packs", nullptr);
        ASSERT_TRUE(owner_.packs.Load());
        HotFolders.clear();
        HotEnabled = true;
        HotPeriod = 60;
        previousReport_ =
            SetIntegerReport([this](QLineEdit* field) { reported_.push_back(field->objectName().toStdString()); });
    }
    void TearDown() override
    {
        window_.reset();
        SetIntegerReport(previousReport_);
        HotFolders.clear();
    }

    // Opens the tab on the globals as they stand.
    void Open()
    {
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        page_ = new CPageHotDlg(owner_, window_.get());
        layout->addWidget(page_);
        window_->resize(660, 560);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        General()->SetFolderBrowser([this](QWidget*, const CString& initial, const CString& title) {
            browsedFrom_.push_back(initial);
            browseTitle_ = title;
            return browseAnswer_.IsEmpty() ? initial : browseAnswer_;
        });
    }

    // Ends the tab as the main dialog's end does.
    void Close() { window_.reset(); }

    template <class T>
    T* Control(int id) const
    {
        T* control = window_->findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    QLineEdit* Edit(int id) const { return Control<QLineEdit>(id); }
    QAbstractButton* Button(int id) const { return Control<QAbstractButton>(id); }
    std::string Text(int id) const { return Edit(id)->text().toStdString(); }
    QListWidget* List() const { return Control<QListWidget>(CPageHotDlg::IDC_FOLDERS); }
    CPageHotSetDlg* Set() const { return Control<CPageHotSetDlg>(CPageHotSetDlg::IDD); }
    CPageHotSetGeneralDlg* General() const { return Control<CPageHotSetGeneralDlg>(CPageHotSetGeneralDlg::IDD); }

    // Clicks as the operator does, near the left end where check boxes and
    // radio buttons have their indicator.
    void Click(int id)
    {
        QAbstractButton* button = Button(id);
        ASSERT_TRUE(button->isVisible()) << id;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Replaces the field's text by typing over it, as the operator does.
    void Type(int id, const char* text)
    {
        QLineEdit* edit = Edit(id);
        edit->setFocus();
        edit->selectAll();
        if (*text)
            QTest::keyClicks(edit, QString::fromUtf8(text));
        else
            QTest::keyClick(edit, Qt::Key_Delete);
    }
    // Clicks a row of the folder list.
    void ClickRow(int row)
    {
        QListWidget* list = List();
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    int SelectedRow() const
    {
        const QList<QListWidgetItem*> selected = List()->selectedItems();
        return selected.isEmpty() ? -1 : List()->row(selected.first());
    }

    static CHotFolder Folder(const char16_t* description, const char16_t* path)
    {
        CHotFolder folder;
        folder.description = description;
        folder.path = path;
        return folder;
    }

    RegistrySandbox sandbox_;
    TempDir shots_;
    FakeOwner owner_;
    std::unique_ptr<QWidget> window_;
    CPageHotDlg* page_ = nullptr;
    IntegerReport previousReport_;
    std::vector<std::string> reported_;
    CString browseAnswer_;
    std::vector<CString> browsedFrom_;
    CString browseTitle_;
};

} // namespace hot_page_test
