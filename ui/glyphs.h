// The pictures of the main window's buttons and the program icon, drawn in
// code in the standard 16-colour palette at whatever size the screen needs.
#pragma once

#include <QIcon>
#include <QImage>

// A button picture at `scale` times its design size: 32 x 16 pixels at scale
// 1, the enabled image on the left and its grey-and-white disabled image on
// the right. Olive, the colour of the bottom-left pixel, is transparent; no
// picture uses it for anything else, and none draws on that pixel.
QImage EditGlyph(qreal scale = 1);
QImage StopGlyph(qreal scale = 1);
QImage StartGlyph(qreal scale = 1);

using GlyphDrawing = QImage (*)(qreal scale);

// The two halves of a button picture as a 16 x 16 icon with its disabled
// look, drawn afresh for the usual screen scales (100 % to 400 %) so that no
// size is a blown-up bitmap.
QIcon GlyphIcon(GlyphDrawing drawing);

// The program icon at `pixels` x `pixels`: 32 is its design size.
QImage ProgramImage(int pixels);
// The program icon, drawn for the usual sizes and screen scales.
QIcon ProgramIcon();
