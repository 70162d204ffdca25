/*
 * Moves a hot folder's colour corrections, crop/scale, pack and copies between the record and the
 * page's controls. Load turns the record's fractional scale and offsets into whole hundredths
 * (with the horizontal sign turned), selects the pack by id and writes the members into the
 * controls. Save reads the controls back, turns the hundredths into fractions and clamps values
 * beyond the record's ranges before writing. Edits, the copies box, an operator's pack choice and
 * the two reset bitmaps all call MarkModified. The reset bitmaps are not buttons: eventFilter
 * turns a left click on an enabled one into a reset.
 */
#include "tazu/shell/PageHotSetBeforeDlg.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "Almek/CropScale.h"
#include "Almek/General.h"
#include "tazu/foundation/Hot.h"
#include "tazu/shell/BitmapStatic.h"
#include "tazu/shell/DialogControls.h"
#include "tazu/shell/DialogUnits.h"
#include "tazu/shell/IntDefault.h"
#include "tazu/shell/PacksCtl.h"
#include "tazu/shell/Resources.h"
#include "tazu/shell/UpDownEdit.h"

namespace {

// The ranges of the crop/scale record, as fractions.
constexpr double kMinScale = 0.15;
// These match the fields' ranges in hundredths: scale 15..500 and offsets -150..150.
constexpr double kMaxScale = 5.0;
constexpr double kMaxOffset = 1.5;

// A fraction of the record as a whole number of hundredths, rounded to the
// nearest (half away from zero): truncating would turn the stored 0.29,
// which is a little less than that, into 28, and every save would creep.
// Values beyond int are clamped; a NaN shows as 0.
int HundredthsOf(double fraction)
{
    const double hundredths = std::round(fraction * 100);
    // std::round keeps a NaN, and converting a NaN to int has no defined result, so it is caught
    // before the clamp and the cast.
    if (std::isnan(hundredths))
        return 0;
    // Clamping before the cast keeps the conversion defined. For example, 1e12 hundredths becomes
    // INT_MAX.
    return static_cast<int>(std::clamp<double>(hundredths, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

// Hundredths as a single-precision fraction.
float FractionOf(float hundredths)
{
    // The result is only close to the decimal value: 29 gives a float slightly below 0.29.
    // TwoDecimals removes that error before the value is stored.
    return hundredths / 100.0f;
}

// Rounded half away from zero to two decimals.
double TwoDecimals(float value)
{
    // The value is widened to double before scaling. 0.29f is about 0.28999999; times 100 that is
    // about 28.999999, which rounds to 29 and divides back to the double nearest 0.29.
    return std::round(static_cast<double>(value) * 100) / 100;
}

// Both ends are inclusive. A scale of 15 hundredths becomes 0.15 after TwoDecimals, which equals
// kMinScale and passes.
bool InRange(double value, double low, double high)
{
    return value >= low && value <= high;
}

// Puts the bitmap, right-aligned, in the given column and the edit in the next one. Each number
// therefore takes two grid columns, so callers step their columns by two.
CUpDownEdit* AddNumber(int id, int minimum, int maximum, UINT bitmap, QGridLayout* grid, int row, int column)
{
    auto* edit = Named(new CUpDownEdit(minimum, maximum, 1), id);
    edit->setFixedWidth(DialogUnitsToPixels(edit->font(), 24, 12).width() + 8);
    grid->addWidget(new CBitmapStatic(-1, bitmap), row, column, Qt::AlignRight);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

} // namespace

CPageHotSetBeforeDlg::CPageHotSetBeforeDlg(CPageHotSetDlg& owner, const CPacks& packs)
    : CPageHotSetAttributeDlg(owner, IDD), m_packs(packs)
{
    // The pack combo only exists after BuildControls, so it is filled afterwards from the page's
    // own copy of the store.
    BuildControls();
    m_pack->Fill(m_packs);
}

void CPageHotSetBeforeDlg::BuildControls()
{
    auto* corrections = new QGroupBox(QStringLiteral("Color and Crop/Scale Corrections"));
    auto* grid = new QGridLayout(corrections);
    m_resetColor = new CBitmapStatic(IDC_RESET_COLOR, IDB_RESET);
    m_resetCrop = new CBitmapStatic(IDC_RESET_CROP, IDB_RESET);
    grid->addWidget(m_resetColor, 0, 0);
    m_intensityEdit = AddNumber(IDC_INTENSITY, -40, 40, IDB_INTENSITY, grid, 0, 1);
    m_contrastEdit = AddNumber(IDC_CONTRAST, -20, 20, IDB_CONTRAST, grid, 0, 3);
    m_redEdit = AddNumber(IDC_RED, -40, 40, IDB_RED, grid, 0, 5);
    m_greenEdit = AddNumber(IDC_GREEN, -40, 40, IDB_GREEN, grid, 0, 7);
    m_blueEdit = AddNumber(IDC_BLUE, -40, 40, IDB_BLUE, grid, 0, 9);
    grid->addWidget(m_resetCrop, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("for bitmap files only:")), 1, 1, 1, 4);
    m_scaleEdit = AddNumber(IDC_SCALE, 15, 500, IDB_SCALE, grid, 1, 5);
    m_offsetXEdit = AddNumber(IDC_OFFSET_X, -150, 150, IDB_OFFSET_X, grid, 1, 7);
    m_offsetYEdit = AddNumber(IDC_OFFSET_Y, -150, 150, IDB_OFFSET_Y, grid, 1, 9);
    // The page filters events on both bitmaps, so their clicks arrive in eventFilter.
    for (CBitmapStatic* reset : {m_resetColor, m_resetCrop}) {
        reset->setCursor(Qt::PointingHandCursor);
        reset->installEventFilter(this);
    }

    auto* bitmaps = new QGroupBox(QStringLiteral("For bitmap files"));
    auto* row = new QHBoxLayout(bitmaps);
    m_pack = Named(new CPacksCtl, IDC_PACK);
    m_copiesEdit = Named(new QLineEdit, IDC_COPIES);
    m_copiesEdit->setFixedWidth(DialogUnitsToPixels(m_copiesEdit->font(), 24, 12).width() + 8);
    m_copiesFromFileNameBox = Named(new QCheckBox(QStringLiteral("file(#).xxx")), IDC_COPIES_FROM_NAME);
    row->addWidget(BuddyLabel(QStringLiteral("Pac&k:"), m_pack));
    row->addWidget(m_pack, 1);
    row->addWidget(BuddyLabel(QStringLiteral("&Copies:"), m_copiesEdit));
    row->addWidget(m_copiesEdit);
    row->addWidget(m_copiesFromFileNameBox);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(corrections);
    layout->addWidget(bitmaps);
    layout->addStretch();

    for (CUpDownEdit* edit : {m_intensityEdit, m_contrastEdit, m_redEdit, m_greenEdit, m_blueEdit, m_scaleEdit,
                              m_offsetXEdit, m_offsetYEdit})
        connect(edit, &QLineEdit::textChanged, this, &CPageHotSetBeforeDlg::MarkModified);
    connect(m_copiesEdit, &QLineEdit::textChanged, this, &CPageHotSetBeforeDlg::MarkModified);
    // clicked fires only on the operator's click, not on setChecked. Writing the box during Load
    // therefore does not mark a change.
    connect(m_copiesFromFileNameBox, &QCheckBox::clicked, this, &CPageHotSetBeforeDlg::MarkModified);
    // Only the operator's choice counts: selecting by id on loading is not a
    // change.
    connect(m_pack, QOverload<int>::of(&QComboBox::activated), this, &CPageHotSetBeforeDlg::MarkModified);
}

void CPageHotSetBeforeDlg::UpdateData(bool save)
{
    // With save true, these calls read the controls into the members; with save false, they write
    // the members into the controls. Load and Save both rely on this.
    DDX_IntDefault(save, m_intensityEdit, m_intensity, 0);
    DDX_IntDefault(save, m_contrastEdit, m_contrast, 0);
    DDX_IntDefault(save, m_redEdit, m_red, 0);
    DDX_IntDefault(save, m_greenEdit, m_green, 0);
    DDX_IntDefault(save, m_blueEdit, m_blue, 0);
    DDX_IntDefault(save, m_scaleEdit, m_scale, 100);
    DDX_IntDefault(save, m_offsetXEdit, m_offsetX, 0);
    DDX_IntDefault(save, m_offsetYEdit, m_offsetY, 0);
    DDX_IntDefault(save, m_copiesEdit, m_copies, 1);
    DDX_Check(save, m_copiesFromFileNameBox, m_copiesFromFileName);
}

void CPageHotSetBeforeDlg::Load(const CHotFolder& record)
{
    m_scale = HundredthsOf(record.cropScale.scale);
    // The horizontal offset is shown with its sign turned. For example, a record x of -0.25 shows
    // as 25, and CropScaleOfFields turns it back.
    m_offsetX = HundredthsOf(-record.cropScale.x);
    m_offsetY = HundredthsOf(record.cropScale.y);
    m_red = record.corrections.Red();
    m_green = record.corrections.Green();
    m_blue = record.corrections.Blue();
    m_intensity = record.corrections.Intensity();
    m_contrast = record.corrections.Contrast();
    if (m_pack->SelectById(record.packId)) {
        // Forgets the id kept from an earlier folder, so it cannot be saved into this one.
        m_unlistedPackId = ObjectID();
    } else {
        // Showing the previous folder's pack would hand it to this folder on
        // the next save.
        m_pack->setCurrentIndex(-1);
        // Save writes this id back for as long as the combo selects nothing.
        m_unlistedPackId = record.packId;
    }
    m_copies = record.copies;
    m_copiesFromFileName = record.copiesFromFileName;
    UpdateData(false);
}

CropScale CPageHotSetBeforeDlg::CropScaleOfFields() const
{
    const float x = FractionOf(-static_cast<float>(m_offsetX));
    const float y = FractionOf(static_cast<float>(m_offsetY));
    const float scale = FractionOf(static_cast<float>(m_scale));
    CropScale cropScale;
    const double roundedX = TwoDecimals(x);
    const double roundedY = TwoDecimals(y);
    const double roundedScale = TwoDecimals(scale);
    // The rounded values are used only when all three lie in range. For example, scale 600 gives
    // 6.0, which is beyond kMaxScale, so all three go to the clamping branch and the scale becomes
    // 5.0.
    if (InRange(roundedScale, kMinScale, kMaxScale) && InRange(roundedX, -kMaxOffset, kMaxOffset) &&
        InRange(roundedY, -kMaxOffset, kMaxOffset)) {
        cropScale.x = roundedX;
        cropScale.y = roundedY;
        cropScale.scale = roundedScale;
    } else {
        cropScale.x = std::clamp<double>(x, -kMaxOffset, kMaxOffset);
        cropScale.y = std::clamp<double>(y, -kMaxOffset, kMaxOffset);
        cropScale.scale = std::clamp<double>(scale, kMinScale, kMaxScale);
    }
    return cropScale;
}

General CPageHotSetBeforeDlg::CorrectionsOfFields() const
{
    General corrections;
    // When Set refuses the values, each one is clamped to its own General range and set again.
    if (!corrections.Set(m_red, m_green, m_blue, m_intensity, m_contrast, 0)) {
        auto clamp = [](int value, General::Range range) { return std::clamp(value, range.low, range.high); };
        corrections.Set(clamp(m_red, General::kBalanceRange), clamp(m_green, General::kBalanceRange),
                        clamp(m_blue, General::kBalanceRange), clamp(m_intensity, General::kIntensityRange),
                        clamp(m_contrast, General::kContrastRange), 0);
    }
    return corrections;
}

void CPageHotSetBeforeDlg::Save(CHotFolder& record)
{
    UpdateData(true);
    record.cropScale = CropScaleOfFields();
    record.corrections = CorrectionsOfFields();
    // An index of -1 means the operator picked nothing since Load, so the kept unlisted id is
    // written back.
    record.packId = m_pack->currentIndex() == -1 ? m_unlistedPackId : ObjectID(m_pack->GetSelected().id);
    // The record holds copies in 16 bits.
    record.copies = static_cast<SHORT>(
        std::clamp<int>(m_copies, std::numeric_limits<SHORT>::min(), std::numeric_limits<SHORT>::max()));
    record.copiesFromFileName = m_copiesFromFileName ? 1 : 0;
}

void CPageHotSetBeforeDlg::OnResetColor()
{
    // Only the five correction members and their controls are written. Unsaved edits in the other
    // fields stay as they are.
    m_intensity = m_contrast = m_red = m_green = m_blue = 0;
    DDX_IntDefault(false, m_intensityEdit, m_intensity, 0);
    DDX_IntDefault(false, m_contrastEdit, m_contrast, 0);
    DDX_IntDefault(false, m_redEdit, m_red, 0);
    DDX_IntDefault(false, m_greenEdit, m_green, 0);
    DDX_IntDefault(false, m_blueEdit, m_blue, 0);
    // Called directly, so a reset counts as a change even when no field's text differs.
    MarkModified();
}

void CPageHotSetBeforeDlg::OnResetCrop()
{
    m_scale = 100;
    m_offsetX = m_offsetY = 0;
    // 100 is the unscaled size and 0 the uncentred offset, the same values the Pre-Processing page
    // shows for a default record.
    DDX_IntDefault(false, m_scaleEdit, m_scale, 100);
    DDX_IntDefault(false, m_offsetXEdit, m_offsetX, 0);
    DDX_IntDefault(false, m_offsetYEdit, m_offsetY, 0);
    MarkModified();
}

bool CPageHotSetBeforeDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Acting on the release rather than the press lets the operator cancel by moving off the
    // bitmap.
    if (event->type() == QEvent::MouseButtonRelease && (watched == m_resetColor || watched == m_resetCrop)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* reset = static_cast<QWidget*>(watched);
        // A disabled bitmap ignores clicks, so the pages that EnableAll turned off cannot be
        // reset.
        if (mouse->button() == Qt::LeftButton && reset->rect().contains(mouse->pos()) && reset->isEnabled()) {
            if (watched == m_resetColor)
                OnResetColor();
            else
                OnResetCrop();
            // Returning true consumes the release; every other event goes on to the base filter.
            return true;
        }
    }
    return CPageHotSetAttributeDlg::eventFilter(watched, event);
}
