#include "tazu/shell/ShortenedNames.h"

#include <QFontMetrics>

namespace {

constexpr QChar kEllipsis(0x2026);
// Qt takes this control character for the separator of a text's variants
// of different lengths when it shortens one, and keeps only the first that
// fits, or the last; a name may hold it, and must be cut in its middle all
// the same. It is left out of a shortened name.
constexpr QChar kVariantSeparator(0x9C);

QString ShortenRun(QString run, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(run) <= width)
        return run;
    run.remove(kVariantSeparator);
    const QString shortened = metrics.elidedText(run, Qt::ElideMiddle, width);
    return shortened.isEmpty() ? QString(kEllipsis) : shortened;
}

} // namespace

QString ShortenLongNames(const QString& text, const QFontMetrics& metrics, int width)
{
    QString result;
    result.reserve(text.size());
    int start = 0;
    while (start < text.size()) {
        int end = start;
        const bool space = text.at(start).isSpace();
        while (end < text.size() && text.at(end).isSpace() == space)
            ++end;
        const QString run = text.mid(start, end - start);
        result += space ? run : ShortenRun(run, metrics, width);
        start = end;
    }
    return result;
}
