// Text broken into lines that fit a width, as a word-wrapping text control
// breaks it: at spaces where it can, anywhere where a word (a long file
// name) is wider than the width.
#pragma once

#include <QStringList>

class QFont;

// The lines of text drawn with font within width pixels, each paragraph
// (a line feed ends one) starting a line of its own. A line keeps the spaces
// it was broken after, so that the lines run together give the text back
// without its line feeds. A width too small for one character still gives
// one character a line.
QStringList WrapLines(const QString& text, const QFont& font, int width);
