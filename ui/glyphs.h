// The pictures of the main window's buttons and the program icon, drawn in
// code in the standard 16-colour palette.
#pragma once

#include <QIcon>
#include <QImage>

// A button picture: 32 x 16 pixels, the enabled image on the left and its
// grey-and-white disabled image on the right; the colour of the bottom-left
// pixel (olive) is transparent.
QImage EditGlyph();
QImage StopGlyph();
QImage StartGlyph();

// The two halves of a button picture as an icon with its disabled look.
QIcon GlyphIcon(const QImage& glyph);

// The program icon, 32 x 32.
QIcon ProgramIcon();
