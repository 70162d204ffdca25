/*
 * Derives dialog base units from a font's metrics and scales sizes given in dialog units to
 * pixels.
 */
#include "tazu/shell/DialogUnits.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

DialogBaseUnits GetDialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width of the Latin letters, rounded to whole pixels.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters/26 is twice the average width per letter; adding 1 and halving rounds it. For 364
    // px: 14, then 7. For 390 px: 15, then 8.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

DialogBaseUnits GetDialogBaseUnits()
{
    return GetDialogBaseUnits(QApplication::font());
}

QSize DialogUnitsToPixels(const QFont& font, int width, int height)
{
    const DialogBaseUnits base = GetDialogBaseUnits(font);
    // With base units 7 by 16, a size of 40 by 14 dialog units becomes 70 by 28 pixels; integer
    // division truncates.
    return QSize(width * base.x / 4, height * base.y / 8);
}
