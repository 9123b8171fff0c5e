#include "platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cstdlib>

#include "solver.h"

// ---------------------------------------------------------------- canvas

void TCanvas::Pixel(int x, int y, QRgb colour) {
    QImage& s = owner_.surface_;
    if (x < 0 || y < 0 || x >= s.width() || y >= s.height()) return;
    reinterpret_cast<QRgb*>(s.scanLine(y))[x] = colour;
}

void TCanvas::Fill(int left, int top, int right, int bottom, QRgb colour, bool hatch) {
    QImage& s = owner_.surface_;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, s.width());
    bottom = std::min(bottom, s.height());
    if (left >= right || top >= bottom) return;
    // One look-up of the pixels per fill: the search and every solution fill
    // many small squares.
    uchar* const bits = s.bits();
    const qsizetype stride = s.bytesPerLine();
    for (int y = top; y < bottom; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
        if (!hatch) {
            std::fill(row + left, row + right, colour);
            continue;
        }
        // Only the pixels on the two families of hatch lines, one in eight of
        // each: x + y and x - y multiples of 8.
        for (int x = left + ((-(left + y)) & 7); x < right; x += 8) row[x] = colour;
        for (int x = left + ((y - left) & 7); x < right; x += 8) row[x] = colour;
    }
    owner_.Changed(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    Fill(left, top, right, bottom, BrushColor, BrushStyle == TBrushStyle::DiagCross);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (left >= right || top >= bottom) return;
    Fill(left, top, right, top + 1, PenColor, false);
    Fill(left, bottom - 1, right, bottom, PenColor, false);
    Fill(left, top, left + 1, bottom, PenColor, false);
    Fill(right - 1, top, right, bottom, PenColor, false);
    FillRect(left + 1, top + 1, right - 1, bottom - 1);
}

void TCanvas::Line(int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2) return;
    // The outlines are all level or upright: a one-pixel-wide fill.
    if (y1 == y2) {
        Fill(std::min(x1, x2 + 1), y1, std::max(x1 + 1, x2), y1 + 1, PenColor, false);
        return;
    }
    if (x1 == x2) {
        Fill(x1, std::min(y1, y2 + 1), x1 + 1, std::max(y1 + 1, y2), PenColor, false);
        return;
    }
    // Any other slope: Bresenham, stopping before the end point.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    QRect touched;
    while (x != x2 || y != y2) {
        Pixel(x, y, PenColor);
        touched |= QRect(x, y, 1, 1);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    touched &= QRect(QPoint(0, 0), owner_.surface_.size());
    if (!touched.isEmpty()) owner_.Changed(touched);
}

// ---------------------------------------------------------------- picture

TPicture::TPicture(QWidget* parent) : QWidget(parent), canvas_(*this) {
    // The picture paints every pixel of its area itself, so a repaint need not
    // paint the window underneath first; the search repaints often.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TCanvas& TPicture::Canvas() {
    const QSize need = surface_.size().expandedTo(size());
    if (surface_.isNull() || need != surface_.size()) {
        QImage grown(need, QImage::Format_RGB32);
        grown.fill(Qt::white);
        if (!surface_.isNull()) {
            QPainter p(&grown);
            p.drawImage(0, 0, surface_);
        }
        surface_ = std::move(grown);
    }
    return canvas_;
}

void TPicture::Changed(const QRect& area) {
    dirty_ |= area;
    // One queued update per batch of drawing: the change shows when events
    // are next handled, unless Repaint shows it first.
    if (!updatePosted_) {
        updatePosted_ = true;
        QMetaObject::invokeMethod(this, &TPicture::ShowChanges, Qt::QueuedConnection);
    }
}

void TPicture::ShowChanges() {
    updatePosted_ = false;
    if (dirty_.isEmpty()) return;
    update(dirty_);
    dirty_ = QRect();
}

void TPicture::Repaint() {
    if (dirty_.isEmpty()) {
        repaint();
        return;
    }
    const QRect area = dirty_;
    dirty_ = QRect();
    repaint(area);
}

void TPicture::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect drawn = QRect(QPoint(0, 0), surface_.size());
    const QRect area = event->rect() & drawn;
    if (!area.isEmpty()) p.drawImage(area.topLeft(), surface_, area);
    // Beyond the surface the window's background shows.
    const QRegion rest = QRegion(event->rect()) - drawn;
    for (const QRect& r : rest) p.fillRect(r, palette().brush(backgroundRole()));
}

// ---------------------------------------------------------------- font

namespace {

QString& FamilyOverride() {
    static QString family;
    return family;
}

// Tahoma has nearly the widths of the design's font at its small sizes, and
// is drawn from outlines, so it stays sharp at any scale. Debian's fonts-wine
// package has it, in a folder of its own that the system's font list does
// not cover, so the program adds it itself.
QString FindNarrowFamily() {
    const QString family = "Tahoma";
    if (QFontDatabase::hasFamily(family)) return family;
    for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(file)) QFontDatabase::addApplicationFont(file);
    return QFontDatabase::hasFamily(family) ? family : QString();
}

// Below this a text is no longer worth reading; a control whose text does not
// fit at it keeps it all the same.
constexpr int SmallestPixels = 7;

}  // namespace

QString WindowFontFamily() {
    if (!FamilyOverride().isEmpty()) return FamilyOverride();
    static const QString narrow = FindNarrowFamily();
    if (!narrow.isEmpty()) return narrow;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

void SetWindowFontFamily(const QString& family) { FamilyOverride() = family; }

QFont WindowFont(int pixels, bool bold) {
    QFont font(WindowFontFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

int TextNeed(const QWidget& control, const QString& text) {
    if (auto* label = qobject_cast<const QLabel*>(&control)) {
        const QMargins m = label->contentsMargins();
        return QFontMetrics(label->font()).horizontalAdvance(text.isEmpty() ? label->text() : text) + m.left() +
               m.right() + 2 * label->margin();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(&control);
        button && !qobject_cast<const QCheckBox*>(button)) {
        // A push or tool button centres its text with a margin each side; its
        // size hint would add the style's smallest button width.
        QString caption = text.isEmpty() ? button->text() : text;
        caption.remove('&');
        return QFontMetrics(button->font()).horizontalAdvance(caption) +
               2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin);
    }
    if (auto* box = qobject_cast<const QCheckBox*>(&control)) {
        // A check box: the box and the gap before the text, then the text.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = text.isEmpty() ? box->text() : text;
        QString caption = option.text;
        caption.remove('&');
        const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        return contents.left() + QFontMetrics(box->font()).horizontalAdvance(caption);
    }
    return control.sizeHint().width();
}

void FitFont(QWidget& control, int room, const QString& text, bool fitHeight) {
    if (room < 0) room = control.width();
    QFont font = control.font();
    auto fits = [&] {
        return TextNeed(control, text) + TextSpare <= room &&
               (!fitHeight || QFontMetrics(control.font()).height() <= control.height());
    };
    while (!fits() && font.pixelSize() > SmallestPixels) {
        font.setPixelSize(font.pixelSize() - 1);
        control.setFont(font);
    }
}

// ---------------------------------------------------------------- label

TLabel::TLabel(const QString& text, QWidget* parent, bool autoSize) : QLabel(text, parent), AutoSize(autoSize) {}

void TLabel::SetCaption(const QString& text) {
    setText(text);
    Fit();
    if (AutoSize) adjustSize();
}

void TLabel::SetMaxWidth(int width) {
    maxWidth_ = width;
    fullFont_ = font();
    Fit();
    if (AutoSize) adjustSize();
}

void TLabel::Fit() {
    if (maxWidth_ <= 0) return;
    // Each text from the full size: a short text after a long one is not
    // left small.
    setFont(fullFont_);
    FitFont(*this, maxWidth_, {}, !AutoSize);
}

TCounterLabel::TCounterLabel(const QString& text, QWidget* parent) : TLabel(text, parent, false) {
    // Paints its own background, so an immediate repaint leaves the window
    // underneath alone.
    setAutoFillBackground(true);
}

void TCounterLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) glyphs_.clear();
    TLabel::changeEvent(event);
}

void TCounterLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const QFontMetricsF metrics(font());
    const QRect area = contentsRect();
    qreal x = area.left();
    const qreal top = area.top() + (area.height() - metrics.height()) / 2;
    for (const QChar ch : text()) {
        auto found = glyphs_.find(ch);
        if (found == glyphs_.end()) {
            Glyph glyph{QStaticText(QString(ch)), metrics.horizontalAdvance(ch)};
            glyph.text.setTextFormat(Qt::PlainText);
            glyph.text.prepare(QTransform(), font());
            found = glyphs_.insert(ch, glyph);
        }
        p.drawStaticText(QPointF(x, top), found->text);
        x += found->advance;
    }
}

// ---------------------------------------------------------------- application

namespace {

QString& Title() {
    static QString title;
    return title;
}

int16_t CurrentCursor = crDefault;

// The window on top of which a box comes up: the modal one, else the active
// one. Right after a dialog closed, none may be active yet (the desktop hands
// the focus back later); a box with no parent would come up in the middle of
// the screen, so it goes over the program's main window instead.
QWidget* BoxParent() {
    for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (w && w->isVisible()) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow() && !qobject_cast<QDialog*>(w) && w->windowType() == Qt::Window) return w;
    return nullptr;
}

void Box(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok, BoxParent());
    // Texts carry names from outside (a file's, a board's): shown as they are,
    // never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

QString ApplicationTitle() {
    if (Title().isEmpty()) return QCoreApplication::applicationName();
    return Title();
}

void SetApplicationTitle(const QString& title) { Title() = title; }

void ShowMessage(const QString& text) { Box(QMessageBox::NoIcon, text); }

void ShowError(const QString& text) { Box(QMessageBox::Critical, text); }

bool Confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), text, QMessageBox::Yes | QMessageBox::No, BoxParent());
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

int16_t ScreenCursor() { return CurrentCursor; }

void SetScreenCursor(int16_t cursor) {
    if (cursor == CurrentCursor) return;
    if (CurrentCursor != crDefault) QApplication::restoreOverrideCursor();
    if (cursor == crHourGlass)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (cursor != crDefault)
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    CurrentCursor = cursor;
}

void ProcessMessages() { QCoreApplication::processEvents(); }

QSize FrameSize(const QWidget& window) {
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    if (!frame.isNull() || window.isVisible()) return frame;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && other->windowType() == Qt::Window) {
            const QSize known = other->frameGeometry().size() - other->geometry().size();
            if (!known.isNull()) return known;
        }
    return frame;
}

void KeepOnScreen(QWidget& window, QSize outer) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QPoint at = window.pos();
    const int x = std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != at) window.move(x, y);
}

int ShowModal(QDialog& dialog, const QWidget* centreOn) {
    if (centreOn) {
        // Its frame is known from its last showing; at the first, the frame
        // of another window stands in for it, so that the first showing comes
        // up where the later ones do. The window is not made before it is
        // shown: the desktop then puts its frame where asked.
        const QSize size = dialog.size() + FrameSize(dialog);
        dialog.move(centreOn->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
        KeepOnScreen(dialog, size);
    }
    return dialog.exec();
}

void SetOuterSize(QWidget& window, int width, int height) {
    window.setProperty("outerSize", QSize(width, height));
    ApplyOuterSize(window);
}

void ApplyOuterSize(QWidget& window) {
    const QSize outer = window.property("outerSize").toSize();
    if (!outer.isValid()) return;
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    const QSize client = outer - frame;
    if (window.size() != client || window.minimumSize() != client || window.maximumSize() != client)
        window.setFixedSize(client);
}
