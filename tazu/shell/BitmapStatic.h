// Statics that show a bitmap of the program's resources, its dialog greys
// shown in the 3-D colours of the palette the static sits on.
#pragma once

#include <QImage>
#include <QLabel>

#include "platform/win32/types.h"

class QPalette;

// The image with its dark grey (128), grey (192) and light grey (223)
// pixels replaced by the palette's shadow (Dark), face (Button) and light
// (Midlight) colours; every other pixel stays.
QImage MapTo3DColors(QImage image, const QPalette& palette);

class CBitmapStatic : public QLabel {
public:
    // Named after its control id. An id the program has no bitmap of leaves
    // the static empty.
    CBitmapStatic(int controlId, UINT bitmapId, QWidget* parent = nullptr);

    UINT BitmapId() const { return m_bitmapId; }

protected:
    // A static moved into another dialog, or shown under other colours,
    // maps its greys again.
    void changeEvent(QEvent* event) override;

private:
    void ShowBitmap();

    UINT m_bitmapId;
    QImage m_bitmap;
};
