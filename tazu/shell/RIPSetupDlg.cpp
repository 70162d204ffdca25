/*
 * Builds the RIP setup dialog and carries the globals RipServerName, RipPathChoice and RipPath
 * through member copies into the controls and back again. The controls are filled on the first
 * show rather than in the constructor, so the globals are read when the dialog opens. Each button
 * handler first calls UpdateData(true) to read the controls into the members, and
 * UpdateData(false) writes the members back to the controls. Test pings the server through a
 * binding of its own and reports the result in a message box, Browse replaces the path with the
 * chosen folder, and OK stores the members into the globals and accepts the dialog.
 */
#include "tazu/shell/RIPSetupDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

#include "Almek/ExceptionText.h"
#include "Almek/FileHelpers.h"
#include "platform/mfc/message_box.h"
#include "platform/mfc/wait_cursor.h"
#include "tazu/printserver/PrintServerBinding.h"
#include "tazu/printserver/PrintServerClient.h"
#include "tazu/printserver/RIPSettings.h"
#include "tazu/printserver/RIPStrings.h"
#include "tazu/shell/DialogControls.h"
#include "tazu/shell/DialogUnits.h"
#include "tazu/shell/Resources.h"

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

QPushButton* MakeButton(int id, const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(ControlName(id));
    // With autoDefault off, Test and "..." do not become the default button when they get focus,
    // so pressing Enter does not run them.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CRIPSetupDlg::CRIPSetupDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(ControlName(IDD));
    setWindowTitle(QStringLiteral("RIP Setup"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    BuildControls();
    // The dialog takes 230 x 120 dialog units or the layout's size hint, whichever is larger in
    // each direction.
    resize(DialogUnitsToPixels(font(), 230, 120).expandedTo(sizeHint()));
}

void CRIPSetupDlg::SetSettingsRefusal(const CString& server, const CString& refusal)
{
    m_refusedServer = server;
    m_refusal = refusal;
}

void CRIPSetupDlg::BuildControls()
{
    auto* connection = new QGroupBox(QStringLiteral("Dunmerrow Connection"));
    auto* connectionLayout = new QHBoxLayout(connection);
    computer_ = new QLineEdit;
    computer_->setObjectName(ControlName(IDC_COMPUTER_NAME));
    auto* computerLabel = new QLabel(QStringLiteral("Computer &name:"));
    computerLabel->setBuddy(computer_);
    QPushButton* test = MakeButton(IDC_TEST, QStringLiteral("&Test"));
    connectionLayout->addWidget(computerLabel);
    connectionLayout->addWidget(computer_, 1);
    connectionLayout->addWidget(test);

    auto* output = new QGroupBox(QStringLiteral("Output path"));
    auto* outputLayout = new QVBoxLayout(output);
    pathChoice_ = new QButtonGroup(this);
    // The ids 0 and 1 given to the two buttons here are the values that m_pathChoice stores and
    // that checkedId returns.
    AddRadio(pathChoice_, 0, IDC_PATH_FROM_SERVER, QStringLiteral("As &specified by Dunmerrow"), outputLayout);
    auto* explicitRow = new QHBoxLayout;
    AddRadio(pathChoice_, 1, IDC_PATH_EXPLICIT, QStringLiteral("&Explicit:"), explicitRow);
    path_ = new QLineEdit;
    path_->setObjectName(ControlName(IDC_PATH));
    QPushButton* browse = MakeButton(IDC_BROWSE, QStringLiteral("..."));
    explicitRow->addWidget(path_, 1);
    explicitRow->addWidget(browse);
    outputLayout->addLayout(explicitRow);

    const OkCancelRow buttons = MakeOkCancelRow();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(connection);
    layout->addWidget(output);
    layout->addLayout(buttons.layout);

    connect(test, &QPushButton::clicked, this, &CRIPSetupDlg::OnTest);
    connect(browse, &QPushButton::clicked, this, &CRIPSetupDlg::OnBrowse);
    connect(buttons.ok, &QPushButton::clicked, this, &CRIPSetupDlg::OnOK);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CRIPSetupDlg::showEvent(QShowEvent* event)
{
    // The flag makes OnInitDialog run only on the first show; later shows keep what is already in
    // the members and controls.
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CRIPSetupDlg::OnInitDialog()
{
    m_computerName = RipServerName;
    m_pathChoice = RipPathChoice;
    m_path = RipPath;
    UpdateData(false);
}

void CRIPSetupDlg::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_computerName = CString(computer_->text());
        m_pathChoice = pathChoice_->checkedId();
        m_path = CString(path_->text());
    } else {
        computer_->setText(m_computerName.ToQString());
        // Checks the button whose id is m_pathChoice. In the other direction, checkedId returns -1
        // when no button is checked.
        CheckIndex(pathChoice_, m_pathChoice);
        path_->setText(m_path.ToQString());
    }
}

void CRIPSetupDlg::OnTest()
{
    CWaitCursor wait;
    UpdateData(true);
    CString message;
    try {
        // A binding of the test's own: the main dialog's connection keeps
        // its binding, aimed where it was, whatever the test finds.
        CRpcBinding binding(m_computerName.IsEmpty() ? nullptr : m_computerName.GetString());
        // An exception from creating the binding or from the ping is caught below, and its text
        // becomes the message.
        PingPrintServer(binding.Get());
        message = LoadText(IDS_RPC_RUNNING);
        // Running is not working: the station does nothing on settings it
        // refused.
        if (!m_refusal.IsEmpty() && m_computerName.CompareNoCase(m_refusedServer) == 0)
            message += u"\n" + LoadText(IDS_SETTINGS_REFUSED) + u": " + m_refusal;
    } catch (const std::exception& e) {
        message = GetExceptionText(e);
    }
    // The normal cursor comes back before the message box, so the user does not read the result
    // under a busy cursor.
    wait.Restore();
    AfxMessageBox(message, MB_OK);
}

void CRIPSetupDlg::OnBrowse()
{
    UpdateData(true);
    m_path = BrowseForFolder(this, m_path, LoadText(IDS_RIP_PATH_TITLE));
    UpdateData(false);
}

void CRIPSetupDlg::OnOK()
{
    UpdateData(true);
    RipServerName = m_computerName;
    // Both -1 (no button checked) and 0 are stored as 0, and only 1 is stored as 1. Example: with
    // neither button checked, RipPathChoice becomes 0, the server's path.
    RipPathChoice = m_pathChoice != 0 ? 1 : 0;
    RipPath = m_path;
    QDialog::accept();
}
