// Dialog units: layout measures relative to a font, a quarter of its average
// character width across and an eighth of its height down.
#pragma once

#include <QSize>

class QFont;

struct DialogBaseUnits {
    int x; // average character width in pixels
    int y; // character height in pixels
};

DialogBaseUnits GetDialogBaseUnits(const QFont& font);
// The system's base units: those of the application's default font.
DialogBaseUnits GetDialogBaseUnits();

// A size given in dialog units of the font, in pixels (truncated).
QSize DialogUnitsToPixels(const QFont& font, int width, int height);
