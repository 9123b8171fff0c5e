/*
 * Runs a game in which pieces are laid on a board by hand and each new position is searched for
 * the tilings that still contain it. Keys lift a piece into held_, turn it and lay it; a move goes
 * through Moved, which records it for undo, and ShowPosition, which repaints and starts a count.
 * Hints and finishes arrive as tilings and are laid by the same route. pieces_ holds the player's
 * pieces, board_ the fixed ones, and Compose joins the two whenever cells are needed.
 */
#include "play.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "browser.h"
#include "glyphs.h"
#include "piece_shapes.h"
#include "play_board.h"
#include "play_table.h"
#include "puzzel.h"
#include "stukjes.h"

QPointer<TPlayWindow> PlayWindow;

using namespace play;

namespace {

// An answer within this time shows without "counting…" coming up first.
constexpr int BlinkMs = 150;
// How long a hint's piece stays highlighted.
constexpr int HighlightMs = 1500;

}  // namespace

char PieceLetter(int piece) { return PieceShapeLetter(piece); }

TPlayWindow::TPlayWindow() : QWidget(nullptr) {
    setWindowIcon(ProgramIcon());
    setWindowTitle("Solve it yourself");
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    undo_ = new QPushButton("&Undo", this);
    redo_ = new QPushButton("&Redo", this);
    auto* clear = new QPushButton("&Clear", this);
    hint_ = new QPushButton("&Hint", this);
    finish_ = new QPushButton("Fi&nish", this);
    auto* open = new QPushButton("&Open...", this);
    auto* save = new QPushButton("&Save...", this);
    for (QPushButton* b : {undo_, redo_, clear, hint_, finish_, open, save}) {
        b->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    // The table gets a window that is only half built: its constructor must not use the labels,
    // timers or showInMain_, which are set further down.
    table_ = new TPlayTable(*this);
    layout->addWidget(table_, 1);
    countLine_ = new QLabel(this);
    QFont big = countLine_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    countLine_->setFont(big);
    countLine_->setWordWrap(true);
    statusLine_ = new QLabel(this);
    statusLine_->setWordWrap(true);
    showInMain_ = new QPushButton("Show in the &main window", this);
    showInMain_->setFocusPolicy(Qt::TabFocus);
    showInMain_->hide();
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(countLine_, 1);
    countRow->addWidget(showInMain_);
    layout->addLayout(countRow);
    layout->addWidget(statusLine_);
    resize(760, 480);

    connect(undo_, &QPushButton::clicked, this, &TPlayWindow::Undo);
    connect(redo_, &QPushButton::clicked, this, &TPlayWindow::Redo);
    connect(clear, &QPushButton::clicked, this, &TPlayWindow::Clear);
    connect(hint_, &QPushButton::clicked, this, &TPlayWindow::Hint);
    connect(finish_, &QPushButton::clicked, this, &TPlayWindow::Finish);
    connect(open, &QPushButton::clicked, this, &TPlayWindow::OpenGame);
    connect(save, &QPushButton::clicked, this, &TPlayWindow::SaveGame);
    connect(showInMain_, &QPushButton::clicked, this, &TPlayWindow::ShowInMainWindow);
    auto key = [this](QKeySequence keys, void (TPlayWindow::*action)()) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_Z), &TPlayWindow::Undo);
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TPlayWindow::Redo);
    key(QKeySequence(Qt::CTRL | Qt::Key_Y), &TPlayWindow::Redo);
    key(QKeySequence(Qt::CTRL | Qt::Key_O), &TPlayWindow::OpenGame);
    key(QKeySequence(Qt::CTRL | Qt::Key_S), &TPlayWindow::SaveGame);

    blink_ = new QTimer(this);
    blink_->setSingleShot(true);
    blink_->setInterval(BlinkMs);
    connect(blink_, &QTimer::timeout, this, [this] {
        counting_ = true;
        ShowCountLine();
    });
    highlightTimer_ = new QTimer(this);
    highlightTimer_->setSingleShot(true);
    highlightTimer_->setInterval(HighlightMs);
    connect(highlightTimer_, &QTimer::timeout, this, [this] {
        highlighted_ = 0;
        table_->update();
    });
    table_->setFocus();
}

// worker_ must be joined before the members are destroyed: a std::thread destroyed while still
// joinable ends the program.
TPlayWindow::~TPlayWindow() { StopJob(); }

QWidget* TPlayWindow::Table() const { return table_; }
QPoint TPlayWindow::SquareCentre(int row, int col) const { return table_->SquareCentre(row, col); }
QPoint TPlayWindow::TrayCentre(int piece) const { return table_->TraySlot(piece).center().toPoint(); }
std::vector<QPoint> TPlayWindow::HeldSquares() const {
    std::vector<QPoint> squares;
    if (held_.Piece)
        for (const QPoint& q : Shapes8().Of[held_.Piece][held_.Orientation].Squares)
            squares.push_back(q + QPoint(held_.Col, held_.Row));
    return squares;
}

QString TPlayWindow::CountText() const { return countLine_->text(); }
QString TPlayWindow::StatusText() const { return statusLine_->text(); }

// The search of the old board is stopped before its data changes. A held piece is dropped, not
// returned, as it belongs to the old position. The empty position becomes entry 0 of the history,
// so Undo can reach it but go no further.
void TPlayWindow::StartGame(const PartialTiling& board, const QString& name) {
    StopJob();
    board_ = board;
    name_ = name;
    pieces_ = {};
    finishedAny_ = false;
    finished_.clear();
    held_ = {};
    highlighted_ = 0;
    history_.assign(1, pieces_);
    historyAt_ = 0;
    setWindowTitle(name.isEmpty() ? QString("Solve it yourself") : QString("Solve it yourself: %1").arg(name));
    SetStatus("Drag a piece from the tray onto the board, or type its letter.");
    ShowPosition(pieces_);
}

// Writes piece numbers over a copy of the board without testing for edges or overlaps, so the
// places must be sound already. A piece at Row 1, Col 2 with the square (1, 0) fills row 1, column
// 3.
PartialTiling TPlayWindow::Compose(const PlayPosition& pieces) const {
    PartialTiling b = board_;
    for (int p = 1; p <= PieceCount; ++p) {
        const PiecePlace& place = pieces[p];
        if (!place.On) continue;
        for (const QPoint& q : Shapes8().Of[p][place.Orientation].Squares)
            At(b, place.Row + q.y(), place.Col + q.x()) = p;
    }
    return b;
}

PartialTiling TPlayWindow::Position() const { return Compose(pieces_); }

// `piece` must be at least 1: a 0 would be found at any free square.
bool TPlayWindow::Fixed(int piece) const {
    return std::find(std::begin(board_.Cells), std::end(board_.Cells), piece) != std::end(board_.Cells);
}

// Pick has switched the held piece off, so it may be laid over squares it has just left. Inside is
// asked before At, which keeps the lookup within the board.
bool TPlayWindow::Fits(int piece, int orientation, int row, int col) const {
    const PartialTiling position = Position();
    for (const QPoint& q : Shapes8().Of[piece][orientation].Squares) {
        const int r = row + q.y(), c = col + q.x();
        if (!Inside(position, r, c) || At(position, r, c) != 0) return false;
    }
    return true;
}

void TPlayWindow::SetStatus(const QString& text) { statusLine_->setText(text); }

// Call it after pieces_ has changed. Entries past historyAt_ are undone moves and are dropped:
// with four entries and historyAt_ 1, two are kept, the new one is added and historyAt_ becomes 2.
// A call without a change would give Undo an empty step.
void TPlayWindow::Moved() {
    history_.resize(historyAt_ + 1);
    history_.push_back(pieces_);
    historyAt_ = history_.size() - 1;
    ShowPosition(pieces_);
}

// historyAt_ must be right by now, as the buttons are set from it. The culprit is cleared because
// it belonged to the count of the position before.
void TPlayWindow::ShowPosition(const PlayPosition& pieces) {
    pieces_ = pieces;
    culprit_ = 0;
    undo_->setEnabled(historyAt_ > 0);
    redo_->setEnabled(historyAt_ + 1 < history_.size());
    table_->update();
    StartJob(Job::Count);
}

// With a piece in hand this puts it back and still steps back a move: lifting it was not recorded,
// so historyAt_ points at the position before it was lifted.
void TPlayWindow::Undo() {
    if (held_.Piece) ReturnHeld(false);
    if (historyAt_ == 0) return;
    --historyAt_;
    ShowPosition(history_[historyAt_]);
}

void TPlayWindow::Redo() {
    if (held_.Piece) ReturnHeld(false);
    // Written as a sum because size() is unsigned: before the first game the history is empty, and
    // size() - 1 would wrap round.
    if (historyAt_ + 1 >= history_.size()) return;
    ++historyAt_;
    ShowPosition(history_[historyAt_]);
}

// A held piece goes back first, so one lifted from the board is cleared with the rest. With
// nothing laid, no move is recorded.
void TPlayWindow::Clear() {
    if (held_.Piece) ReturnHeld(false);
    bool any = false;
    for (PiecePlace& place : pieces_) {
        any = any || place.On;
        place.On = false;
    }
    if (any) Moved();
}

// Lifting is not recorded as a move. From is copied while On is still set, so that PlaceHeld and
// ReturnHeld can tell a piece of the board from one of the tray. Picking the piece already in hand
// returns it first and so starts over.
void TPlayWindow::Pick(int piece, bool byMouse) {
    if (held_.Piece) ReturnHeld(false);
    held_ = {};
    held_.Piece = piece;
    held_.ByMouse = byMouse;
    held_.From = pieces_[piece];
    if (pieces_[piece].On) {
        held_.Orientation = pieces_[piece].Orientation;
        held_.Row = pieces_[piece].Row;
        held_.Col = pieces_[piece].Col;
        pieces_[piece].On = false;
    }
    SetStatus(
        QString("Holding the %1: R turns, F mirrors, Enter lays it, Escape puts it back.").arg(PieceLetter(piece)));
    table_->update();
}

void TPlayWindow::TurnHeld(int by) {
    if (!held_.Piece) return;
    const int o = held_.Orientation;
    // Bit 4, the mirroring, is kept while the quarter turns go round: 7 turned by 1 gives 4 | (12
    // % 4) = 4. The added 4 keeps the sum from going negative when `by` is -1.
    held_.Orientation = (o & 4) | ((o + by + 4) % 4);
    // The old grab point may lie outside the turned shape, so its middle is taken, measured to
    // square centres: 3 rows give 1.0, 2 rows 0.5.
    held_.GrabRow = Shapes8().Of[held_.Piece][held_.Orientation].Rows / 2.0 - 0.5;
    held_.GrabCol = Shapes8().Of[held_.Piece][held_.Orientation].Cols / 2.0 - 0.5;
    table_->update();
}

void TPlayWindow::MirrorHeld() {
    if (!held_.Piece) return;
    held_.Orientation ^= 4;
    table_->update();
}

bool TPlayWindow::PlaceHeld() {
    if (!held_.Piece) return false;
    if (!Fits(held_.Piece, held_.Orientation, held_.Row, held_.Col)) {
        SetStatus(QString("The %1 does not fit there: all five squares must be free squares of the board.")
                      .arg(PieceLetter(held_.Piece)));
        table_->update();
        return false;
    }
    PiecePlace& place = pieces_[held_.Piece];
    const PiecePlace from = held_.From;
    place = {true, held_.Orientation, held_.Row, held_.Col, ++stamp_};
    held_ = {};
    SetStatus({});
    // Laid back where it was lifted: no move, and the old stamp returns so that TakeBackLast sees
    // the same order. Orientations are compared by number, so an X turned on its spot counts as a
    // move.
    if (from.On && from.Orientation == place.Orientation && from.Row == place.Row && from.Col == place.Col) {
        place.Stamp = from.Stamp;
        table_->update();
        return true;
    }
    Moved();
    return true;
}

// A piece from the board gets its old place back, stamp included, or goes to the tray, which is a
// move. One from the tray just leaves the hand.
void TPlayWindow::ReturnHeld(bool toTray) {
    if (!held_.Piece) return;
    const int piece = held_.Piece;
    const PiecePlace from = held_.From;
    held_ = {};
    SetStatus({});
    if (from.On && !toTray) {
        pieces_[piece] = from;
        table_->update();
        return;
    }
    if (from.On) {
        pieces_[piece].On = false;
        Moved();
    }
    table_->update();
}

// Goes by the stamps, not the history, and is itself a move that Undo reverses. A finish stamps
// its pieces in order of number, so the highest of them goes first.
void TPlayWindow::TakeBackLast() {
    int last = 0;
    for (int p = 1; p <= PieceCount; ++p)
        if (pieces_[p].On && (!last || pieces_[p].Stamp > pieces_[last].Stamp)) last = p;
    if (!last) return;
    pieces_[last].On = false;
    Moved();
}

void TPlayWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    auto& h = held_;
    const bool holding = h.Piece != 0;
    // The arrows keep the piece on the board, where the board is large enough.
    auto move = [&](int rows, int cols) {
        if (!holding) return;
        const Shape& shape = Shapes8().Of[h.Piece][h.Orientation];
        // The limit includes the present row, so a piece hanging over the edge is not pulled back
        // by a sideways step: 5 rows at row 5 of a board 6 high give max(0, 5, 1) = 5. The 0 keeps
        // the limit from falling below the lower one, which std::clamp does not allow.
        h.Row = std::clamp(h.Row + rows, 0, std::max({0, h.Row, board_.Height - shape.Rows}));
        h.Col = std::clamp(h.Col + cols, 0, std::max({0, h.Col, board_.Width - shape.Cols}));
    };
    switch (key) {
        case Qt::Key_Left:
            move(0, -1);
            break;
        case Qt::Key_Right:
            move(0, 1);
            break;
        case Qt::Key_Up:
            move(-1, 0);
            break;
        case Qt::Key_Down:
            move(1, 0);
            break;
        case Qt::Key_R:
            TurnHeld(1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            PlaceHeld();
            break;
        case Qt::Key_Escape:
            ReturnHeld(false);
            break;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            if (holding)
                ReturnHeld(true);
            else
                TakeBackLast();
            break;
        default: {
            // F mirrors the piece held; with none held, it picks the F.
            if (key == Qt::Key_F && holding) {
                MirrorHeld();
                break;
            }
            int piece = 0;
            for (int p = 1; p <= PieceCount; ++p)
                if (key == Qt::Key_A + (PieceShapeLetter(p) - 'A')) piece = p;
            if (!piece || Fixed(piece)) {
                QWidget::keyPressEvent(event);
                return;
            }
            Pick(piece, false);
        }
    }
    table_->update();
    event->accept();
}

// Closing only hides the window, so the destructor does not run and the search is stopped here.
void TPlayWindow::closeEvent(QCloseEvent* event) {
    StopJob();
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- searches

void TPlayWindow::ShowInMainWindow() {
    if (!solutionNumber_) return;
    const int32_t number = solutionNumber_;
    // Only where the main window's list is this board's: its solution of that
    // number is the tiling as listed.
    bool shown = false;
    if (frmQuintaro && !frmQuintaro->Searching()) {
        const SolutionList& list = frmQuintaro->Browser->Solutions();
        if (list.Width() == board_.Width && list.Height() == board_.Height && list.Count() >= number) {
            PartialTiling listed;
            listed.Width = list.Width();
            listed.Height = list.Height();
            list.CopyTo(number, listed.Cells);
            // A list of another board with the same size can get this far, so the tiling itself
            // decides.
            if (TilingKey(listed) == listedTiling_) {
                // The picture is drawn through the grid, which the count borrows.
                const EngineHold hold;
                frmQuintaro->Browser->ShowNumber(number);
                shown = true;
            }
        }
    }
    if (shown) {
        frmQuintaro->raise();
        SetStatus(QString("The main window shows solution %1.").arg(number));
    } else {
        SetStatus(QString("This is solution %1 in the list a search of this board in the main window gives "
                          "(Start there, then turn the wheel on its picture to step to it).")
                      .arg(number));
    }
}

void TPlayWindow::ShowCountLine() {
    const bool full = Covered(Position());
    QString text;
    // The order of the tests matters: a count below 0 means unknown and is caught before the
    // others compare it, and a solved board comes before the plain number of tilings.
    if (waiting_) {
        text = "The count waits for the main window's search.";
    } else if (shownCount_ < 0) {
        text = counting_ ? QString("counting…") : QString();
    } else if (full && shownCount_ > 0) {
        text = "Solved: every square is covered.";
        const QLocale english(QLocale::English);
        if (solutionNumber_ > 0)
            text += QString(" This is solution %1 of %2.")
                        .arg(english.toString(solutionNumber_), english.toString(solutionTotal_));
        else if (running_ == Job::Number && worker_.joinable() && counting_)
            text += " Finding its number in the list of the board's solutions…";
    } else if (shownCount_ == 0 && !noTiling_.isEmpty()) {
        text = QString("This board has no tiling: %1.").arg(noTiling_);
    } else if (shownCount_ == 0) {
        text = "No tiling contains these pieces.";
        if (culprit_)
            text += QString(" Take back the %1 (hatched) and there are tilings again.").arg(PieceLetter(culprit_));
    } else {
        text = QString("%1 %2").arg(QLocale(QLocale::English).toString(static_cast<qlonglong>(shownCount_)),
                                    shownCount_ == 1 ? "tiling" : "tilings");
    }
    countLine_->setText(text);
}

void TPlayWindow::Hint() {
    if (held_.Piece) ReturnHeld(false);
    SetStatus("Looking for a hint…");
    StartJob(Job::Hint);
}

void TPlayWindow::Finish() {
    if (held_.Piece) ReturnHeld(false);
    SetStatus("Looking for a tiling…");
    // Again on the position it finished last: another completion, if any.
    auto same = [](const PlayPosition& a, const PlayPosition& b) {
        // Stamps are not compared, as they say nothing of where a piece lies, and the place of a
        // piece that is off may be left over.
        for (int p = 1; p <= PieceCount; ++p)
            if (a[p].On != b[p].On ||
                (a[p].On && (a[p].Orientation != b[p].Orientation || a[p].Row != b[p].Row || a[p].Col != b[p].Col)))
                return false;
        return true;
    };
    const bool covered = Covered(Position());
    // finishedFrom_ begins as an empty position, so without finishedAny_ the first Finish with
    // nothing laid would pass for a repeat. The usual repeat is Finish, Undo, Finish.
    const bool again = finishedAny_ && same(finishedFrom_, pieces_) && !covered;
    // On a covered board Finish only says so, and the completions shown stay
    // known for an Undo and Finish again.
    if (!again && !covered) finished_.clear();
    StartJob(again ? Job::Another : Job::Finish);
}

// Fixed pieces are skipped, and a piece without a place in `tiling` stays as it is. The rest share
// a single Moved, so one Undo reverses them together.
void TPlayWindow::LayTiling(const PartialTiling& tiling) {
    if (held_.Piece) ReturnHeld(false);
    bool any = false;
    for (int p = 1; p <= PieceCount; ++p) {
        if (Fixed(p)) continue;
        PiecePlace place = PlaceIn(tiling, p);
        if (!place.On) continue;
        place.Stamp = ++stamp_;
        pieces_[p] = place;
        any = true;
    }
    if (any) Moved();
}

// `tiling` must contain the present position, since the pieces already laid are not touched. Both
// a finish and a hint end in one move.
void TPlayWindow::ApplyCompletion(const PartialTiling& tiling, bool onePiece) {
    // Taken before anything is laid, so a piece found here but off in pieces_ can only be one of
    // the board's own.
    const PartialTiling position = Position();
    if (Covered(position)) {
        SetStatus("Every square is covered already.");
        return;
    }
    if (!onePiece) {
        for (int p = 1; p <= PieceCount; ++p)
            if (!pieces_[p].On) {
                PiecePlace place = PlaceIn(tiling, p);
                if (place.On && PlaceIn(position, p).On) continue;  // a piece of the board's own
                if (place.On) {
                    place.Stamp = ++stamp_;
                    pieces_[p] = place;
                }
            }
        SetStatus("Finished with one of the tilings that contain your pieces.");
        Moved();
        return;
    }
    // The hardest spot: the free square the fewest placements of the pieces
    // left can cover; the tiling's piece there is the hint.
    bool free[PieceCount + 1] = {};
    for (int p = 1; p <= PieceCount; ++p) free[p] = !pieces_[p].On && !PlaceIn(position, p).On;
    std::vector<int> ways(GridCells, 0);
    for (int p = 1; p <= PieceCount; ++p) {
        if (!free[p]) continue;
        for (int o = 0; o < 8; ++o)
            for (int r = 0; r < position.Height; ++r)
                for (int c = 0; c < position.Width; ++c) {
                    bool fits = true;
                    for (const QPoint& q : Shapes8().Of[p][o].Squares)
                        fits =
                            fits && Inside(position, r + q.y(), c + q.x()) && At(position, r + q.y(), c + q.x()) == 0;
                    if (!fits) continue;
                    for (const QPoint& q : Shapes8().Of[p][o].Squares) ++ways[Cell(r + q.y(), c + q.x())];
                }
    }
    int best = -1;
    // Only a strictly smaller count replaces the best, so the first square in reading order wins a
    // tie: counts of 7, 3 and 3 choose the second.
    for (int r = 0; r < position.Height; ++r)
        for (int c = 0; c < position.Width; ++c)
            if (At(position, r, c) == 0 && (best < 0 || ways[Cell(r, c)] < ways[best])) best = Cell(r, c);
    if (best < 0) return;
    const int piece = tiling.Cells[best];
    PiecePlace place = PlaceIn(tiling, piece);
    if (!place.On) return;
    place.Stamp = ++stamp_;
    pieces_[piece] = place;
    highlighted_ = piece;
    highlightTimer_->start();
    SetStatus(QString("Hint: the %1 goes here.").arg(PieceLetter(piece)));
    Moved();
}

// ---------------------------------------------------------------- opening

void OpenPlayWindow(const QString& name) {
    if (!PlayWindow) {
        PlayWindow = new TPlayWindow;
        // Closing the main window still ends the program.
        PlayWindow->setAttribute(Qt::WA_QuitOnClose, false);
        // Beside the main window, which stays in view.
        if (frmQuintaro) PlayWindow->move(frmQuintaro->frameGeometry().topRight() + QPoint(12, 0));
        // Whole on the screen, as every window: moved in where beside would
        // reach past an edge (a narrow screen, or at a large scale).
        KeepOnScreen(*PlayWindow, PlayWindow->size() + FrameSize(*PlayWindow));
    }
    // The hold ends with the braces, before StartGame, whose count could not start while it
    // lasted.
    PartialTiling board;
    {
        // The window's own count borrows the grid while it runs.
        const EngineHold hold;
        board = PartialTiling::FromGrid();
    }
    PlayWindow->StartGame(board, name);
    PlayWindow->show();
    PlayWindow->raise();
    PlayWindow->activateWindow();
}

