// The Pre-Processing page of a hot folder: the colour corrections given to
// every page built from its files, and for bitmap files the crop/scale, the
// pack and the copies. Scale and offsets are shown in hundredths (percent),
// rounded to the nearest; values beyond the fields' ranges reach the record
// clamped.
#pragma once

#include "Almek/ObjectID.h"
#include "tazu/rip/Packs.h"
#include "tazu/shell/PageHotSetAttributeDlg.h"

class CBitmapStatic;
class CPacksCtl;
class CUpDownEdit;
class QCheckBox;
class QLineEdit;
struct CropScale;
class General;

class CPageHotSetBeforeDlg : public CPageHotSetAttributeDlg {
    Q_OBJECT

public:
    enum { IDD = 212 };
    enum {
        IDC_INTENSITY = 1088,
        IDC_CONTRAST = 1089,
        IDC_RED = 1090,
        IDC_GREEN = 1091,
        IDC_BLUE = 1092,
        IDC_SCALE = 1093,
        IDC_OFFSET_X = 1094,
        IDC_OFFSET_Y = 1095,
        IDC_RESET_COLOR = 1096,
        IDC_RESET_CROP = 1097,
        IDC_PACK = 1098,
        IDC_COPIES = 1099,
        IDC_COPIES_FROM_NAME = 1122,
    };

    // packs: the store the pack combo lists (copied; the copy shares the
    // packs).
    CPageHotSetBeforeDlg(CPageHotSetDlg& owner, const CPacks& packs);

    void Load(const CHotFolder& record) override;
    void Save(CHotFolder& record) override;

protected:
    // Clicks on the two reset bitmaps.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void UpdateData(bool save);
    void OnResetColor();
    void OnResetCrop();
    CropScale CropScaleOfFields() const;
    General CorrectionsOfFields() const;

    // Scale in percent, offsets in hundredths (the horizontal one with its
    // sign turned), corrections as they are.
    int m_scale = 100;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_intensity = 0;
    int m_contrast = 0;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    int m_copies = 1;
    int m_copiesFromFileName = 0;
    // The record's pack when the store has no pack of its id: the combo then
    // selects nothing, and the id is kept unless the operator picks a pack.
    ObjectID m_unlistedPackId;

    CPacks m_packs;
    CUpDownEdit* m_scaleEdit = nullptr;
    CUpDownEdit* m_offsetXEdit = nullptr;
    CUpDownEdit* m_offsetYEdit = nullptr;
    CUpDownEdit* m_intensityEdit = nullptr;
    CUpDownEdit* m_contrastEdit = nullptr;
    CUpDownEdit* m_redEdit = nullptr;
    CUpDownEdit* m_greenEdit = nullptr;
    CUpDownEdit* m_blueEdit = nullptr;
    CBitmapStatic* m_resetColor = nullptr;
    CBitmapStatic* m_resetCrop = nullptr;
    CPacksCtl* m_pack = nullptr;
    QLineEdit* m_copiesEdit = nullptr;
    QCheckBox* m_copiesFromFileNameBox = nullptr;
};
