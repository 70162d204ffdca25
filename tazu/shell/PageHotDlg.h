// The "Automatic Settings" tab of the main dialog: the list of hot folders
// with New, Remove, Up and Down, the switch of the selected folder, the
// seconds between two hot-folder passes, and the selected folder's settings
// below them.
//
// Changes go straight into HotFolders and HotPeriod (the next pass copies
// the list; the registry gets them at exit). A folder's settings reach the
// list by Apply, by "Enable this folder", or by selecting another folder
// while they hold a change; New and Remove drop a pending change.
#pragma once

#include <QWidget>

class CHotPageOwner;
class CPageHotSetDlg;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CPageHotDlg : public QWidget {
    Q_OBJECT

public:
    enum { IDD = 208 };
    enum {
        IDC_FOLDERS = 1051,
        IDC_NEW = 1052,
        IDC_REMOVE = 1053,
        IDC_ENABLE_FOLDER = 1055,
        IDC_UP = 1057,
        IDC_DOWN = 1058,
        IDC_PERIOD = 1115,
    };

    // Shows HotFolders, HotEnabled and HotPeriod; writing the period into
    // its field already arms the owner's timer.
    explicit CPageHotDlg(CHotPageOwner& owner, QWidget* parent = nullptr);
    // Stores the carried HotEnabled and the period back.
    ~CPageHotDlg() override;

    // Rebuilds the current folder's record from the switch and the settings
    // pages (it gets a new id) and stores it over the record in HotFolders.
    void SaveCurrent();
    // The index in HotFolders of the folder shown; -1 for none.
    int GetCurrent() const { return m_current; }

private slots:
    void OnSelChange();
    void OnNew();
    void OnRemove();
    void OnEnableFolder();
    void OnUp();
    void OnDown();
    void OnChangePeriod();

private:
    void BuildControls();
    void OnInitDialog();
    // Moves the members into the controls (false) or back (true). A period
    // that is not a number keeps the member; only the period's own change
    // reports it, so one bad text is not reported again by every button.
    void UpdateData(bool save, bool reportPeriod = false);
    void UpdateButtons();
    void LoadCurrent();
    void MoveCurrent(int by);
    // The list's selected row, -1 for none.
    int Selection() const;
    // Selects the row (none for -1) as the program, not the operator, does.
    void Select(int row);
    void RepaintRow(int row);

    CHotPageOwner& m_owner;
    // HotEnabled, carried from start to end untouched.
    bool m_hotEnabled = true;
    int m_enableFolder = 0;
    int m_period = 0;
    int m_current = -1;

    CPageHotSetDlg* m_set = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_remove = nullptr;
    QCheckBox* m_enableFolderBox = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QLineEdit* m_periodEdit = nullptr;
};
