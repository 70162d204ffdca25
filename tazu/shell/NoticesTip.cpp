#include "tazu/shell/NoticesTip.h"

#include "tazu/shell/WrappedLines.h"

namespace {

// The line that stands for the earlier notices left out of the tip.
QString EarlierNotices(int count)
{
    if (count == 1)
        return QStringLiteral("(1 earlier notice: scroll the line up to read it)");
    return QStringLiteral("(%1 earlier notices: scroll the line up to read them)").arg(count);
}

// A line less the spaces (or the line separator) it was broken after,
// which would only widen the tip.
QString Trimmed(QString line)
{
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

} // namespace

QStringList NoticesTipLines(const QStringList& notices, const QFont& font, int width, int room)
{
    const auto toldOf = [&](int earlier) {
        return earlier > 0 ? WrapLines(EarlierNotices(earlier), font, width) : QStringList();
    };
    QStringList shown;
    // The notices not shown: the earliest, as the newest are taken first.
    int left = notices.size();
    while (left > 0) {
        const QStringList lines = WrapLines(notices.at(left - 1), font, width);
        const bool newest = left == notices.size();
        if (!newest && shown.size() + lines.size() + toldOf(left - 1).size() > room)
            break;
        shown = lines + shown;
        --left;
    }
    return toldOf(left) + shown;
}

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
