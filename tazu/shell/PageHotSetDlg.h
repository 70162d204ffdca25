// The settings of the selected hot folder: a copy of its record shown on
// pages, with Apply (stores it into the folder list through the tab) and
// Revert (shows the copy again). Only the General and Post-Processing pages
// have tabs; the Batch and Pre-Processing pages stay hidden but take part
// in every load and save, so their fields go round unchanged.
#pragma once

#include <array>

#include <QWidget>

#include "tazu/foundation/Hot.h"

class CPacks;
class CPageHotDlg;
class CPageHotSetAttributeDlg;
class QKeyEvent;
class QPushButton;
class QTabWidget;

class CPageHotSetDlg : public QWidget {
    Q_OBJECT

public:
    enum { IDD = 210 };
    enum {
        IDC_APPLY = 1105,
        IDC_REVERT = 1106,
        IDC_TABS = 1109,
    };

    // packs: the store the Pre-Processing page lists.
    CPageHotSetDlg(CPageHotDlg& owner, const CPacks& packs, QWidget* parent = nullptr);

    // Shows a copy of the record on enabled pages; nothing is modified.
    void LoadRecord(const CHotFolder& record);
    // Shows a default record on disabled pages; nothing is modified.
    void ClearRecord();
    // Fills the record from the pages, page by page, and keeps a copy of the
    // result as what Revert goes back to.
    void SaveRecord(CHotFolder& record);

    // A page's control changed: Apply and Revert become available.
    void MarkModified();
    // The pages hold a change that was neither applied nor reverted.
    bool IsModified() const { return m_modified; }

protected:
    // Enter applies a change, Escape reverts, as the default and the
    // cancel button of a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void OnApply();
    void OnRevert();

private:
    void BuildControls(const CPacks& packs);
    void LoadPages(const CHotFolder& record);
    void EnablePages(bool enable);
    void SetModified(bool modified);

    CPageHotDlg& m_owner;
    // What the pages were loaded from, or the result of the last save.
    CHotFolder m_record;
    // General, Batch, Pre-Processing and Post-Processing, the order of every
    // load and save.
    std::array<CPageHotSetAttributeDlg*, 4> m_pages{};
    bool m_modified = false;

    QTabWidget* m_tabs = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_revert = nullptr;
};
