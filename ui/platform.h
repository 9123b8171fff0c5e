// A thin layer over Qt that gives the windows the few platform services they
// were designed around: pictures with an off-screen surface and a canvas with
// exact pixel rules, labels that size to their text, modal message boxes
// titled with the application title, the application-wide cursor, letting
// pending events through, and creating a form with its creation handler.
#pragma once

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QWidget>
#include <cstdint>

class QDialog;

enum class TBrushStyle { Solid, DiagCross };

class TPicture;

/*
 * Drawing on a picture's surface. The rules are those of the classic raster
 * canvas, pixel for pixel and without anti-aliasing:
 *   FillRect(l, t, r, b)   paints l <= x < r, t <= y < b with the brush;
 *   Rectangle(l, t, r, b)  pen on the outermost ring of that area, brush inside;
 *   Line(x1, y1, x2, y2)   pen from the first point, included, to the second,
 *                          excluded.
 * A solid brush paints every pixel; the diagonal cross-hatch paints only the
 * pixels on its 45-degree lines and leaves the others as they were. Whatever
 * falls outside the surface is lost.
 */
class TCanvas {
public:
    QRgb PenColor = 0xff000000;
    QRgb BrushColor = 0xffffffff;
    TBrushStyle BrushStyle = TBrushStyle::Solid;

    void FillRect(int left, int top, int right, int bottom);
    void Rectangle(int left, int top, int right, int bottom);
    void Line(int x1, int y1, int x2, int y2);

private:
    friend class TPicture;
    explicit TCanvas(TPicture& owner) : owner_(owner) {}
    void Fill(int left, int top, int right, int bottom, QRgb colour, bool hatch);
    void Pixel(int x, int y, QRgb colour);
    TPicture& owner_;
};

// True for the pixels that the diagonal cross-hatch paints: two families of
// 45-degree lines, 8 pixels apart, fixed to the surface's origin.
inline bool OnDiagCross(int x, int y) { return ((x + y) & 7) == 0 || ((x - y) & 7) == 0; }

/*
 * A picture control: shows its off-screen surface at its top-left corner,
 * unscaled; any part of the control beyond the surface shows the window
 * behind it. The surface is made at the first drawing and grows, never
 * shrinks, whenever the control has been made larger than it, so a board of
 * any size is drawn whole while the pictures of smaller boards stay as they
 * were. Drawing marks the surface changed; the change shows at the next paint,
 * or at once with Repaint.
 */
class TPicture : public QWidget {
    Q_OBJECT
public:
    explicit TPicture(QWidget* parent);

    // The canvas, with a surface at least as large as the control.
    TCanvas& Canvas();
    // The surface as drawn so far (null before the first drawing).
    const QImage& Surface() const { return surface_; }
    // Paints what was drawn since the last paint, before returning.
    void Repaint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TCanvas;
    void Changed(const QRect& area);
    void ShowChanges();

    QImage surface_;
    TCanvas canvas_;
    QRect dirty_;
    bool updatePosted_ = false;
};

/*
 * The windows' font: the narrow sans serif the layout was made for where it
 * can be had, otherwise the system's sans serif, at `pixels` character
 * height. The sizes and places of the controls are fixed, so where the font
 * runs wider FitFont makes a control's text smaller until it fits.
 */
QFont WindowFont(int pixels, bool bold);
// The family WindowFont uses: Tahoma (from the system, or the copy Debian's
// fonts-wine package keeps outside the usual font folders), else the
// system's general font.
QString WindowFontFamily();
// Makes WindowFont use this family from now on; empty for the usual choice.
// For trying the windows with the fonts other systems have.
void SetWindowFontFamily(const QString& family);

// The room a control's text keeps from the edge of its box.
constexpr int TextSpare = 3;
// The width the control needs for `text` (its own text when empty): a
// label's text, a button's text with the style's margins, a check box's
// whole size hint.
int TextNeed(const QWidget& control, const QString& text = {});
// Lowers the control's font a pixel at a time until TextNeed(text) plus
// TextSpare fits in `room` pixels (the control's width when negative) and,
// with `fitHeight`, a line of text fits the control's height.
void FitFont(QWidget& control, int room = -1, const QString& text = {}, bool fitHeight = true);

// A label that can size itself to its text, as the classic label does.
class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(const QString& text, QWidget* parent, bool autoSize);
    void SetCaption(const QString& text);
    // Keeps an auto-sized label's text within `width` pixels, shrinking the
    // font of a text that would run wider (0: no limit).
    void SetMaxWidth(int width);
    int MaxWidth() const { return maxWidth_; }
    bool AutoSize;

private:
    void Fit();
    int maxWidth_ = 0;
    QFont fullFont_;
};

// A label repainted at once many times a second with ever new text (the
// solution number): it draws each character from a cache of laid-out glyphs
// instead of laying out the whole text at every paint. One line, left-aligned
// and centred vertically, like a plain label.
class TCounterLabel : public TLabel {
    Q_OBJECT
public:
    TCounterLabel(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Glyph {
        QStaticText text;
        qreal advance = 0;
    };
    QHash<QChar, Glyph> glyphs_;
};

// The application title: the name of the running program as the desktop lists
// it, and the title of every message box. Defaults to the program's name.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// A modal box with the text and an OK button; returns when acknowledged.
void ShowMessage(const QString& text);
// The box for an error that ended an action: same as ShowMessage, with the
// error icon.
void ShowError(const QString& text);
// A modal question with the text and the buttons Yes and No; true for Yes.
// Esc and the title bar's close answer No.
bool Confirm(const QString& text);

// The application-wide mouse cursor, in the classic cursor values (crDefault,
// crHourGlass). Setting it overrides the cursor over every window.
int16_t ScreenCursor();
void SetScreenCursor(int16_t cursor);

// Lets pending events through: clicks, timers, repaints.
void ProcessMessages();

// Shows a dialog modally, centred on `centreOn` when given; returns when it
// closes.
int ShowModal(QDialog& dialog, const QWidget* centreOn = nullptr);

// Moves a top-level window, whose size with its frame is `outer`, the least
// distance that puts all of it on its screen's free area; a window larger
// than that area gets the area's top-left corner. Before the window is on
// screen its frame is not known, hence the size given.
void KeepOnScreen(QWidget& window, QSize outer);
// The frame a top-level window has or, before it is shown, the best guess:
// the frame of a window already on screen.
QSize FrameSize(const QWidget& window);

// Sets a top-level window's size including its frame and title bar. The
// platform reports the frame only once the window is on screen, so call it
// again then (ApplyOuterSize) to keep the outer size exact.
void SetOuterSize(QWidget& window, int width, int height);
void ApplyOuterSize(QWidget& window);

// Creates a form the classic way: the program-wide reference is set first,
// then the creation handler runs, so the handler can already reach the form
// through it.
template <class Form>
void CreateForm(Form*& reference) {
    reference = new Form;
    if constexpr (requires { reference->FormCreate(nullptr); }) reference->FormCreate(nullptr);
}
