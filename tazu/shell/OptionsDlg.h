// The Options dialog: the unit of lengths, the pack view size and how bitmaps
// print at same size. The view size is shown in the chosen unit and switches
// with it; OK stores everything into the options record, Cancel nothing.
#pragma once

#include <QDialog>

#include "platform/mfc/cstring.h"

class QButtonGroup;
class QLineEdit;
class QShowEvent;

class COptionsDlg : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 215 };
    // Control ids; each control's object name is its id in decimal.
    enum {
        IDC_UNITS_INCH = 1116,
        IDC_UNITS_MM = 1117,
        IDC_VIEW_WIDTH = 1158,
        IDC_VIEW_HEIGHT = 1159,
        IDC_BMP_PIXEL = 1163,
        IDC_BMP_HEADER = 1164,
        IDOK = 1,
        IDCANCEL = 2,
    };

    explicit COptionsDlg(QWidget* parent = nullptr);

protected:
    // The dialog is initialised from the options when it is first shown.
    void showEvent(QShowEvent* event) override;

private slots:
    void OnUnits();
    void OnOK();

private:
    void BuildControls();
    void OnInitDialog();
    // Moves the members into the controls (false) or the controls into the
    // members (true).
    void UpdateData(bool saveAndValidate);
    // Shows a size given in inches in millimetres or inches.
    void ShowSize(bool metric, float width, float height);
    // The size in the fields, in inches, read in the unit it is shown in.
    void ReadSize(float& width, float& height);

    // Index of the checked units button: 0 inches, 1 millimetres, -1 none.
    int m_units = -1;
    CString m_width;
    CString m_height;
    // Index of the checked bitmap-size button: 0 pixel to pixel, 1 size from the file.
    int m_bmpSize = -1;
    // The unit the two texts are shown in now (true: millimetres).
    bool m_shownMetric = false;

    bool initialised_ = false;
    QButtonGroup* units_ = nullptr;
    QButtonGroup* bmpSize_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
};
