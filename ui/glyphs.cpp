#include "glyphs.h"

#include <QPainter>
#include <QPixmap>

namespace {

// The standard 16-colour palette, by name.
const QColor Black(0, 0, 0), Maroon(128, 0, 0), Green(0, 128, 0), Olive(128, 128, 0), Navy(0, 0, 128),
    Purple(128, 0, 128), Teal(0, 128, 128), Grey(128, 128, 128), Silver(192, 192, 192), Red(255, 0, 0), Lime(0, 255, 0),
    Yellow(255, 255, 0), Blue(0, 0, 255), Fuchsia(255, 0, 255), Aqua(0, 255, 255), White(255, 255, 255);

QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Olive);
    return image;
}

// Makes the 32 x 16 picture from a 16 x 16 enabled image: the disabled half
// turns every dark pixel grey with a white shadow below right, the way
// disabled pictures are etched, and drops the light ones.
QImage WithDisabledHalf(const QImage& enabled) {
    QImage glyph = Blank(32, 16);
    QImage off = Blank(16, 16);
    auto dark = [&](int x, int y) {
        const QRgb p = enabled.pixel(x, y);
        return p != Olive.rgb() && qGray(p) < 160;
    };
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            if (dark(x, y)) off.setPixelColor(x + 1, y + 1, White);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (dark(x, y)) off.setPixelColor(x, y, Grey);
    QPainter p(&glyph);
    p.drawImage(0, 0, enabled);
    p.drawImage(16, 0, off);
    return glyph;
}

QPixmap Half(const QImage& glyph, int left) {
    QImage part = glyph.copy(left, 0, 16, 16).convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = glyph.pixel(0, glyph.height() - 1);
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            if (part.pixel(x, y) == transparent) part.setPixel(x, y, 0);
    return QPixmap::fromImage(part);
}

}  // namespace

QImage EditGlyph() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    // A sheet of lined paper...
    p.setPen(Black);
    p.setBrush(White);
    p.drawRect(1, 1, 10, 13);
    p.setPen(Blue);
    for (int y = 4; y <= 12; y += 2) p.drawLine(3, y, 9, y);
    // ...and a pencil across it, from the top right down to its point.
    const QPoint body[] = {{13, 1}, {15, 3}, {7, 11}, {5, 9}};
    p.setPen(Black);
    p.setBrush(Yellow);
    p.drawPolygon(body, 4);
    p.setPen(Maroon);
    p.drawLine(6, 11, 4, 13);
    p.drawPoint(4, 12);
    p.setPen(Black);
    p.drawPoint(3, 13);
    p.setPen(Red);
    p.drawLine(13, 1, 15, 3);
    return WithDisabledHalf(image);
}

QImage StopGlyph() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    QPen pen(Red, 2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(2, 2, 11, 11);
    p.drawLine(4, 4, 11, 11);
    return WithDisabledHalf(image);
}

QImage StartGlyph() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    // A monitor with a coloured screen...
    p.setPen(Black);
    p.setBrush(Silver);
    p.drawRect(2, 0, 11, 9);
    p.setBrush(Teal);
    p.drawRect(4, 2, 7, 5);
    p.setPen(Lime);
    p.drawLine(5, 3, 7, 3);
    p.setPen(Yellow);
    p.drawLine(5, 5, 9, 5);
    p.setPen(Black);
    p.drawLine(6, 10, 9, 10);
    // ...above a keyboard.
    p.setBrush(Silver);
    p.drawRect(0, 11, 15, 4);
    p.setPen(Grey);
    for (int x = 2; x <= 13; x += 2) p.drawPoint(x, 13);
    return WithDisabledHalf(image);
}

QIcon GlyphIcon(const QImage& glyph) {
    QIcon icon;
    icon.addPixmap(Half(glyph, 0), QIcon::Normal);
    icon.addPixmap(Half(glyph, 16), QIcon::Disabled);
    return icon;
}

QIcon ProgramIcon() {
    // Four pentominoes on a white board, outlined like the solution picture.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(White);
    QPainter p(&image);
    struct Square {
        int c, r;
        QColor colour;
    };
    const Square squares[] = {
        {0, 0, Red},    {1, 0, Red},    {2, 0, Red},    {3, 0, Red},    {0, 1, Red},     // L
        {1, 1, Aqua},   {2, 1, Aqua},   {3, 1, Aqua},   {2, 2, Aqua},   {2, 3, Aqua},    // T
        {0, 2, Navy},   {1, 2, Navy},   {0, 3, Navy},   {1, 3, Navy},   {0, 4, Navy},    // P
        {3, 2, Yellow}, {3, 3, Yellow}, {1, 4, Yellow}, {2, 4, Yellow}, {3, 4, Yellow},  // V
    };
    for (const Square& s : squares) p.fillRect(1 + s.c * 7 + 2, 1 + s.r * 6, 7, 6, s.colour);
    p.setPen(Black);
    p.drawRect(2, 0, 28, 30);
    p.end();
    return QIcon(QPixmap::fromImage(image));
}
