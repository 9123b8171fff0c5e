#include "glyphs.h"

#include <QPixmap>
#include <QPointF>
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// The standard 16-colour palette: the colours the pictures use.
const QRgb Black = qRgb(0, 0, 0), Maroon = qRgb(128, 0, 0), Olive = qRgb(128, 128, 0), Navy = qRgb(0, 0, 128),
           Teal = qRgb(0, 128, 128), Grey = qRgb(128, 128, 128), Silver = qRgb(192, 192, 192), Red = qRgb(255, 0, 0),
           Lime = qRgb(0, 255, 0), Yellow = qRgb(255, 255, 0), Blue = qRgb(0, 0, 255), Aqua = qRgb(0, 255, 255),
           White = qRgb(255, 255, 255);

/*
 * A picture described in design units (one unit is one pixel at scale 1) and
 * drawn straight onto the pixels of the size asked for: each pixel takes the
 * colour of the last shape that holds its centre. Nothing is scaled or
 * smoothed afterwards, so every size is as sharp as the first, and a shape
 * given on whole units gives exactly the classic pixels at scale 1.
 */
class Sketch {
public:
    Sketch(int width, int height, qreal scale, QRgb background)
        : scale_(scale), image_(qRound(width * scale), qRound(height * scale), QImage::Format_RGB32) {
        image_.fill(background);
    }

    // The units left <= x < right, top <= y < bottom.
    void Rect(qreal left, qreal top, qreal right, qreal bottom, QRgb colour) {
        FillPixels(Px(left), Px(top), Px(right), Px(bottom), colour);
    }

    // The outermost ring of that area, one unit thick but never thinner than
    // a pixel, so the outline survives any size.
    void Frame(qreal left, qreal top, qreal right, qreal bottom, QRgb colour) {
        const int l = Px(left), t = Px(top), r = Px(right), b = Px(bottom);
        const int w = std::max(1, qRound(scale_));
        FillPixels(l, t, r, t + w, colour);
        FillPixels(l, b - w, r, b, colour);
        FillPixels(l, t, l + w, b, colour);
        FillPixels(r - w, t, r, b, colour);
    }

    // A convex polygon, corners in order.
    void Polygon(std::initializer_list<QPointF> corners, QRgb colour) {
        const std::vector<QPointF> p(corners);
        Each(colour, [&](QPointF c) {
            bool left = false, right = false;
            for (size_t i = 0; i < p.size(); ++i) {
                const QPointF a = p[i], b = p[(i + 1) % p.size()];
                const qreal cross = (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
                left |= cross > 0;
                right |= cross < 0;
            }
            return !(left && right);
        });
    }

    // The ring inner <= distance from the centre < outer.
    void Ring(QPointF centre, qreal inner, qreal outer, QRgb colour) {
        Each(colour, [&](QPointF c) {
            const QPointF d = c - centre;
            const qreal r2 = QPointF::dotProduct(d, d);
            return r2 >= inner * inner && r2 < outer * outer;
        });
    }

    QImage Image() const { return image_; }

private:
    int Px(qreal units) const { return qRound(units * scale_); }

    void FillPixels(int left, int top, int right, int bottom, QRgb colour) {
        for (int y = std::max(top, 0); y < std::min(bottom, image_.height()); ++y)
            for (int x = std::max(left, 0); x < std::min(right, image_.width()); ++x) image_.setPixel(x, y, colour);
    }

    template <class Inside>
    void Each(QRgb colour, Inside inside) {
        for (int y = 0; y < image_.height(); ++y)
            for (int x = 0; x < image_.width(); ++x)
                if (inside(QPointF((x + 0.5) / scale_, (y + 0.5) / scale_))) image_.setPixel(x, y, colour);
    }

    qreal scale_;
    QImage image_;
};

// The whole button picture from its enabled image: the disabled half turns
// every dark pixel grey with a white shadow below right, the way disabled
// pictures are etched, and drops the light ones. The shadow moves with the
// scale, so the etching looks the same at every size.
QImage WithDisabledHalf(const QImage& enabled, qreal scale) {
    const int side = enabled.width();
    const int shift = std::max(1, qRound(scale));
    QImage glyph(2 * side, side, QImage::Format_RGB32);
    glyph.fill(Olive);
    auto dark = [&](int x, int y) {
        const QRgb p = enabled.pixel(x, y);
        return p != Olive && qGray(p) < 160;
    };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            glyph.setPixel(x, y, enabled.pixel(x, y));
            if (dark(x, y) && x + shift < side && y + shift < side) glyph.setPixel(side + x + shift, y + shift, White);
        }
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (dark(x, y)) glyph.setPixel(side + x, y, Grey);
    return glyph;
}

// One half of a button picture, olive made transparent.
QPixmap Half(const QImage& glyph, int which) {
    const int side = glyph.height();
    QImage part = glyph.copy(which * side, 0, side, side).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if ((part.pixel(x, y) & RGB_MASK) == (Olive & RGB_MASK)) part.setPixel(x, y, 0);
    return QPixmap::fromImage(part);
}

// The screen scales that the pictures are drawn for; Qt picks the one that
// matches the screen, and only scales between them for unusual settings.
constexpr qreal Scales[] = {1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4};

}  // namespace

QImage EditGlyph(qreal scale) {
    Sketch s(16, 16, scale, Olive);
    // A sheet of lined paper...
    s.Rect(1, 1, 12, 15, White);
    s.Frame(1, 1, 12, 15, Black);
    for (int y = 4; y <= 12; y += 2) s.Rect(3, y, 10, y + 1, Blue);
    // ...and a pencil across it, from its red end at the top right down to
    // its point; the body runs at 45 degrees.
    s.Polygon({{13.5, 1}, {16, 3.5}, {7.5, 12}, {5, 9.5}}, Black);
    s.Polygon({{13.5, 2}, {15, 3.5}, {7.5, 11}, {6, 9.5}}, Yellow);
    s.Polygon({{13.5, 1}, {16, 3.5}, {15.5, 4}, {13, 1.5}}, Red);
    s.Polygon({{5, 9.5}, {7.5, 12}, {3, 14}}, Maroon);
    s.Polygon({{3.6, 12.6}, {4.4, 13.4}, {3, 14}}, Black);
    return WithDisabledHalf(s.Image(), scale);
}

QImage StopGlyph(qreal scale) {
    Sketch s(16, 16, scale, Olive);
    // A red ring with a bar from top left to bottom right.
    s.Ring({7.5, 7.5}, 4.5, 6.5, Red);
    s.Polygon({{3.5, 2.5}, {12.5, 11.5}, {11.5, 12.5}, {2.5, 3.5}}, Red);
    return WithDisabledHalf(s.Image(), scale);
}

QImage StartGlyph(qreal scale) {
    Sketch s(16, 16, scale, Olive);
    // A monitor with a coloured screen...
    s.Rect(2, 0, 14, 10, Silver);
    s.Frame(2, 0, 14, 10, Black);
    s.Rect(4, 2, 12, 8, Teal);
    s.Frame(4, 2, 12, 8, Black);
    s.Rect(5, 3, 8, 4, Lime);
    s.Rect(5, 5, 10, 6, Yellow);
    s.Rect(6, 10, 10, 11, Black);
    // ...above a keyboard with two rows of keys. The bottom row stays empty:
    // it holds the transparent colour.
    s.Rect(0, 11, 16, 15, Silver);
    s.Frame(0, 11, 16, 15, Black);
    for (int x = 2; x <= 12; x += 2) s.Rect(x, 12, x + 1, 13, Grey);
    for (int x = 3; x <= 13; x += 2) s.Rect(x, 13, x + 1, 14, Grey);
    return WithDisabledHalf(s.Image(), scale);
}

QIcon GlyphIcon(GlyphDrawing drawing) {
    QIcon icon;
    for (qreal scale : Scales) {
        const QImage glyph = drawing(scale);
        icon.addPixmap(Half(glyph, 0), QIcon::Normal);
        icon.addPixmap(Half(glyph, 1), QIcon::Disabled);
    }
    return icon;
}

QImage ProgramImage(int pixels) {
    // Four pentominoes on a white board, outlined like the solution picture.
    Sketch s(32, 32, pixels / 32.0, White);
    struct Square {
        int c, r;
        QRgb colour;
    };
    const Square squares[] = {
        {0, 0, Red},    {1, 0, Red},    {2, 0, Red},    {3, 0, Red},    {0, 1, Red},     // L
        {1, 1, Aqua},   {2, 1, Aqua},   {3, 1, Aqua},   {2, 2, Aqua},   {2, 3, Aqua},    // T
        {0, 2, Navy},   {1, 2, Navy},   {0, 3, Navy},   {1, 3, Navy},   {0, 4, Navy},    // P
        {3, 2, Yellow}, {3, 3, Yellow}, {1, 4, Yellow}, {2, 4, Yellow}, {3, 4, Yellow},  // V
    };
    for (const Square& q : squares) s.Rect(3 + q.c * 7, 1 + q.r * 6, 10 + q.c * 7, 7 + q.r * 6, q.colour);
    s.Frame(2, 0, 31, 31, Black);
    return s.Image();
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int pixels : {16, 20, 24, 32, 40, 48, 64, 96, 128}) icon.addPixmap(QPixmap::fromImage(ProgramImage(pixels)));
    return icon;
}
