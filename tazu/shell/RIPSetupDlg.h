// The RIP setup dialog: the print server's computer (with a test of the
// connection to it, which also tells of settings the station refused) and
// the RIP output folder. OK stores them into the
// "RIP" globals; the caller reconnects afterwards.
#pragma once

#include <QDialog>

#include "platform/mfc/cstring.h"

class QButtonGroup;
class QLineEdit;
class QShowEvent;

class CRIPSetupDlg : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 222 };
    // Control ids; each control's object name is its id in decimal.
    enum {
        IDC_COMPUTER_NAME = 1211,
        IDC_TEST = 1212,
        IDC_PATH_FROM_SERVER = 1213,
        IDC_PATH_EXPLICIT = 1214,
        IDC_PATH = 1171,
        IDC_BROWSE = 1172,
        IDOK = 1,
        IDCANCEL = 2,
    };

    explicit CRIPSetupDlg(QWidget* parent = nullptr);

    // Why the settings block of the print server on computer server was
    // refused; a test that finds that server running says so too.
    void SetSettingsRefusal(const CString& server, const CString& refusal);

protected:
    // The dialog is initialised from the globals when it is first shown.
    void showEvent(QShowEvent* event) override;

private slots:
    void OnTest();
    void OnBrowse();
    void OnOK();

private:
    void BuildControls();
    void OnInitDialog();
    // Moves the members into the controls (false) or the controls into the
    // members (true).
    void UpdateData(bool saveAndValidate);

    CString m_computerName;
    // Index of the checked path button: 0 as the server says, 1 explicit,
    // -1 none.
    int m_pathChoice = -1;
    CString m_path;
    CString m_refusedServer;
    CString m_refusal;

    bool initialised_ = false;
    QLineEdit* computer_ = nullptr;
    QButtonGroup* pathChoice_ = nullptr;
    QLineEdit* path_ = nullptr;
};
