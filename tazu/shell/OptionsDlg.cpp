/*
 * Edits three options: the unit of lengths, the view size of packs and how bitmaps print at same
 * size. Members mirror the controls through UpdateData. The size is kept in inches but shown as
 * text in the unit recorded in m_shownMetric. On first show OnInitDialog loads the options record.
 * Each units click reads the texts back in the old unit with ReadSize and rewrites them in the new
 * one with ShowSize. OK reads everything and writes the record back with its other fields kept.
 */
#include "tazu/shell/OptionsDlg.h"

#include <QAbstractButton>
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

#include <cmath>

#include "tazu/foundation/NumberText.h"
#include "tazu/foundation/Options.h"
#include "tazu/shell/DialogControls.h"
#include "tazu/shell/DialogUnits.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;

// Puts a captioned line edit in the given grid row: the label in column 0 is the edit's buddy, so
// its mnemonic focuses the edit, and the edit in column 1 is named after the control id.
QLineEdit* AddEdit(int id, const QString& caption, QGridLayout* layout, int row)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(ControlName(id));
    auto* label = new QLabel(caption);
    label->setBuddy(edit);
    layout->addWidget(label, row, 0);
    layout->addWidget(edit, row, 1);
    return edit;
}

// Millimetres as whole numbers: a size in inches times 25.4, rounded half
// away from zero.
CString MillimetreText(float inches)
{
    // For example 8.5 inches is 215.9 mm and shows as 216.
    return FormatRounded(inches * kMillimetresPerInch);
}

// A whole number of millimetres (leading digits; anything else is 0) in
// inches rounded half away from zero to hundredths.
float InchesOfMillimetreText(const CString& text)
{
    const float millimetres = static_cast<float>(ParseInteger(text.str()));
    // Rounding to hundredths lets whole millimetres round-trip: "216" is 8.5039 inches, which
    // becomes 8.50.
    return ToFloat(std::round(millimetres / kMillimetresPerInch * 100) / 100);
}

} // namespace

COptionsDlg::COptionsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(ControlName(IDD));
    setWindowTitle(QStringLiteral("Options"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    BuildControls();
    // The font is set first because the 207 by 117 dialog-unit size is measured in it; the size
    // hint only enlarges the dialog when the built layout needs more room.
    resize(DialogUnitsToPixels(font(), 207, 117).expandedTo(sizeHint()));
}

void COptionsDlg::BuildControls()
{
    auto* units = new QGroupBox(QStringLiteral("Units"));
    auto* unitsLayout = new QVBoxLayout(units);
    // UpdateData stores this group's checkedId() in m_units, and OnUnits treats id 1 as metric, so
    // the ids given below must stay 0 and 1.
    units_ = new QButtonGroup(this);
    AddRadio(units_, 0, IDC_UNITS_INCH, QStringLiteral("&Imperial (inch)"), unitsLayout);
    AddRadio(units_, 1, IDC_UNITS_MM, QStringLiteral("&Metic (mm)"), unitsLayout);

    auto* view = new QGroupBox(QStringLiteral("View size"));
    auto* viewLayout = new QGridLayout(view);
    viewLayout->addWidget(new QLabel(QStringLiteral("Size when viewing packs is")), 0, 0, 1, 2);
    width_ = AddEdit(IDC_VIEW_WIDTH, QStringLiteral("&width"), viewLayout, 1);
    height_ = AddEdit(IDC_VIEW_HEIGHT, QStringLiteral("&height"), viewLayout, 2);

    auto* bitmaps = new QGroupBox(QStringLiteral("When printing bitmaps as same size"));
    auto* bitmapsLayout = new QVBoxLayout(bitmaps);
    bmpSize_ = new QButtonGroup(this);
    AddRadio(bmpSize_, 0, IDC_BMP_PIXEL,
             QStringLiteral("Print &pixel to pixel (ignore size information in the file)"), bitmapsLayout);
    AddRadio(bmpSize_, 1, IDC_BMP_HEADER, QStringLiteral("Print using the &size specified in the file"),
             bitmapsLayout);

    const OkCancelRow buttons = MakeOkCancelRow();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(units);
    layout->addWidget(view);
    layout->addWidget(bitmaps);
    layout->addLayout(buttons.layout);

    // Either units button, the checked one too, switches the shown sizes.
    for (QAbstractButton* button : units_->buttons())
        connect(button, &QAbstractButton::clicked, this, &COptionsDlg::OnUnits);
    connect(buttons.ok, &QPushButton::clicked, this, &COptionsDlg::OnOK);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void COptionsDlg::showEvent(QShowEvent* event)
{
    // The flag makes the options load only on the first show; showing the dialog again keeps what
    // the controls hold.
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void COptionsDlg::OnInitDialog()
{
    const COptions::Values options = GetOptions().Get();
    m_units = options.UseMetricUnits ? 1 : 0;
    m_bmpSize = options.BmpSizeHeader ? 1 : 0;
    // The buttons must be checked before ShowSize, whose UpdateData(true) reads them back into
    // m_units and m_bmpSize; in the other order it would read unchecked buttons and lose both
    // choices.
    UpdateData(false);
    ShowSize(options.UseMetricUnits, options.ViewSizeWidth, options.ViewSizeHeight);
    if (QAbstractButton* first = units_->checkedButton())
        first->setFocus();
}

void COptionsDlg::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_units = units_->checkedId();
        m_width = CString(width_->text());
        m_height = CString(height_->text());
        m_bmpSize = bmpSize_->checkedId();
    } else {
        CheckIndex(units_, m_units);
        width_->setText(m_width.ToQString());
        height_->setText(m_height.ToQString());
        CheckIndex(bmpSize_, m_bmpSize);
    }
}

void COptionsDlg::ShowSize(bool metric, float width, float height)
{
    // Reading the controls first keeps the closing UpdateData(false) from putting back stale
    // button states, such as the units button just clicked.
    UpdateData(true);
    if (metric) {
        m_width = MillimetreText(width);
        m_height = MillimetreText(height);
    } else {
        m_width = FormatOneDecimal(width);
        m_height = FormatOneDecimal(height);
    }
    m_shownMetric = metric;
    UpdateData(false);
}

void COptionsDlg::ReadSize(float& width, float& height)
{
    UpdateData(true);
    if (m_shownMetric) {
        width = InchesOfMillimetreText(m_width);
        height = InchesOfMillimetreText(m_height);
    } else {
        width = ToFloat(ParseDecimal(m_width.str()));
        height = ToFloat(ParseDecimal(m_height.str()));
    }
}

void COptionsDlg::OnUnits()
{
    float width = 0, height = 0;
    // Reads the texts in the unit they were shown in and shows them in the unit now checked;
    // clicking the already checked button rewrites them in the same unit.
    ReadSize(width, height);
    ShowSize(units_->checkedId() == 1, width, height);
}

void COptionsDlg::OnOK()
{
    UpdateData(true);
    COptions::Values options = GetOptions().Get();
    options.UseMetricUnits = m_units != 0;
    options.BmpSizeHeader = m_bmpSize != 0;
    // Every units click converts the texts, so m_shownMetric agrees with m_units here and the size
    // is read in the unit shown.
    ReadSize(options.ViewSizeWidth, options.ViewSizeHeight);
    GetOptions().Set(options);
    QDialog::accept();
}
