// The play window's table: the board and the tray, drawn to the size of the
// window, and the mouse on them.
#pragma once

#include <QWidget>

#include <QContextMenuEvent>
#include <QMenu>

#include "play.h"
#include "play_board.h"

// The board and the tray, drawn to the size of the window.
class TPlayTable : public QWidget {
public:
    explicit TPlayTable(TPlayWindow& window) : QWidget(&window), w_(window) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setMinimumSize(420, 260);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // Board squares to pixels: the scale and the picture's top left.
    double Scale() const {
        const PartialTiling& b = w_.board_;
        const double room = width() * (1 - play::TrayShare) - 16;
        return std::max(0.1, std::min(room / (b.Width * play::Square + 2), (height() - 16.0) / (b.Height * play::Square + 2)));
    }
    QPointF Origin() const {
        const PartialTiling& b = w_.board_;
        const double s = Scale();
        const double room = width() * (1 - play::TrayShare);
        return QPointF((room - (b.Width * play::Square + 2) * s) / 2, (height() - (b.Height * play::Square + 2) * s) / 2);
    }
    QPoint SquareCentre(int r, int c) const {
        const double s = Scale();
        return (Origin() + QPointF((c * play::Square + 1 + play::Square / 2.0) * s, (r * play::Square + 1 + play::Square / 2.0) * s)).toPoint();
    }
    // The pointer's place in board squares, fractions kept.
    QPointF SquareAt(QPointF pixel) const {
        const QPointF p = (pixel - Origin()) / Scale();
        return QPointF((p.x() - 1) / play::Square, (p.y() - 1) / play::Square);
    }
    // The tray: two columns of six places right of the board.
    QRectF TraySlot(int piece) const {
        const double left = width() * (1 - play::TrayShare);
        const double w = (width() - left) / 2, h = height() / 6.0;
        const int i = piece - 1;
        return QRectF(left + (i % 2) * w, (i / 2) * h, w, h);
    }
    int TrayPieceAt(QPointF pixel) const {
        for (int p = 1; p <= PieceCount; ++p)
            if (TraySlot(p).contains(pixel)) return p;
        return 0;
    }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override { w_.keyPressEvent(event); }
    // The picture's menu, as on the main window's solution picture; with a
    // piece held, the right button mirrors it instead.
    void contextMenuEvent(QContextMenuEvent* event) override {
        if (w_.held_.Piece) return;
        QMenu menu(this);
        menu.addAction("Copy picture", &w_, &TPlayWindow::CopyPicture);
        menu.addAction("Save picture...", &w_, &TPlayWindow::SavePicture);
        menu.exec(event->globalPos());
    }

private:
    void FollowPointer(QPointF pixel);
    TPlayWindow& w_;
    int wheel_ = 0;
};
