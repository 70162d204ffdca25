/*
 * Each paragraph gets its own QTextLayout with every line set to the full width, and each line's
 * span is cut from the paragraph text.
 */
#include "tazu/shell/WrappedLines.h"

#include <QTextLayout>
#include <QTextOption>

QStringList WrapLines(const QString& text, const QFont& font, int width)
{
    QTextOption option;
    // Breaks inside a word only where no space fits, as a long file name needs.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines;
}
