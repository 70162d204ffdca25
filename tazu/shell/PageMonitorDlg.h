// The "Monitor" tab of the main dialog: the tree of the batches waiting or
// being RIPed with their pages, the source, sender and send time of the
// batch being RIPed, and the preview of the page being RIPed.
//
// The main dialog's slots call it as the RIP task reports; at the end of
// every batch it is cleared, which empties the tree and so lets go of the
// batches and their files.
#pragma once

#include <memory>

#include <QStringList>
#include <QWidget>

#include "platform/com/variant.h"
#include "platform/mfc/cstring.h"

class CBatch;
class CNoticesCtl;
class CPage;
class CPageListCtl;
class CPreviewScriptCtl;
class QLabel;

class CPageMonitorDlg : public QWidget {
    Q_OBJECT

public:
    enum { IDD = 221 };
    enum {
        IDC_SOURCE = 1175,
        IDC_SENT_BY = 1176,
        IDC_SENT_AT = 1177,
        IDC_TREE = 1170,
        IDC_PREVIEW = 1004,
        IDC_NOTICES = 1178,
    };

    // owner: the main dialog, whose child the tab is.
    explicit CPageMonitorDlg(QWidget* owner = nullptr);
    ~CPageMonitorDlg() override;

    CPageListCtl& GetTree() const { return *m_tree; }
    CPreviewScriptCtl& GetPreview() const { return *m_preview; }

    // Shows the batch's state in the tree and its source, sender and send
    // time above it.
    void ShowBatch(const std::shared_ptr<CBatch>& batch);
    // Shows the page's state in the tree and previews it: a job page's
    // image file, nothing for any other page.
    void ShowPage(const std::shared_ptr<CPage>& page);
    // Shows the page's state in the tree.
    void UpdatePage(const std::shared_ptr<CPage>& page);
    // Empties the tree, switches the preview off and the three texts.
    // The notices stay: they are about files, not about the batch.
    void ClearMonitor();
    // Shows something the operator must know about the hot folders below
    // the page, with the notices before it, and writes it to the standard
    // error output (where a station without a display is watched). key
    // names its cause: a notice of a key told before replaces that one and
    // becomes the newest; an empty key is an event's, which stays. Every
    // notice in force is kept. The notices never change the window's size:
    // a long one is wrapped, its long names shortened, and what does not
    // fit is scrolled to; the tool tip holds them whole.
    void AddNotice(const QString& key, const QString& text);
    // Withdraws the notice of key: its cause has ended. An empty key
    // withdraws nothing.
    void EndNotice(const QString& key);
    // The notices in force, whole, oldest first.
    QStringList GetNotices() const;

private:
    void BuildControls();
    // Drops the notice of key; whether there was one.
    bool RemoveNotice(const QString& key);
    // Shows the notices in force; the line is hidden when there are none.
    void ShowNotices();
    // Shows the three texts.
    void UpdateData();

    CPageListCtl* m_tree = nullptr;
    CPreviewScriptCtl* m_preview = nullptr;
    CString m_source;
    CString m_sentBy;
    CString m_sentAt;
    QLabel* m_sourceLabel = nullptr;
    QLabel* m_sentByLabel = nullptr;
    QLabel* m_sentAtLabel = nullptr;
    // The notices in force, oldest first, with their keys.
    QList<QPair<QString, QString>> m_notices;
    CNoticesCtl* m_noticesCtl = nullptr;
};

// The send time of a batch as the monitor shows it: the date's text, or
// "Invalid DateTime" when it has none (out of range, not a number).
CString FormatSentAt(DATE sent);
