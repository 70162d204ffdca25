// The General page of a hot folder: its description, its path (typed, or
// picked with the folder browser) and whether its subfolders are scanned.
#pragma once

#include <functional>

#include "platform/mfc/cstring.h"
#include "tazu/shell/PageHotSetAttributeDlg.h"

class QCheckBox;
class QLineEdit;

class CPageHotSetGeneralDlg : public CPageHotSetAttributeDlg {
    Q_OBJECT

public:
    enum { IDD = 214 };
    enum {
        IDC_PATH = 1085,
        IDC_BROWSE = 1086,
        IDC_DESCRIPTION = 1087,
        IDC_SUBFOLDERS = 1056,
    };

    // Asks for a folder: owner window, initial folder, title; answers the
    // chosen folder, or the initial one when the operator cancels.
    using FolderBrowser = std::function<CString(QWidget*, const CString&, const CString&)>;

    explicit CPageHotSetGeneralDlg(CPageHotSetDlg& owner);

    void Load(const CHotFolder& record) override;
    void Save(CHotFolder& record) override;

    // The browser "&Browse" opens; the shared folder browser unless replaced
    // (tests put one in that opens no window).
    void SetFolderBrowser(FolderBrowser browser) { m_browse = std::move(browser); }

private slots:
    void OnBrowse();

private:
    void BuildControls();
    void UpdateData(bool save);

    CString m_description;
    CString m_path;
    int m_includeSubfolders = 0;

    FolderBrowser m_browse;
    QLineEdit* m_descriptionEdit = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QCheckBox* m_subfolders = nullptr;
};
