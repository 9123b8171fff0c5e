#include "EditVeld.h"

#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

TfrmEdit* frmEdit = nullptr;
EditGrid EditCells;
int32_t EditCount = 0;

namespace {

constexpr QRgb White = qRgb(255, 255, 255);
constexpr QSize OuterSize(661, 513);
constexpr QPoint OuterPlace(216, 123);
constexpr int GridWidth = 529;
// The least room kept between the controls and the window's edges.
constexpr int ControlMargin = 8;
// A board of exactly this many squares is covered by the twelve pieces.
constexpr int FullSet = 60;

}  // namespace

// ---------------------------------------------------------------- draw grid

TDrawGrid::TDrawGrid(QWidget* parent, int colCount, int rowCount, int colWidth, int rowHeight, int lineWidth)
    : TPicture(parent),
      colCount_(colCount),
      rowCount_(rowCount),
      colWidth_(colWidth),
      rowHeight_(rowHeight),
      lineWidth_(lineWidth) {
    setFocusPolicy(Qt::StrongFocus);
}

QRect TDrawGrid::CellRect(int col, int row) const {
    return QRect(col * (colWidth_ + lineWidth_), row * (rowHeight_ + lineWidth_), colWidth_, rowHeight_);
}

bool TDrawGrid::MouseToCell(QPoint point, int& col, int& row) const {
    if (point.x() < 0 || point.y() < 0) return false;
    col = point.x() / (colWidth_ + lineWidth_);
    row = point.y() / (rowHeight_ + lineWidth_);
    return col < colCount_ && row < rowCount_;
}

void TDrawGrid::SetCurrent(int col, int row) { MoveCurrent(col, row); }

void TDrawGrid::MoveCurrent(int col, int row) {
    col = std::clamp(col, 0, colCount_ - 1);
    row = std::clamp(row, 0, rowCount_ - 1);
    if (col == col_ && row == row_) return;
    const int oldCol = col_, oldRow = row_;
    col_ = col;
    row_ = row;
    DrawCell(oldCol, oldRow);
    DrawCell(col_, row_);
}

void TDrawGrid::DrawRing(int col, int row, QRgb colour) {
    const QRect r = CellRect(col, row);
    const int left = r.left() - 1, top = r.top() - 1;
    const int right = r.left() + r.width() + 1, bottom = r.top() + r.height() + 1;
    TCanvas& canvas = Canvas();
    canvas.BrushStyle = TBrushStyle::Solid;
    canvas.BrushColor = colour;
    canvas.FillRect(left, top, right, top + 1);
    canvas.FillRect(left, bottom - 1, right, bottom);
    canvas.FillRect(left, top, left + 1, bottom);
    canvas.FillRect(right - 1, top, right, bottom);
}

void TDrawGrid::DrawCell(int col, int row) {
    const bool current = col == col_ && row == row_;
    DrawRing(col, row, current ? HighlightColor : LineColor);
    const QRect r = CellRect(col, row);
    TCanvas& canvas = Canvas();
    canvas.BrushStyle = TBrushStyle::Solid;
    canvas.BrushColor = current ? HighlightColor : BackgroundColor;
    canvas.FillRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    TGridDrawState state = 0;
    if (current) state = gdSelected | (hasFocus() ? gdFocused : 0);
    if (OnDrawCell) OnDrawCell(col, row, r, state);
}

void TDrawGrid::InvalidateCell(int col, int row) {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return;
    DrawCell(col, row);
}

void TDrawGrid::Invalidate() {
    TCanvas& canvas = Canvas();
    canvas.BrushStyle = TBrushStyle::Solid;
    canvas.BrushColor = BackgroundColor;
    canvas.FillRect(0, 0, Surface().width(), Surface().height());
    canvas.BrushColor = LineColor;
    canvas.FillRect(0, 0, colCount_ * (colWidth_ + lineWidth_), rowCount_ * (rowHeight_ + lineWidth_));
    for (int row = 0; row < rowCount_; ++row)
        for (int col = 0; col < colCount_; ++col) DrawCell(col, row);
}

void TDrawGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    int col, row;
    if (!MouseToCell(event->position().toPoint(), col, row)) return;
    setFocus(Qt::MouseFocusReason);
    MoveCurrent(col, row);
    if (OnClick) OnClick();
}

void TDrawGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
            MoveCurrent(col_ - 1, row_);
            break;
        case Qt::Key_Right:
            MoveCurrent(col_ + 1, row_);
            break;
        case Qt::Key_Up:
            MoveCurrent(col_, row_ - 1);
            break;
        case Qt::Key_Down:
            MoveCurrent(col_, row_ + 1);
            break;
        case Qt::Key_Space:
            if (OnClick) OnClick();
            break;
        default:
            // Enter and Esc go on to the window's default and cancel buttons.
            TPicture::keyPressEvent(event);
            return;
    }
    event->accept();
}

void TDrawGrid::resizeEvent(QResizeEvent* event) {
    TPicture::resizeEvent(event);
    // A grown grid has a grown surface, whose new part must show the
    // background rather than blank white.
    Invalidate();
}

// ---------------------------------------------------------------- editor

TfrmEdit::TfrmEdit() : QDialog(nullptr) {
    setWindowTitle("Edit puzzle");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(WindowFont(11, false));
    // The usual frame of 4 pixels at each side and a title bar of 19 until
    // the real frame is known, when the outer size is set exactly.
    resize(OuterSize - QSize(8, 27));
    move(OuterPlace);

    DrgEditVeld = new TDrawGrid(this, EditSide, EditSide, 22, 20, 2);
    DrgEditVeld->setGeometry(0, 0, GridWidth, height());
    cmdOK = new QPushButton("OK", this);
    cmdOK->setGeometry(552, 8, 81, 33);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setGeometry(552, 56, 81, 33);
    lblCount = new TLabel("60", this, true);
    lblCount->setFont(WindowFont(24, true));
    lblCount->setGeometry(560, 440, 29, 29);
    lblCount->adjustSize();
    FitFont(*cmdOK);
    FitFont(*cmdCancel);

    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, DrgEditVeld);

    DrgEditVeld->OnClick = [this] { DrgEditVeldClick(DrgEditVeld); };
    DrgEditVeld->OnDrawCell = [this](int col, int row, QRect rect, TGridDrawState state) {
        DrgEditVeldDrawCell(DrgEditVeld, col, row, rect, state);
    };
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(cmdOK); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(cmdCancel); });
}

TfrmEdit::~TfrmEdit() {
    if (frmEdit == this) frmEdit = nullptr;
}

bool TfrmEdit::event(QEvent* event) {
    const bool result = QDialog::event(event);
    switch (event->type()) {
        case QEvent::Resize:
            // Docked to the left edge at full height.
            if (DrgEditVeld) DrgEditVeld->setGeometry(0, 0, GridWidth, height());
            break;
        case QEvent::Show:
        case QEvent::Move:
            // The outer size holds until the frame is known; from then on the
            // size is the user's.
            if (!sized_ && isVisible()) {
                const QSize frame = frameGeometry().size() - geometry().size();
                resize(OuterSize - frame);
                sized_ = !frame.isNull();
            }
            break;
        default:
            break;
    }
    return result;
}

void TfrmEdit::showEvent(QShowEvent* event) {
    // Only an opening by the program loads the board; a window restored from
    // the task bar keeps its drawing.
    if (!event->spontaneous()) {
        FormShow(this);
        // Enter and Space answer OK at every opening, whichever control had
        // the focus when the editor last closed.
        cmdOK->setFocus(Qt::OtherFocusReason);
        // The window may be made smaller, but never so small that a control
        // beside the grid, the counter included, is cut off.
        QRect controls;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != DrgEditVeld && !child->isHidden()) controls |= child->geometry();
        setMinimumSize(controls.right() + 1 + ControlMargin, controls.bottom() + 1 + ControlMargin);
    }
    QDialog::showEvent(event);
}

void TfrmEdit::FormCreate(QObject*) {
    EditCells = EditGrid{};
    EditCount = 0;
}

void TfrmEdit::FormShow(QObject*) {
    EditCells = EditGrid{};
    EditCount = 0;
    // Centred, with the odd square to the right and below. A board larger
    // than the grid (only a board from elsewhere can be) keeps its top-left
    // part; the rest is clipped.
    const int rowOffset = std::max(0, (EditSide - BoardHeight) / 2);
    const int colOffset = std::max(0, (EditSide - BoardWidth) / 2);
    for (int r = 0; r < BoardHeight && rowOffset + r < EditSide; ++r)
        for (int c = 0; c < BoardWidth && colOffset + c < EditSide; ++c)
            if (BoardCells[Cell(r, c)] >= 0) {
                EditCells.Cells[colOffset + c][rowOffset + r] = 1;
                ++EditCount;
            }
    UpdateCounter();
    DrgEditVeld->Invalidate();
}

void TfrmEdit::DrgEditVeldClick(QObject*) {
    const int col = DrgEditVeld->Col(), row = DrgEditVeld->Row();
    uint8_t& square = EditCells.Cells[col][row];
    square = square ? 0 : 1;
    // Through the grid, background first: hatch drawn straight over a square
    // that was white would leave it looking set.
    DrgEditVeld->InvalidateCell(col, row);
    EditCount += square ? 1 : -1;
    UpdateCounter();
}

void TfrmEdit::DrgEditVeldDrawCell(QObject*, int ACol, int ARow, QRect Rect, TGridDrawState) {
    TCanvas& canvas = DrgEditVeld->Canvas();
    canvas.BrushColor = White;
    canvas.BrushStyle = EditCells.Cells[ACol][ARow] ? TBrushStyle::Solid : TBrushStyle::DiagCross;
    canvas.FillRect(Rect.left(), Rect.top(), Rect.left() + Rect.width(), Rect.top() + Rect.height());
}

void TfrmEdit::UpdateCounter() { lblCount->SetCaption(QString::number(EditCount)); }

void TfrmEdit::cmdOKClick(QObject*) {
    if (EditCount != FullSet && !Confirm("Surface should be 60 squares!. Are you sure?")) return;
    CropDrawing(EditCells, EditSide);
    accept();
}

void TfrmEdit::cmdCancelClick(QObject*) { reject(); }
