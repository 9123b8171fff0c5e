/*
 * Paints the board, the held piece and the tray, and turns the mouse into calls on the play
 * window. The pieces and the one in hand live in the window; the table itself keeps only the
 * wheel's remainder. A press picks a piece from the tray or the board, each move sets the row and
 * column of its top left, and the release lays it or gives it back. Painting and pointer both go
 * through Scale and Origin, so a change to the one must suit the other.
 */
#include "play_table.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "glyphs.h"
#include "solutionpicture.h"

using namespace play;

// Painted from the bottom up, each layer over the one before: the board, its hatching and faint
// lines, the outlines, the held piece, and last the tray.
void TPlayTable::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const PartialTiling shown = w_.Position();
    const double s = Scale();
    // Until the matching restore, coordinates are the picture's own: 20 units to a square, after a
    // frame one unit wide.
    painter.save();
    painter.translate(Origin());
    painter.scale(s, s);
    PaintSolution(painter, BoardPicture{shown.Width, shown.Height, shown.Cells});
    // Non-squares as the main window shows them: white cross-hatch on the
    // window's grey, inside the outlines.
    for (int r = 0; r < shown.Height; ++r)
        for (int c = 0; c < shown.Width; ++c)
            if (At(shown, r, c) < 0) {
                // One unit short of a full square, to spare the line beside it: column 2 fills 41
                // to 60 and leaves 60 to 61.
                const QRectF square(Square * c + 1, Square * r + 1, Square - 1, Square - 1);
                painter.fillRect(square, palette().button());
                painter.fillRect(square, QBrush(Qt::white, Qt::DiagCrossPattern));
            }
    // Faint lines between free squares, for laying pieces by eye.
    painter.setPen(QPen(QColor(200, 200, 200), 0));
    for (int r = 0; r < shown.Height; ++r)
        for (int c = 0; c < shown.Width; ++c)
            if (At(shown, r, c) == 0) {
                // Looking only left and up draws each shared edge once. The half unit centres the
                // line in the strip between squares, and the pen of width 0 stays one pixel wide
                // at any scale.
                if (c > 0 && At(shown, r, c - 1) == 0)
                    painter.drawLine(QPointF(Square * c + 0.5, Square * r + 1),
                                     QPointF(Square * c + 0.5, Square * r + Square));
                if (r > 0 && At(shown, r - 1, c) == 0)
                    painter.drawLine(QPointF(Square * c + 1, Square * r + 0.5),
                                     QPointF(Square * c + Square, Square * r + 0.5));
            }
    // The rectangles are full squares that touch, so simplified() merges them and only the piece's
    // outer edge is stroked. A piece with no squares on the board draws nothing.
    auto outlinePiece = [&](int piece, QColor colour) {
        QPainterPath path;
        for (int r = 0; r < shown.Height; ++r)
            for (int c = 0; c < shown.Width; ++c)
                if (At(shown, r, c) == piece) path.addRect(Square * c + 1, Square * r + 1, Square, Square);
        QPen pen(colour, 3);
        painter.strokePath(path.simplified(), pen);
    };
    if (w_.highlighted_) outlinePiece(w_.highlighted_, QColor(255, 215, 0));
    // The piece that leaves no tiling: hatched and outlined, whatever its colour.
    if (w_.culprit_) {
        for (int r = 0; r < shown.Height; ++r)
            for (int c = 0; c < shown.Width; ++c)
                if (At(shown, r, c) == w_.culprit_)
                    painter.fillRect(QRectF(Square * c + 1, Square * r + 1, Square, Square),
                                     QBrush(Qt::black, Qt::BDiagPattern));
        // Comes after the gold outline and is as wide, so black wins when both are the same piece.
        outlinePiece(w_.culprit_, Qt::black);
    }
    // The piece held: where it would go, in its colour, or red where it
    // cannot.
    if (const auto& h = w_.held_; h.Piece) {
        const bool fits = w_.Fits(h.Piece, h.Orientation, h.Row, h.Col);
        QColor colour = fits ? QColor(PictureColours[h.Piece]) : QColor(255, 0, 0);
        colour.setAlpha(fits ? 190 : 120);
        // The squares are not checked against the board, so a piece held partly outside it is
        // still drawn whole, in red.
        for (const QPoint& q : Shapes8().Of[h.Piece][h.Orientation].Squares) {
            const QRectF square(Square * (h.Col + q.x()) + 1, Square * (h.Row + q.y()) + 1, Square, Square);
            painter.fillRect(square, colour);
            painter.setPen(QPen(Qt::black, 0));
            painter.drawRect(square);
        }
    }
    // TraySlot gives pixels of the widget, so the board's scale has to be undone first.
    painter.restore();

    // The tray: each piece not on the board, in its colour, its letter under it.
    QFont font = painter.font();
    for (int p = 1; p <= PieceCount; ++p) {
        const QRectF slot = TraySlot(p).adjusted(4, 4, -4, -4);
        // A quarter of the slot, at most 18 pixels: a table 480 high has slots of 80, 72 after the
        // margins, which gives 18.
        const double letterHeight = std::min(18.0, slot.height() / 4);
        font.setPixelSize(std::max(8, static_cast<int>(letterHeight)));
        painter.setFont(font);
        const bool inTray = !w_.pieces_[p].On && w_.held_.Piece != p && !w_.Fixed(p);
        painter.setPen(inTray ? palette().color(QPalette::WindowText)
                              : palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(QRectF(slot.left(), slot.bottom() - letterHeight, slot.width(), letterHeight), Qt::AlignCenter,
                         QString(QChar(PieceLetter(p))));
        // The letter stays, greyed, for a piece that is laid, held or fixed; only the shape is
        // left out.
        if (!inTray) continue;
        const Shape& shape = Shapes8().Of[p][0];
        // A shape is at most five squares long, so 5.5 leaves half a square to spare. With 72
        // pixels of height and 18 for the letter, a square is at most 54 / 5.5, about 9.8 pixels.
        const double unit = std::min(slot.width() / 5.5, (slot.height() - letterHeight) / 5.5);
        const QPointF topLeft(slot.center().x() - shape.Cols * unit / 2,
                              slot.top() + (slot.height() - letterHeight - shape.Rows * unit) / 2);
        for (const QPoint& q : shape.Squares) {
            const QRectF square(topLeft.x() + q.x() * unit, topLeft.y() + q.y() * unit, unit, unit);
            painter.fillRect(square, QColor(PictureColours[p]));
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(square);
        }
    }
}

// Subtracts the grab offset from the pointer to get the piece's top left square. Floor, not a
// plain cast, keeps -0.3 in row -1 instead of pulling it into row 0.
void TPlayTable::FollowPointer(QPointF pixel) {
    auto& h = w_.held_;
    const QPointF at = SquareAt(pixel);
    h.Row = static_cast<int>(std::floor(at.y() - h.GrabRow));
    h.Col = static_cast<int>(std::floor(at.x() - h.GrabCol));
    update();
}

void TPlayTable::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    auto& h = w_.held_;
    if (event->button() == Qt::RightButton) {
        if (h.Piece) w_.MirrorHeld();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // A piece held without the mouse is given back before another can be picked.
    if (h.Piece && !h.ByMouse) w_.ReturnHeld(false);
    const QPointF pixel = event->position();
    int piece = TrayPieceAt(pixel);
    // The slot of a laid piece is empty, so a press there picks nothing from the tray.
    if (piece && (w_.pieces_[piece].On)) piece = 0;
    const QPointF at = SquareAt(pixel);
    const int r = static_cast<int>(std::floor(at.y())), c = static_cast<int>(std::floor(at.x()));
    if (!piece && Inside(w_.board_, r, c)) {
        const PartialTiling position = w_.Position();
        const int there = At(position, r, c);
        // Only pieces the player has laid can be lifted; squares of the board's own pieces do not
        // react.
        if (there > 0 && w_.pieces_[there].On) piece = there;
    }
    if (!piece) return;
    w_.Pick(piece, true);
    const Shape& shape = Shapes8().Of[piece][h.Orientation];
    // `h` refers to the window's held piece, so it shows what Pick has just set.
    if (h.From.On) {
        // Held where it was grabbed, so it does not jump.
        h.GrabRow = at.y() - h.Row - 0.5;
        h.GrabCol = at.x() - h.Col - 0.5;
    } else {
        // From the tray the piece hangs by its middle: five columns give 2.0, so a pointer at 7.5
        // puts it on columns 5 to 9.
        h.GrabRow = shape.Rows / 2.0 - 0.5;
        h.GrabCol = shape.Cols / 2.0 - 0.5;
    }
    FollowPointer(pixel);
}

void TPlayTable::mouseMoveEvent(QMouseEvent* event) {
    if (w_.held_.Piece && w_.held_.ByMouse) FollowPointer(event->position());
}

void TPlayTable::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !w_.held_.Piece || !w_.held_.ByMouse) return;
    // The release may come at a point no move event reported, so the place is brought up to date
    // before the piece is laid.
    FollowPointer(event->position());
    // Dropped where it fits, it is laid; anywhere else it goes back to the tray.
    if (!w_.PlaceHeld()) w_.ReturnHeld(true);
}

void TPlayTable::wheelEvent(QWheelEvent* event) {
    if (!w_.held_.Piece) return;
    // Wheels that report less than a notch of 120 add up: three steps of 50 make one turn and
    // leave 30.
    wheel_ += event->angleDelta().y();
    while (wheel_ >= 120) {
        w_.TurnHeld(-1);
        wheel_ -= 120;
    }
    while (wheel_ <= -120) {
        w_.TurnHeld(1);
        wheel_ += 120;
    }
    event->accept();
}

// ---------------------------------------------------------------- window
