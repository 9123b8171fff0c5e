// The button pictures and the program icon read back as pixels and compared
// with pictures drawn here by hand, as rows of letters: '.' the transparent
// colour (olive in the pictures, no pixel at all in the icons), 'k' black,
// 'w' white, 'g' grey, 's' silver, 'b' blue, 'y' yellow, 'r' red, 'm' maroon,
// 't' teal, 'l' lime, 'a' aqua, 'n' navy; 'o' an olive pixel left in an icon, '?' anything else.
#include <QtTest>

#include "glyphs.h"
#include "uitest.h"

namespace {

// "Edit" at scale 1: the enabled image, then the disabled one.
const QStringList EditArt1 = {
    "................................", ".kkkkkkkkkkk.r...ggggggggggg.g..", ".kwwwwwwwwwkkyr..gwwwwwwwwwgg.g.",
    ".kwwwwwwwwwkyyyr.gw........gww.g", ".kwbbbbbbbkyyyk..gwgggggggg.w.g.", ".kwwwwwwwkyyyk...gw.wwwwwgww.g.w",
    ".kwbbbbbkyyyk....gwgggggg.w.g.w.", ".kwwwwwkyyyk.....gw.wwwgww.g.w..", ".kwbbbkyyykk.....gwgggg.w.ggw...",
    ".kwwwkyyykwk.....gw.wgww.g.gw...", ".kwbbmkykbwk.....gwgggg.ggwgw...", ".kwwmmmkwwwk.....gw.gggg.wwgw...",
    ".kwbmmbbbbwk.....gwggggggg.gw...", ".kwkwwwwwwwk.....gwgwwwwwwwgw...", ".kkkkkkkkkkk.....gggggggggggw...",
    "..................wwwwwwwwwww...",
};

// "Stop" at scale 1: the enabled image, then the disabled one.
const QStringList StopArt1 = {
    "................................", ".....rrrrr...........ggggg......", "...rrrrrrrrr.......ggggggggg....",
    "..rrr.....rrr.....gggwwwwwggg...", "..rrrr.....rr.....gggg.....ggw..", ".rr.rrr.....rr...ggwggg.....gg..",
    ".rr..rrr....rr...ggw.ggg....ggw.", ".rr...rrr...rr...ggw..ggg...ggw.", ".rr....rrr..rr...ggw...ggg..ggw.",
    ".rr.....rrr.rr...ggw....ggg.ggw.", "..rr.....rrrr.....gg.....ggggww.", "..rrr.....rrr.....ggg.....gggw..",
    "...rrrrrrrrr.......gggggggggww..", ".....rrrrr..........wgggggwww...", "......................wwwww.....",
    "................................",
};

// "Start" at scale 1: the enabled image, then the disabled one.
const QStringList StartArt1 = {
    "..kkkkkkkkkkkk....gggggggggggg..", "..kssssssssssk....gwwwwwwwwwwgw.", "..kskkkkkkkksk....gwgggggggg.gw.",
    "..kskllltttksk....gwggggggggwgw.", "..kskttttttksk....gwggggggggwgw.", "..kskyyyyytksk....gwgwwwwwggwgw.",
    "..kskttttttksk....gwggggggggwgw.", "..kskkkkkkkksk....gwggggggggwgw.", "..kssssssssssk....gw.wwwwwwwwgw.",
    "..kkkkkkkkkkkk....ggggggggggggw.", "......kkkk.........wwwggggwwwww.", "kkkkkkkkkkkkkkkkgggggggggggggggg",
    "ksgsgsgsgsgsgsskgwgwgwgwgwgwgwwg", "kssgsgsgsgsgsgskgw.g.g.g.g.g.g.g", "kkkkkkkkkkkkkkkkgggggggggggggggg",
    ".................wwwwwwwwwwwwwww",
};

// "Edit" enabled, at scale 2.
const QStringList EditArt2 = {
    "................................", "................................", "..kkkkkkkkkkkkkkkkkkkkkk..rr....",
    "..kkkkkkkkkkkkkkkkkkkkkk.krrr...", "..kkwwwwwwwwwwwwwwwwwwkkkkyrrr..", "..kkwwwwwwwwwwwwwwwwwwkkkyyyrrr.",
    "..kkwwwwwwwwwwwwwwwwwwkkyyyyyrrr", "..kkwwwwwwwwwwwwwwwwwkkyyyyyyyrr", "..kkwwbbbbbbbbbbbbbbkkyyyyyyykk.",
    "..kkwwbbbbbbbbbbbbbkkyyyyyyykk..", "..kkwwwwwwwwwwwwwwkkyyyyyyykk...", "..kkwwwwwwwwwwwwwkkyyyyyyykk....",
    "..kkwwbbbbbbbbbbkkyyyyyyykk.....", "..kkwwbbbbbbbbbkkyyyyyyykk......", "..kkwwwwwwwwwwkkyyyyyyykk.......",
    "..kkwwwwwwwwwkkyyyyyyykk........", "..kkwwbbbbbbkkyyyyyyykkk........", "..kkwwbbbbbkkyyyyyyykkkk........",
    "..kkwwwwwwkkyyyyyyykkwkk........", "..kkwwwwwwmkyyyyyykkwwkk........", "..kkwwbbbmmmkyyyykkbwwkk........",
    "..kkwwbbbmmmmkyykkbbwwkk........", "..kkwwwwmmmmmmkkkwwwwwkk........", "..kkwwwwmmmmmmmkwwwwwwkk........",
    "..kkwwbbmmmmmmbbbbbbwwkk........", "..kkwwbkmmmmbbbbbbbbwwkk........", "..kkwwwkkwwwwwwwwwwwwwkk........",
    "..kkwwkwwwwwwwwwwwwwwwkk........", "..kkkkkkkkkkkkkkkkkkkkkk........", "..kkkkkkkkkkkkkkkkkkkkkk........",
    "................................", "................................",
};

// "Stop" enabled, at scale 2.
const QStringList StopArt2 = {
    "................................", "................................", "...........rrrrrrrr.............",
    ".........rrrrrrrrrrrr...........", ".......rrrrrrrrrrrrrrrr.........", "......rrrrrrrrrrrrrrrrrr........",
    ".....rrrrrrr......rrrrrrr.......", "....rrrrrr..........rrrrrr......", "....rrrrrrr..........rrrrr......",
    "...rrrrrrrrr..........rrrrr.....", "...rrrr.rrrrr..........rrrr.....", "..rrrrr..rrrrr.........rrrrr....",
    "..rrrr....rrrrr.........rrrr....", "..rrrr.....rrrrr........rrrr....", "..rrrr......rrrrr.......rrrr....",
    "..rrrr.......rrrrr......rrrr....", "..rrrr........rrrrr.....rrrr....", "..rrrr.........rrrrr....rrrr....",
    "..rrrrr.........rrrrr..rrrrr....", "...rrrr..........rrrrr.rrrr.....", "...rrrrr..........rrrrrrrrr.....",
    "....rrrrr..........rrrrrrr......", "....rrrrrr..........rrrrrr......", ".....rrrrrrr......rrrrrrr.......",
    "......rrrrrrrrrrrrrrrrrr........", ".......rrrrrrrrrrrrrrrr.........", ".........rrrrrrrrrrrr...........",
    "...........rrrrrrrr.............", "................................", "................................",
    "................................", "................................",
};

// "Start" enabled, at scale 2.
const QStringList StartArt2 = {
    "....kkkkkkkkkkkkkkkkkkkkkkkk....", "....kkkkkkkkkkkkkkkkkkkkkkkk....", "....kksssssssssssssssssssskk....",
    "....kksssssssssssssssssssskk....", "....kksskkkkkkkkkkkkkkkksskk....", "....kksskkkkkkkkkkkkkkkksskk....",
    "....kksskkllllllttttttkksskk....", "....kksskkllllllttttttkksskk....", "....kksskkttttttttttttkksskk....",
    "....kksskkttttttttttttkksskk....", "....kksskkyyyyyyyyyyttkksskk....", "....kksskkyyyyyyyyyyttkksskk....",
    "....kksskkttttttttttttkksskk....", "....kksskkttttttttttttkksskk....", "....kksskkkkkkkkkkkkkkkksskk....",
    "....kksskkkkkkkkkkkkkkkksskk....", "....kksssssssssssssssssssskk....", "....kksssssssssssssssssssskk....",
    "....kkkkkkkkkkkkkkkkkkkkkkkk....", "....kkkkkkkkkkkkkkkkkkkkkkkk....", "............kkkkkkkk............",
    "............kkkkkkkk............", "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk", "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkssggssggssggssggssggssggsssskk", "kkssggssggssggssggssggssggsssskk", "kkssssggssggssggssggssggssggsskk",
    "kkssssggssggssggssggssggssggsskk", "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk", "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "................................", "................................",
};

const QHash<QRgb, QChar> Letters = {
    {qRgb(0, 0, 0), 'k'},     {qRgb(255, 255, 255), 'w'}, {qRgb(128, 128, 128), 'g'}, {qRgb(192, 192, 192), 's'},
    {qRgb(0, 0, 255), 'b'},   {qRgb(255, 255, 0), 'y'},   {qRgb(255, 0, 0), 'r'},     {qRgb(128, 0, 0), 'm'},
    {qRgb(0, 128, 128), 't'}, {qRgb(0, 255, 0), 'l'},     {qRgb(0, 255, 255), 'a'},   {qRgb(0, 0, 128), 'n'},
    {qRgb(128, 128, 0), 'o'},
};

// The picture as rows of letters; `olive` is the letter for an opaque olive
// pixel: '.' in a whole button picture, 'o' (a fault) in an icon.
QStringList Art(const QImage& picture, QChar olive) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            QChar letter = qAlpha(p) == 0    ? QChar('.')
                           : qAlpha(p) < 255 ? QChar('?')
                                             : Letters.value(p | 0xff000000, '?');
            if (letter == 'o') letter = olive;
            row += letter;
        }
        rows << row;
    }
    return rows;
}

QStringList Columns(const QStringList& rows, int from, int count) {
    QStringList part;
    for (const QString& row : rows) part << row.mid(from, count);
    return part;
}

// The disabled look of an enabled picture, by the rule of etched pictures:
// every dark pixel grey, with a white pixel `shift` down and to the right
// wherever that falls on no dark pixel; the rest transparent.
QStringList Etched(const QStringList& enabled, int shift) {
    const QString dark = "kgbrmtl";
    QStringList rows(enabled.size(), QString(enabled[0].size(), '.'));
    for (int y = 0; y < enabled.size(); ++y)
        for (int x = 0; x < enabled[y].size(); ++x) {
            if (!dark.contains(enabled[y][x])) continue;
            rows[y][x] = 'g';
            const int sx = x + shift, sy = y + shift;
            if (sy < enabled.size() && sx < enabled[sy].size() && !dark.contains(enabled[sy][sx])) rows[sy][sx] = 'w';
        }
    return rows;
}

GlyphDrawing Drawing(const QString& name) {
    return name == "Edit" ? EditGlyph : name == "Stop" ? StopGlyph : StartGlyph;
}

}  // namespace

class GlyphsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { uitest::QuietPlatformWarnings(); }

    void buttonPictures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("art1");
        QTest::addColumn<QStringList>("art2");
        QTest::newRow("Edit") << "Edit" << EditArt1 << EditArt2;
        QTest::newRow("Stop") << "Stop" << StopArt1 << StopArt2;
        QTest::newRow("Start") << "Start" << StartArt1 << StartArt2;
    }

    // The whole picture at its design size, as the design keeps it: 32 x 16,
    // the disabled image on the right, olive in the bottom-left pixel.
    void buttonPictures() {
        QFETCH(QString, name);
        QFETCH(QStringList, art1);
        const QImage glyph = Drawing(name)(1);
        QCOMPARE(glyph.size(), QSize(32, 16));
        QCOMPARE(glyph.pixel(0, 15) & RGB_MASK, qRgb(128, 128, 0) & RGB_MASK);
        QCOMPARE(Art(glyph, '.'), art1);
    }

    void buttonIcons_data() { buttonPictures_data(); }

    // What a button shows, enabled and disabled: at 100 % the halves of the
    // picture, olive gone; at 200 % the picture drawn at twice the size, its
    // outlines two pixels thick and its shadow two pixels off.
    void buttonIcons() {
        QFETCH(QString, name);
        QFETCH(QStringList, art1);
        QFETCH(QStringList, art2);
        const QIcon icon = GlyphIcon(Drawing(name));
        const struct {
            qreal ratio;
            QStringList on, off;
        } cases[] = {{1, Columns(art1, 0, 16), Columns(art1, 16, 16)}, {2, art2, Etched(art2, 2)}};
        for (const auto& c : cases) {
            const QPixmap on = icon.pixmap(QSize(16, 16), c.ratio, QIcon::Normal);
            const QPixmap off = icon.pixmap(QSize(16, 16), c.ratio, QIcon::Disabled);
            QCOMPARE(on.size(), QSize(16, 16) * c.ratio);
            QCOMPARE(Art(on.toImage(), 'o'), c.on);
            QCOMPARE(Art(off.toImage(), 'o'), c.off);
        }
        // At 150 % it is drawn at 24 pixels, not blended from another size:
        // every pixel is a colour of the palette or none.
        const QImage mid = icon.pixmap(QSize(16, 16), 1.5, QIcon::Normal).toImage();
        QCOMPARE(mid.size(), QSize(24, 24));
        for (const QString& row : Art(mid, 'o')) QVERIFY2(!row.contains('?') && !row.contains('o'), qPrintable(row));
    }

    // The window's buttons carry the right pictures.
    void windowButtons() {
        uitest::StartWindows();
        const struct {
            QToolButton* button;
            QStringList art2;
        } buttons[] = {
            {frmQuintaro->cmdEditVeld, EditArt2}, {frmQuintaro->cmdStop, StopArt2}, {frmQuintaro->cmdStart, StartArt2}};
        for (const auto& b : buttons) {
            QCOMPARE(b.button->iconSize(), QSize(16, 16));
            QCOMPARE(Art(b.button->icon().pixmap(QSize(16, 16), 2, QIcon::Normal).toImage(), 'o'), b.art2);
        }
        uitest::CloseWindows();
    }

    // The program icon at every scale: the black frame one pixel per 32nd of
    // the size thick, each square of the four pieces in its colour, and no
    // blended pixel anywhere.
    void programIcon() {
        const QIcon icon = ProgramIcon();
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            const QImage image = icon.pixmap(QSize(32, 32), ratio).toImage();
            const int side = qRound(32 * ratio);
            QCOMPARE(image.size(), QSize(side, side));
            const QStringList art = Art(image, 'o');
            for (const QString& row : art) QVERIFY2(!row.contains('?'), qPrintable(row));
            auto at = [&](qreal x, qreal y) { return art[int(y * ratio)][int(x * ratio)]; };
            // The frame: left at x 2, top at 0, right and bottom at 30.
            for (qreal t = 0.5; t < 31; t += 3) {
                QCOMPARE(at(2.5, t), QChar('k'));
                QCOMPARE(at(30.5, t), QChar('k'));
                QCOMPARE(at(t + 2 > 31 ? 30.5 : t + 2, 0.5), QChar('k'));
                QCOMPARE(at(t + 2 > 31 ? 30.5 : t + 2, 30.5), QChar('k'));
            }
            // Squares 7 wide and 6 high from (3, 1): the L red, the T aqua,
            // the P navy, the V yellow.
            const char* pieces[5] = {"rrrr", "raaa", "nnay", "nnay", "nyyy"};
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 4; ++c) QCOMPARE(at(3 + c * 7 + 3.5, 1 + r * 6 + 3), QChar(pieces[r][c]));
            // Left of the frame, the background.
            QCOMPARE(at(0.5, 15), QChar('w'));
        }
    }

    // The small icons for the desktop's menus are drawn on whole pixels: no
    // pixel half transparent, none blended between two colours of the
    // drawing.
    void hicolorSmallIcons() {
        for (int size : {16, 32}) {
            const QString path = QString(QUINTARO_ICON_DIR "/quintaro-%1.png").arg(size);
            const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), QSize(size, size));
            QSet<QRgb> colours;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const QRgb p = image.pixel(x, y);
                    QVERIFY2(qAlpha(p) == 0 || qAlpha(p) == 255, qPrintable(path));
                    if (qAlpha(p)) colours << p;
                }
            QVERIFY2(colours.size() <= 8, qPrintable(QString("%1: %2 colours").arg(path).arg(colours.size())));
        }
    }
};

QTEST_MAIN(GlyphsTest)
#include "glyphs_test.moc"
