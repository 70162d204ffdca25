// The tool tip of the notice line: the notices whole, wrapped for the
// screen.
#pragma once

#include <QString>
#include <QStringList>

// The text that makes a tool tip draw the lines as they are, one under
// another, never breaking one again. It is rich text with every character
// of the lines escaped, whatever they hold: a tip is taken for rich text by
// what its first line looks like, which a file name in a notice could
// otherwise decide.
QString TipTextOfLines(const QStringList& lines);
