// Text whose long names (a file's, a folder's path) are shortened in the
// middle, so that a line of a few hundred pixels still shows what is said
// after them. A name is taken to be a run of characters without spaces:
// the texts shown this way say everything else in words.
#pragma once

#include <QString>

class QFontMetrics;

// The text with every run without spaces that is wider than width, drawn
// as metrics measures, cut in its middle to width, an ellipsis ("…") in
// place of what is left out; the spaces and shorter runs are kept as they
// are. A width too small for more keeps the ellipsis alone.
QString ShortenLongNames(const QString& text, const QFontMetrics& metrics, int width);
