// The Post-Processing page of a hot folder: what is done to a file once its
// batch is printed (deleted, renamed with a prefix, moved into a subfolder).
#pragma once

#include "platform/mfc/cstring.h"
#include "tazu/shell/PageHotSetAttributeDlg.h"

class QButtonGroup;
class QLineEdit;

class CPageHotSetAfterDlg : public CPageHotSetAttributeDlg {
    Q_OBJECT

public:
    enum { IDD = 213 };
    enum {
        IDC_DELETE = 1101,
        IDC_PREFIX = 1102,
        IDC_MOVE = 1103,
        IDC_PREFIX_TEXT = 1104,
        IDC_SUBFOLDER = 1113,
    };

    explicit CPageHotSetAfterDlg(CPageHotSetDlg& owner);

    void Load(const CHotFolder& record) override;
    void Save(CHotFolder& record) override;

private slots:
    void OnAction();

private:
    void BuildControls();
    void UpdateData(bool save);
    // The prefix field is available only for the prefix action, the
    // subfolder field only for the move.
    void EnableFields(bool pageEnabled);

    // 0 delete, 1 prefix, 2 move, -1 none.
    int m_action = -1;
    CString m_prefix;
    CString m_subfolder;

    QButtonGroup* m_actions = nullptr;
    QLineEdit* m_prefixEdit = nullptr;
    QLineEdit* m_subfolderEdit = nullptr;
};
