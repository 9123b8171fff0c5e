#include "EditVeld.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QUndoStack>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "boardfiles.h"
#include "helptext.h"
#include "puzzel.h"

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

/*
 * One step of the drawing: the squares it changed, with their states before
 * and after. A stroke (a click, and the squares a drag from it passes over)
 * gathers its squares into one step by merging; Clear and Open are steps of
 * their own.
 */
class TDrawingStep : public QUndoCommand {
public:
    TDrawingStep(TfrmEdit& editor, const QString& text, int stroke, std::vector<TfrmEdit::SquareChange> changes)
        : QUndoCommand(text), editor_(editor), stroke_(stroke), changes_(std::move(changes)) {}

    int id() const override { return stroke_ > 0 ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* step = static_cast<const TDrawingStep*>(other);
        if (step->stroke_ != stroke_) return false;
        changes_.insert(changes_.end(), step->changes_.begin(), step->changes_.end());
        return true;
    }
    void redo() override { editor_.ApplyChanges(changes_, true); }
    void undo() override { editor_.ApplyChanges(changes_, false); }

private:
    TfrmEdit& editor_;
    int stroke_;  // 0: not a stroke, never merged
    std::vector<TfrmEdit::SquareChange> changes_;
};

// A name for a file: the board's name without the characters a file name
// cannot hold.
QString FileNameOf(QString name) {
    name.replace('/', '-');
    name.remove(QChar(0));
    name = name.trimmed();
    return name.isEmpty() ? QString("board") : name;
}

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
    dragging_ = true;
    if (OnClick) OnClick();
}

void TDrawGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint point = event->position().toPoint();
    // Off the grid the drag pauses; it goes on where the mouse comes back.
    int col, row;
    if (!MouseToCell(point, col, row)) return;
    // A fast mouse skips squares between two events; the squares on the
    // straight line between them were passed over all the same.
    const int fromCol = col_, fromRow = row_;
    const int steps = std::max(std::abs(col - fromCol), std::abs(row - fromRow));
    for (int i = 1; i <= steps; ++i) {
        const int c = fromCol + static_cast<int>(std::lround(double(col - fromCol) * i / steps));
        const int r = fromRow + static_cast<int>(std::lround(double(row - fromRow) * i / steps));
        MoveCurrent(c, r);
        if (OnDragOver) OnDragOver();
    }
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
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

    // Board files and Clear under Cancel, reached after the grid so that the
    // tab order up to the grid stays as it always was.
    cmdOpen = new QPushButton("Open...", this);
    cmdOpen->setGeometry(552, 104, 81, 33);
    cmdSave = new QPushButton("Save...", this);
    cmdSave->setGeometry(552, 152, 81, 33);
    cmdClear = new QPushButton("Clear", this);
    cmdClear->setGeometry(552, 200, 81, 33);
    for (QPushButton* button : {cmdOpen, cmdSave, cmdClear}) FitFont(*button);

    // Qt's own dialogs, the same on every desktop and scriptable in tests.
    const QString boards = QString("Boards (*.%1 *.txt)").arg(BoardFileSuffix);
    dlgOpen = new QFileDialog(this);
    dlgOpen->setOption(QFileDialog::DontUseNativeDialog);
    dlgOpen->setAcceptMode(QFileDialog::AcceptOpen);
    dlgOpen->setFileMode(QFileDialog::ExistingFile);
    dlgOpen->setNameFilters({boards, "All files (*)"});
    dlgSave = new QFileDialog(this);
    dlgSave->setOption(QFileDialog::DontUseNativeDialog);
    dlgSave->setAcceptMode(QFileDialog::AcceptSave);
    dlgSave->setFileMode(QFileDialog::AnyFile);
    dlgSave->setDefaultSuffix(BoardFileSuffix);
    dlgSave->setNameFilters({boards, "All files (*)"});

    UndoStack = new QUndoStack(this);

    Describe(DrgEditVeld, "Drawing grid",
             "Click or drag to set and clear squares; the arrow keys move, Space sets or clears; "
             "Ctrl+Z undoes, Ctrl+Y redoes");
    Describe(cmdOK, "OK", "Use the drawing as the board (Enter)");
    Describe(cmdCancel, "Cancel", "Leave the board as it was (Esc)");
    Describe(lblCount, "Squares set", "The number of squares set: the twelve pieces cover 60");
    Describe(cmdOpen, "Open", "Open a board file onto the grid (Ctrl+O)");
    Describe(cmdSave, "Save", "Save the drawing as a board file, listed with the boards (Ctrl+S)");
    Describe(cmdClear, "Clear", "Empty the grid (Delete); Ctrl+Z brings it back");

    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, DrgEditVeld);
    setTabOrder(DrgEditVeld, cmdOpen);
    setTabOrder(cmdOpen, cmdSave);
    setTabOrder(cmdSave, cmdClear);

    DrgEditVeld->OnClick = [this] { DrgEditVeldClick(DrgEditVeld); };
    DrgEditVeld->OnDragOver = [this] { DrgEditVeldDragOver(DrgEditVeld); };
    DrgEditVeld->OnDrawCell = [this](int col, int row, QRect rect, TGridDrawState state) {
        DrgEditVeldDrawCell(DrgEditVeld, col, row, rect, state);
    };
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(cmdOK); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(cmdCancel); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpenClick(cmdOpen); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSaveClick(cmdSave); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClearClick(cmdClear); });

    auto key = [this](QKeySequence keys, std::function<void()> action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, std::move(action));
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { cmdOpenClick(cmdOpen); });
    key(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { cmdSaveClick(cmdSave); });
    key(QKeySequence(Qt::Key_Delete), [this] { DeleteKey(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { UndoStack->undo(); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { UndoStack->redo(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { UndoStack->redo(); });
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
            // size is the user's until the editor closes.
            if (!sized_ && isVisible()) {
                const QSize frame = frameGeometry().size() - geometry().size();
                if (frame.isNull()) break;
                sized_ = true;
                resize(OuterSize - frame);
            }
            break;
        default:
            break;
    }
    return result;
}

void TfrmEdit::setVisible(bool visible) {
    // Each opening has the usual outer size, whole on the screen: with the
    // frame the desktop gave it, or before its first showing the frame of
    // the main window, corrected once its own is known. Set before the
    // window is made, so that the desktop places its frame there.
    if (visible && !isVisible()) {
        sized_ = false;
        const QSize frame = FrameSize(*this);
        resize(OuterSize - (frame.isNull() ? QSize(8, 27) : frame));
        KeepOnScreen(*this, OuterSize);
    }
    QDialog::setVisible(visible);
}

void TfrmEdit::showEvent(QShowEvent* event) {
    // Only an opening by the program loads the board; a window restored from
    // the task bar keeps its drawing.
    if (!event->spontaneous()) {
        FormShow(this);
        // Enter and Space answer OK at every opening, whichever control had
        // the focus when the editor last closed.
        cmdOK->setFocus(Qt::OtherFocusReason);
        // The window may be made larger, but never so small that a square
        // of the grid or a control beside it, the counter included, is cut
        // off.
        QRect controls;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != DrgEditVeld && !child->isHidden()) controls |= child->geometry();
        // The grid ends with the lines after its last square: where a square
        // after it would begin.
        const QPoint gridEnd = DrgEditVeld->CellRect(EditSide, EditSide).topLeft();
        setMinimumSize(std::max(controls.right() + 1 + ControlMargin, gridEnd.x()),
                       std::max(controls.bottom() + 1 + ControlMargin, gridEnd.y()));
    }
    QDialog::showEvent(event);
}

void TfrmEdit::FormCreate(QObject*) {
    EditCells = EditGrid{};
    EditCount = 0;
    UndoStack->clear();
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
                const int8_t piece = PiecesInPlace[Cell(r, c)];
                EditCells.Cells[colOffset + c][rowOffset + r] = static_cast<uint8_t>(piece > 0 ? 1 + piece : 1);
                ++EditCount;
            }
    UpdateCounter();
    DrgEditVeld->Invalidate();
    // Each opening is a session of its own: nothing to undo into the board
    // the editor opened with last time.
    UndoStack->clear();
    BoardName = frmQuintaro ? frmQuintaro->windowTitle() : QString();
}

void TfrmEdit::DrgEditVeldClick(QObject*) {
    const int col = DrgEditVeld->Col(), row = DrgEditVeld->Row();
    const uint8_t before = EditCells.Cells[col][row];
    ++stroke_;
    // A piece in place is taken off whole (Delete), never a square of it at
    // a time: a click on it draws nothing, nor does a drag from it.
    strokeIdle_ = IsPieceSquare(before);
    if (strokeIdle_) return;
    strokeState_ = before ? 0 : 1;
    UndoStack->push(new TDrawingStep(*this, "Draw", stroke_, {{col, row, before, strokeState_}}));
}

void TfrmEdit::DrgEditVeldDragOver(QObject*) {
    const int col = DrgEditVeld->Col(), row = DrgEditVeld->Row();
    const uint8_t before = EditCells.Cells[col][row];
    if (strokeIdle_ || IsPieceSquare(before) || before == strokeState_) return;
    UndoStack->push(new TDrawingStep(*this, "Draw", stroke_, {{col, row, before, strokeState_}}));
}

void TfrmEdit::ApplyChanges(const std::vector<SquareChange>& changes, bool forward) {
    // Backwards when undoing, so a square changed twice ends as it began.
    const auto apply = [this](const SquareChange& change, uint8_t value) {
        uint8_t& square = EditCells.Cells[change.col][change.row];
        if (square == value) return;
        EditCount += (value != 0) - (square != 0);
        square = value;
        // Through the grid, background first: hatch drawn straight over a
        // square that was white would leave it looking set.
        DrgEditVeld->InvalidateCell(change.col, change.row);
    };
    if (forward)
        for (const SquareChange& change : changes) apply(change, change.after);
    else
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) apply(*it, it->before);
    UpdateCounter();
}

void TfrmEdit::ChangeDrawing(const EditGrid& target, const QString& text) {
    std::vector<SquareChange> changes;
    for (int row = 0; row < EditSide; ++row)
        for (int col = 0; col < EditSide; ++col)
            if (EditCells.Cells[col][row] != target.Cells[col][row])
                changes.push_back({col, row, EditCells.Cells[col][row], target.Cells[col][row]});
    if (changes.empty()) return;
    UndoStack->push(new TDrawingStep(*this, text, 0, std::move(changes)));
}

void TfrmEdit::cmdClearClick(QObject*) { ChangeDrawing(EditGrid{}, "Clear"); }

void TfrmEdit::DeleteKey() {
    const uint8_t value = EditCells.Cells[DrgEditVeld->Col()][DrgEditVeld->Row()];
    if (!IsPieceSquare(value)) {
        cmdClearClick(cmdClear);
        return;
    }
    // Each piece is in place at most once: every square of its value is it.
    EditGrid without = EditCells;
    for (auto& column : without.Cells)
        for (uint8_t& square : column)
            if (square == value) square = 1;
    ChangeDrawing(without, "Remove piece");
}

bool TfrmEdit::OpenBoardFile(const QString& path) {
    EditGrid file;
    QString reason;
    if (!ReadBoardDrawing(path, file, reason)) {
        ShowError(OpenFailedText(path, reason));
        return false;
    }
    const CropBox box = FindCropBox(file, MaxBoardSide);
    if (box.Width > EditSide || box.Height > EditSide) {
        ShowError(OpenFailedText(path, QString("the board is %1 x %2 squares, larger than the grid of %3 x %3")
                                           .arg(box.Width)
                                           .arg(box.Height)
                                           .arg(EditSide)));
        return false;
    }
    // Centred as the editor shows the current board when it opens.
    const int rowOffset = (EditSide - box.Height) / 2, colOffset = (EditSide - box.Width) / 2;
    EditGrid drawing;
    for (int r = 0; r < box.Height; ++r)
        for (int c = 0; c < box.Width; ++c)
            drawing.Cells[colOffset + c][rowOffset + r] = file.Cells[box.Left + c][box.Top + r];
    ChangeDrawing(drawing, "Open");
    BoardName = BoardNameOfFile(path);
    return true;
}

void TfrmEdit::cmdOpenClick(QObject*) {
    const QString folder = UserBoardFolder();
    dlgOpen->setDirectory(QDir(folder).exists() ? folder : QDir::homePath());
    if (ShowModal(*dlgOpen) != QDialog::Accepted) return;
    const QString path = dlgOpen->selectedFiles().value(0);
    if (!path.isEmpty()) OpenBoardFile(path);
}

bool TfrmEdit::SaveBoardFile(const QString& path) {
    QString reason;
    // A file without a square is no board: nothing could open it again.
    if (EditCount == 0) reason = "the board has no squares";
    if (!reason.isEmpty() || !WriteBoardFile(path, EditCells, EditSide, reason)) {
        ShowError(SaveFailedText(path, reason));
        return false;
    }
    BoardName = BoardNameOfFile(path);
    BoardFileSaved(path, EditCells, EditSide);
    return true;
}

void TfrmEdit::cmdSaveClick(QObject*) {
    if (EditCount == 0) {
        ShowMessage("The grid is empty: there is no board to save.");
        return;
    }
    // Should the folder not come about, the dialog starts at home instead.
    dlgSave->setDirectory(MakeUserBoardFolder() ? UserBoardFolder() : QDir::homePath());
    dlgSave->selectFile(FileNameOf(BoardName) + "." + BoardFileSuffix);
    if (ShowModal(*dlgSave) != QDialog::Accepted) return;
    const QString path = dlgSave->selectedFiles().value(0);
    if (!path.isEmpty()) SaveBoardFile(path);
}

void TfrmEdit::DrgEditVeldDrawCell(QObject*, int ACol, int ARow, QRect Rect, TGridDrawState) {
    TCanvas& canvas = DrgEditVeld->Canvas();
    const uint8_t value = EditCells.Cells[ACol][ARow];
    // A piece in place in its colour, as the main window shows it.
    canvas.BrushColor = IsPieceSquare(value) ? PieceColours[value - 1] : White;
    canvas.BrushStyle = value ? TBrushStyle::Solid : TBrushStyle::DiagCross;
    canvas.FillRect(Rect.left(), Rect.top(), Rect.left() + Rect.width(), Rect.top() + Rect.height());
}

void TfrmEdit::UpdateCounter() { lblCount->SetCaption(QString::number(EditCount)); }

void TfrmEdit::cmdOKClick(QObject*) {
    if (EditCount != FullSet && !Confirm(QString("Surface should be 60 squares!. Are you sure?\nThe board has %1 %2.")
                                             .arg(EditCount)
                                             .arg(EditCount == 1 ? "square" : "squares")))
        return;
    CropDrawing(EditCells, EditSide);
    accept();
}

void TfrmEdit::cmdCancelClick(QObject*) { reject(); }
