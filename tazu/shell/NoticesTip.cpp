#include "tazu/shell/NoticesTip.h"

namespace {

// A line less the spaces (or the line separator) it was broken after,
// which would only widen the tip.
QString Trimmed(QString line)
{
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

} // namespace

QString TipTextOfLines(const QStringList& lines)
{
    // Lines that cannot be broken (white space kept as it is): a tip of
    // rich text is laid out for a width of its own choosing, which would
    // break them again.
    QStringList escaped;
    for (const QString& line : lines)
        escaped.append(Trimmed(line).toHtmlEscaped());
    return QStringLiteral("<p style=\"white-space:pre\">") + escaped.join(QStringLiteral("<br>")) +
           QStringLiteral("</p>");
}
