// The tool tip of the notice line: the notices whole, wrapped for the
// screen, as many of the newest as the screen's height holds.
#pragma once

#include <QString>
#include <QStringList>

class QFont;

// The lines of the tool tip for the notices (the newest last) drawn with
// font, wrapped within width pixels, and no more than room of them: the
// newest notices whole, as many as fit, after a line that tells how many
// earlier ones are left to the line. The newest is always there whole,
// even where it alone takes more than room.
QStringList NoticesTipLines(const QStringList& notices, const QFont& font, int width, int room);

// The text that makes a tool tip draw the lines as they are, one under
// another, never breaking one again. It is rich text with every character
// of the lines escaped, whatever they hold: a tip is taken for rich text by
// what its first line looks like, which a file name in a notice could
// otherwise decide.
QString TipTextOfLines(const QStringList& lines);
