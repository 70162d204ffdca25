// The Batch page of a hot folder: when bitmap files are printed together
// and in which order. The scan does not apply these options; the page keeps
// them with the folder.
#pragma once

#include "platform/mfc/cstring.h"
#include "tazu/shell/PageHotSetAttributeDlg.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class CPageHotSetBatchDlg : public CPageHotSetAttributeDlg {
    Q_OBJECT

public:
    enum { IDD = 211 };
    enum {
        IDC_BATCH_PRINTING = 1107,
        IDC_WHEN_IDLE = 1059,
        IDC_IDLE_MINUTES = 1060,
        IDC_ON_TRIGGER = 1062,
        IDC_TRIGGER_FILE = 1064,
        IDC_SORT_NAME = 1100,
        IDC_SORT_TIME = 1111,
        IDC_SORT_NUMERICALLY = 1114,
        IDC_SORT_REVERSE = 1112,
    };

    explicit CPageHotSetBatchDlg(CPageHotSetDlg& owner);

    void Load(const CHotFolder& record) override;
    void Save(CHotFolder& record) override;

private slots:
    void OnChange();

private:
    void BuildControls();
    void UpdateData(bool save);
    // Each option is available only while what it refines is on.
    void UpdateEnabling();

    int m_batchPrinting = 0;
    int m_whenIdle = 0;
    int m_idleMinutes = 0;
    int m_onTrigger = 0;
    CString m_triggerFile;
    // 0 by file name, 1 by time, -1 neither.
    int m_sort = -1;
    int m_numerically = 0;
    int m_reverse = 0;

    QCheckBox* m_batchPrintingBox = nullptr;
    QCheckBox* m_whenIdleBox = nullptr;
    QLineEdit* m_idleMinutesEdit = nullptr;
    QCheckBox* m_onTriggerBox = nullptr;
    QLineEdit* m_triggerFileEdit = nullptr;
    QButtonGroup* m_sortGroup = nullptr;
    QRadioButton* m_sortName = nullptr;
    QRadioButton* m_sortTime = nullptr;
    QCheckBox* m_numericallyBox = nullptr;
    QCheckBox* m_reverseBox = nullptr;
};
