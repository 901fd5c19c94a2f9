#pragma once

#include <QColor>

class QTextDocument;

namespace tarvik::widgets {

// The contrast a reader needs between text and what it stands on (WCAG AA, normal text).
inline constexpr double kReadableContrast = 4.5;

// The contrast ratio of two colours as WCAG counts it, from 1 to 21.
double ContrastRatio(const QColor& first, const QColor& second);
// Darker than middle grey: white text reads better on it than black.
bool IsDark(const QColor& colour);
// colour as text on background: itself where it reads there, else the first colour on its way
// to white (on a dark background) or black that does.
QColor ReadableText(const QColor& colour, const QColor& background);

// The colours a document's items set themselves, made readable on a dark page: backgrounds too
// light for the page's text to read on are darkened, and text colours that read too faintly on
// what they stand on are lightened, each as little as it takes, its hue kept. Formats without a
// colour of their own are left as they are.
void KeepColoursReadable(QTextDocument* document, const QColor& pageBackground, const QColor& pageText);

}  // namespace tarvik::widgets
