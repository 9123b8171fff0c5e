#include "puzzel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <vector>

#include "EditVeld.h"
#include "browser.h"
#include "completions.h"
#include "glyphs.h"
#include "helptext.h"
#include "hoera.h"
#include "notiling.h"
#include "play.h"
#include "solver.h"
#include "stukjes.h"

TfrmQuintaro* frmQuintaro = nullptr;
bool SaveActive = false;
TextFile SolutionFile;

namespace {

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr int SquarePixels = 20;
constexpr int MinWindowWidth = 440;
constexpr int PictureGap = 40;
// The window's usual place on the screen.
constexpr QPoint MainPlace(197, 128);

// How often the search lets events through, repaints the live picture and,
// with non-stop processing, shows the latest solution: a hundred times a
// second is more than a click on Stop or a screen needs.
constexpr int64_t ThrottleMs = 10;

// With non-stop processing, the complete blocks written reach the disk at
// least this often; between flushes they wait in the file's buffer.
constexpr std::chrono::milliseconds FlushInterval{1000};

// Flushes the solutions file, if one is open: always, or only when the last
// flush is a FlushInterval ago. Called between solutions only, so what goes
// out is whole blocks. Throws as a failed write does.
void FlushSolutionsNow(bool always) {
    if (!SaveActive) return;
    if (always)
        SolutionFile.Flush();
    else
        SolutionFile.FlushEvery(FlushInterval);
}

// Milliseconds on a monotonic clock, for those throttles. The search asks
// hundreds of thousands of times a second, so it is the cheapest clock the
// system has; its few milliseconds of coarseness do not matter at 10 ms.
int64_t ThrottleClock() {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
#else
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
#endif
}

int PictureWidth() { return BoardWidth * SquarePixels + 2; }
int PictureHeight() { return BoardHeight * SquarePixels + 2; }

// What the engine shows outside a search: the caption, the symmetry class and
// the odd message.
class TWindowView : public EngineView {
public:
    void SetCaption(const std::string& text) override {
        if (frmQuintaro) frmQuintaro->setWindowTitle(QString::fromStdString(text));
    }
    void SetSymmetryText(const std::string& text) override {
        if (frmQuintaro) frmQuintaro->lblSyms->SetCaption(QString::fromStdString(text));
    }
    void Announce(const std::string& text) override { ::ShowMessage(QString::fromStdString(text)); }
};

TWindowView WindowView;

QToolButton* PictureButton(QWidget* parent, const QString& caption, GlyphDrawing glyph, QRect place) {
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setIcon(GlyphIcon(glyph));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setGeometry(place);
    return button;
}

}  // namespace

// The window's side of the search: the live picture, the buttons, the cursor,
// "Ready" and the file's close.
class TWindowHost : public SolveHost {
public:
    // Read off the board before the search puts pieces on it.
    TWindowHost() : noTiling_(CountPiecesInPlace() > 0 ? CompletionNoTilingReason() : NoTilingReason()) {}

    void ReportTiling() override { ::SolutionFound(); }
    void SquareChanged(int32_t cellIndex) override { ::PaintCell(frmQuintaro->imgVeld->Canvas(), cellIndex); }
    void RepaintLive() override {
        // Shallow placements come thousands of times a second, far more often
        // than a screen shows a new picture. A change within 10 ms of the last
        // repaint is left to the next time events are let through, at most
        // 10 ms later.
        const int64_t now = ThrottleClock();
        if (now - lastRepaint_ < ThrottleMs) return;
        lastRepaint_ = now;
        frmQuintaro->imgVeld->Repaint();
    }
    void LetEventsThrough() override {
        // The search offers to let events through hundreds of thousands of
        // times a second near the root; asking the event loop that often would
        // cost more than the search. A hundred times a second is more than a
        // click on Stop or a repaint needs.
        const int64_t now = ThrottleClock();
        if (now - lastPump_ < ThrottleMs) return;
        lastPump_ = now;
        FlushSolutionsNow(false);
        // Whatever the events show or read (a paint, a click on Stop, the
        // label's text) is the last solution found.
        ShowWaitingSolution();
        ::ProcessMessages();
        // The search tests the flag before every step, so it was clear
        // until now: a Stop button or the window's close set it.
        if (StopRequested) stoppedByUser_ = true;
    }
    int16_t GetCursor() override { return ScreenCursor(); }
    // The clean-up begins with the cursor: from there on the window shows the
    // last solution, before "Ready" comes up.
    void SetCursor(int16_t cursor) override {
        ShowWaitingSolution();
        SetScreenCursor(cursor);
    }
    void SetSearching(bool searching) override {
        ShowWaitingSolution();
        if (searching) frmQuintaro->Browser->Forget();
        frmQuintaro->SetSearching(searching);
    }
    void Announce(const std::string& text) override {
        ShowWaitingSolution();
        // "Ready" waits for a person, who may end the session instead: what
        // was found is on the disk by then. A failure here shows again when
        // the file is closed, right after, and is reported there.
        try {
            FlushSolutionsNow(true);
        } catch (const InOutError&) {
        }
        // A window closed during the search ends the program once the search
        // is over; nobody is left to read "Ready".
        if (frmQuintaro->closeAfterSearch_) return;
        QString message = QString::fromStdString(text);
        // A search that ran to its end without a solution says why, under
        // "Ready"; one stopped early proves nothing.
        if (SolutionCount == 0 && !stoppedByUser_) message += "\n\nNo tiling: " + QString::fromStdString(noTiling_);
        ::ShowMessage(message);
    }
    void CloseSolutionFile() override {
        if (!SaveActive) return;
        SaveActive = false;
        SolutionFile.Close();
    }

private:
    std::string noTiling_;
    bool stoppedByUser_ = false;
    int64_t lastPump_ = INT64_MIN / 2;
    int64_t lastRepaint_ = INT64_MIN / 2;
};

TfrmQuintaro::TfrmQuintaro() : QWidget(nullptr) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Quintaro");
    setWindowIcon(ProgramIcon());
    setFont(WindowFont(11, false));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    move(MainPlace);
    setFixedSize(440, 441);

    imgVeld = new TPicture(this);
    imgVeld->setGeometry(32, 116, 193, 304);
    cmbPuzzels = new QComboBox(this);
    cmbPuzzels->setEditable(true);
    cmbPuzzels->setInsertPolicy(QComboBox::NoInsert);
    // Typing picks nothing: only a choice from the list loads a board.
    cmbPuzzels->setCompleter(nullptr);
    cmbPuzzels->setGeometry(104, 13, 161, 21);
    Label1 = new TLabel("Wich puzzle?", this, true);
    Label1->move(34, 18);
    Label1->adjustSize();
    imgCopy = new TPicture(this);
    imgCopy->setGeometry(184, 116, 233, 304);
    lblOplNr = new TCounterLabel("", this);
    lblOplNr->setFont(WindowFont(13, true));
    lblOplNr->setGeometry(232, 87, 161, 22);
    chbNonStop = new QCheckBox("&Non-stop processing", this);
    chbNonStop->setGeometry(280, 27, 137, 17);
    lblSyms = new TLabel("Symmetricity", this, true);
    lblSyms->move(32, 40);
    lblSyms->adjustSize();
    dlgSave = new QFileDialog(this);
    dlgSave->setAcceptMode(QFileDialog::AcceptSave);
    dlgSave->setFileMode(QFileDialog::AnyFile);
    dlgSave->setDefaultSuffix("txt");
    // The same dialog everywhere, scriptable in tests; it asks before
    // overwriting and can be resized.
    dlgSave->setOption(QFileDialog::DontUseNativeDialog);
    chbSaveIt = new QCheckBox("&Write solutions to textfile", this);
    chbSaveIt->setGeometry(280, 51, 145, 25);
    lblAuthor = new TLabel("Quintaro " QUINTARO_VERSION, this, true);
    lblAuthor->setFont(WindowFont(13, true));
    lblAuthor->move(279, 3);
    lblAuthor->adjustSize();
    cmdEditVeld = PictureButton(this, "Edit...", EditGlyph, QRect(35, 64, 49, 41));
    cmdStop = PictureButton(this, "Stop", StopGlyph, QRect(151, 64, 49, 41));
    cmdStop->setEnabled(false);
    cmdStart = PictureButton(this, "Start", StartGlyph, QRect(93, 64, 49, 41));
    // The sizes were made for a narrow font: a wider one gets smaller where
    // its text would run out of its box or into the next control.
    for (QWidget* control : std::initializer_list<QWidget*>{chbNonStop, chbSaveIt, cmdEditVeld, cmdStop, cmdStart})
        FitFont(*control);
    FitFont(*lblOplNr, -1, "Solution 2147483647");
    Label1->SetMaxWidth(cmbPuzzels->x() - Label1->x());
    lblSyms->SetMaxWidth(chbNonStop->x() - lblSyms->x());
    lblAuthor->SetMaxWidth(132);

    setTabOrder(cmbPuzzels, chbNonStop);
    setTabOrder(chbNonStop, cmdEditVeld);
    setTabOrder(cmdEditVeld, cmdStop);
    setTabOrder(cmdStop, cmdStart);
    setTabOrder(cmdStart, chbSaveIt);
    cmdPlay = new QPushButton("Solve it &yourself...", this);
    // In the gap of 40 pixels under the pictures, whatever the font.
    cmdPlay->setGeometry(32, 441 - 32, cmdPlay->sizeHint().width(), 26);
    FitFont(*cmdPlay);
    setTabOrder(chbSaveIt, cmdPlay);
    connect(cmdPlay, &QPushButton::clicked, this, [this] { OpenPlayWindow(cmbPuzzels->currentText()); });

    connect(cmbPuzzels, &QComboBox::activated, this, [this] { cmbPuzzelsChange(cmbPuzzels); });
    connect(cmbPuzzels->lineEdit(), &QLineEdit::textEdited, this, [this] { cmbPuzzelsChange(cmbPuzzels); });
    connect(chbNonStop, &QCheckBox::stateChanged, this, [this] { chbNonStopClick(chbNonStop); });
    connect(cmdStart, &QToolButton::clicked, this, [this] { cmdStartClick(cmdStart); });
    connect(cmdStop, &QToolButton::clicked, this, [this] { cmdStopClick(cmdStop); });
    connect(cmdEditVeld, &QToolButton::clicked, this, [this] { cmdEditVeldClick(cmdEditVeld); });

    Browser = new TSolutionBrowser(*this);

    Describe(cmbPuzzels, "Board", "The board to solve: the built-in boards, then your own");
    Describe(chbNonStop, "Non-stop processing", "Go on to the next solution without asking");
    Describe(chbSaveIt, "Write solutions to textfile", "Ask for a file at Start and write every solution to it");
    Describe(cmdEditVeld, "Edit", "Draw a board of your own, starting from this one");
    Describe(cmdStart, "Start", "Search for every tiling of the board");
    Describe(cmdStop, "Stop", "Stop the search; the solutions found so far stay");
    Describe(imgVeld, "Search picture", "The search tries its pieces here while it runs");
    Describe(imgCopy, "Solution picture",
             "Scroll or use the arrow keys to look through the solutions; right-click for pictures and sheets");
    Describe(lblOplNr, "Solution number", "The number of the solution on show");
    Describe(lblSyms, "Symmetry", "The board's symmetry: each tiling is listed once, not once per mirror image");
    Describe(Label1, "Wich puzzle?", "Pick a board in the list beside");

    SetEngineView(&WindowView);
}

TfrmQuintaro::~TfrmQuintaro() {
    if (frmQuintaro == this) {
        SetEngineView(nullptr);
        frmQuintaro = nullptr;
    }
}

void TfrmQuintaro::FormCreate(QObject*) {
    cmbPuzzels->clear();
    for (int e = 1; e <= LastPuzzel; ++e) cmbPuzzels->addItem(QString::fromStdString(Puzzels[e].Name));
    // Entry 0, the 20 x 20 rectangle, is shown first so both pictures start
    // with a surface large enough for every catalogue board.
    LoadPuzzel(Puzzels[0]);
    ShowBoard();
    cmbPuzzels->setCurrentIndex(2);
    LoadPuzzel(Puzzels[3]);
    ShowBoard();
    SaveActive = false;
}

int TfrmQuintaro::SelectedEntry() const {
    // Text typed into the field deselects the list, as in the classic combo
    // box: only a name picked from the list counts.
    int index = cmbPuzzels->currentIndex();
    if (index >= 0 && cmbPuzzels->currentText() != cmbPuzzels->itemText(index)) index = -1;
    return index + 1;
}

void TfrmQuintaro::cmbPuzzelsChange(QObject*) {
    const EngineHold hold;
    const int e = SelectedEntry();
    if (e < 1) {
        ShowMessage("No puzzel selected");
        return;
    }
    SetApplicationTitle(QString::fromStdString(Puzzels[e].Name));
    LoadPuzzel(Puzzels[e]);
    ShowBoard();
}

void TfrmQuintaro::OpenSolutionFile(int entry) {
    StartInLastSaveFolder(*dlgSave);
    dlgSave->selectFile(QString::fromStdString(Puzzels[entry].Name) + ".txt");
    SaveActive = false;
    if (ShowModal(*dlgSave) != QDialog::Accepted) return;
    const QString name = dlgSave->selectedFiles().value(0);
    KeepLastSaveFolder(name);
    std::string reason;
    if (SolutionFile.Rewrite(QFile::encodeName(name).toStdString(), reason)) {
        SaveActive = true;
        return;
    }
    // The user asked for a file and named it: say why there is none, then
    // search all the same.
    ShowError(QString("Cannot create \"%1\": %2").arg(name, QString::fromLocal8Bit(reason.c_str())));
}

void TfrmQuintaro::cmdStartClick(QObject*) {
    // One search at a time in the program: the play window's waits.
    const EngineHold hold;
    const int e = SelectedEntry();
    if (e < 1) {
        ShowMessage("No puzzel selected");
        return;
    }
    // A failed write or close ends the search after its clean-up and lands
    // here; it is reported like any error the platform catches.
    try {
        if (chbSaveIt->isChecked()) OpenSolutionFile(e);
        if (ending_) {
            // Ended while the save dialog was open: no search is started.
            if (SaveActive) {
                SaveActive = false;
                SolutionFile.Close();
            }
        } else {
            AnalyseSymmetry();
            TWindowHost host;
            // With pieces in place, Start lists every completion.
            if (CountPiecesInPlace() > 0) {
                WindowView.SetSymmetryText(EveryCompletionListed);
                SolveCompletions(host);
            } else {
                Solve(host);
            }
        }
    } catch (const std::exception& error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    }
    if (closeAfterSearch_) close();
}

void TfrmQuintaro::cmdStopClick(QObject*) { StopRequested = true; }

namespace {

// Which squares the board has, row by row: with its size, what the editor
// can change.
// Pieces a stopped search left on it do not count.
std::vector<bool> BoardShape() {
    std::vector<bool> shape(BoardWidth * BoardHeight);
    for (int r = 0; r < BoardHeight; ++r)
        for (int c = 0; c < BoardWidth; ++c) shape[r * BoardWidth + c] = BoardCells[Cell(r, c)] >= 0;
    return shape;
}

}  // namespace

void TfrmQuintaro::cmdEditVeldClick(QObject*) {
    const EngineHold hold;
    const std::vector<bool> before = BoardShape();
    const std::vector<int8_t> piecesBefore(std::begin(PiecesInPlace), std::end(PiecesInPlace));
    const int width = BoardWidth, height = BoardHeight;
    if (frmEdit) ShowModal(*frmEdit);
    // The board the last search solved is still there: its solutions stay
    // on show, to look through, save and print. The grid is left as showing
    // the board would leave it, without a stopped search's pieces.
    const bool samePieces = std::equal(piecesBefore.begin(), piecesBefore.end(), std::begin(PiecesInPlace));
    if (width == BoardWidth && height == BoardHeight && BoardShape() == before && samePieces &&
        Browser->Solutions().Count() > 0) {
        if (BoardWidth * BoardHeight < 400) AnalyseSymmetry();
        return;
    }
    ShowBoard();
}

void TfrmQuintaro::chbNonStopClick(QObject*) {
    if (frmHoera) frmHoera->chbNonStop->setCheckState(chbNonStop->checkState());
}

void TfrmQuintaro::SetSearching(bool searching) {
    cmdStart->setEnabled(!searching);
    cmdEditVeld->setEnabled(!searching);
    cmdStop->setEnabled(searching);
    // A board picked during a search would be searched with the old board's
    // stacks; the list waits until the search is over.
    cmbPuzzels->setEnabled(!searching);
    // The grid holds the search's pieces until then.
    cmdPlay->setEnabled(!searching);
    searching_ = searching;
}

void TfrmQuintaro::ShowBoard() {
    if (BoardWidth * BoardHeight < 400) AnalyseSymmetry();
    const bool piecesInPlace = CountPiecesInPlace() > 0;
    if (piecesInPlace) WindowView.SetSymmetryText(EveryCompletionListed);
    const int PW = PictureWidth();
    const int PH = PictureHeight();

    imgVeld->resize(PW, PH);
    imgVeld->Repaint();
    imgCopy->resize(PW, PH);
    imgCopy->Repaint();

    // Below when the picture is wider than six fifths of its height, else beside.
    if (PH * 6 < PW * 5)
        imgCopy->move(imgVeld->x(), imgVeld->y() + PH + PictureGap);
    else
        imgCopy->move(imgVeld->x() + PW + PictureGap, imgVeld->y());

    const int height = imgCopy->y() + PH + PictureGap;
    int WW = imgCopy->x() + PW + PictureGap;
    if (WW < MinWindowWidth) WW = MinWindowWidth;
    SetOuterSize(*this, WW, height);
    // Whole on the screen where it can be. Before it is first shown, from its
    // usual place each time: the 20 x 20 board shown while it is made does not
    // count.
    if (!isVisible()) move(MainPlace);
    KeepOnScreen(*this, QSize(WW, height));
    PlacePlayButton();
    lblAuthor->move(WW - lblAuthor->width() - 20, 3);
    repaint();

    for (TPicture* picture : {imgVeld, imgCopy}) {
        TCanvas& canvas = picture->Canvas();
        canvas.BrushColor = White;
        canvas.BrushStyle = TBrushStyle::Solid;
        canvas.FillRect(0, 0, PW, PH);
        canvas.PenColor = Black;
        canvas.Rectangle(0, 0, PW, PH);
    }

    SolutionCount = 0;
    // The pieces in place stand on both pictures, in their colours, while the
    // empty board is drawn; in the grid their squares are free.
    if (piecesInPlace)
        for (int32_t cell = 0; cell < GridCells; ++cell)
            if (PiecesInPlace[cell] > 0 && BoardCells[cell] == 0) {
                BoardCells[cell] = PiecesInPlace[cell];
                PaintCell(imgVeld->Canvas(), cell);
            }
    ShowSolution();
    if (piecesInPlace) {
        imgVeld->Repaint();
        for (int32_t cell = 0; cell < GridCells; ++cell)
            if (PiecesInPlace[cell] > 0 && BoardCells[cell] == PiecesInPlace[cell]) BoardCells[cell] = 0;
    }
    Browser->Forget();
}

void TfrmQuintaro::closeEvent(QCloseEvent* event) {
    if (!searching_) {
        event->accept();
        return;
    }
    // Closing acts as Stop; the window goes once the search has cleaned up,
    // so the solutions file is closed complete.
    StopRequested = true;
    closeAfterSearch_ = true;
    event->ignore();
}

void TfrmQuintaro::EndOnSignal(int) {
    ending_ = true;
    closeAfterSearch_ = true;
    if (searching_) StopRequested = true;
    // Answers whatever waits, one window at a time (an answer may open the
    // next, such as the editor's question), and looks again shortly until the
    // search has cleaned up and nothing waits any more.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == frmHoera)
            frmHoera->cmdCancelClick(frmHoera);
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    if (searching_ || QApplication::activeModalWidget()) {
        QTimer::singleShot(ThrottleMs, this, [this] { EndOnSignal(0); });
        return;
    }
    close();
}

bool TfrmQuintaro::event(QEvent* event) {
    const bool result = QWidget::event(event);
    // The frame is known only once the window is on screen; keep the outer
    // size as ShowBoard set it.
    if (event->type() == QEvent::Show || event->type() == QEvent::Move) ApplyOuterSize(*this);
    if (event->type() == QEvent::Resize) PlacePlayButton();
    return result;
}

// "Solve it yourself..." in the free space the board's pictures leave:
// beside the solution picture, its foot level with theirs, where the window
// is wider than the pictures; else in the gap under them. A desktop's frame
// is taken out of the window's outer size, so the gap is measured inside
// the window, once it is framed: under a title bar it is a good deal
// shallower than the 40 pixels it is without one, and the button is made
// as low as it must be.
void TfrmQuintaro::PlacePlayButton() {
    const QRect pictures = imgVeld->geometry().united(imgCopy->geometry());
    const int margin = 8, tallest = 26, lowest = 14;
    const int w = cmdPlay->width();
    if (width() - pictures.right() - 1 >= PictureGap + w + margin) {
        cmdPlay->setGeometry(pictures.right() + 1 + PictureGap, pictures.bottom() + 1 - tallest, w, tallest);
    } else {
        const int room = height() - pictures.bottom() - 1;
        const int h = std::clamp(room - margin, lowest, tallest);
        cmdPlay->setGeometry(imgVeld->x(), pictures.bottom() + 1 + std::max(0, (room - h) / 2), w, h);
    }
    cmdPlay->setFont(font());
    FitFont(*cmdPlay);
}

// ---------------------------------------------------------------- painting

namespace {

// One square of a picture, at row `row` and column `col` of the board, in the
// colour of `value`; a blocked square gets white cross-hatch.
void PaintSquare(TCanvas& Canvas, int row, int col, int32_t value) {
    if (value < 0) {
        Canvas.BrushStyle = TBrushStyle::DiagCross;
        value = 0;
    } else {
        Canvas.BrushStyle = TBrushStyle::Solid;
    }
    Canvas.BrushColor = PieceColours[value];
    Canvas.FillRect(SquarePixels * col + 1, SquarePixels * row + 1, SquarePixels * col + 21, SquarePixels * row + 21);
}

// The solution picture of a board whose cells are laid out as in the grid:
// the frame, every square, and a line between squares of different value.
void DrawSolutionPicture(const int32_t* cells) {
    TCanvas& canvas = frmQuintaro->imgCopy->Canvas();
    canvas.PenColor = Black;
    canvas.BrushColor = White;
    canvas.BrushStyle = TBrushStyle::DiagCross;
    canvas.Rectangle(0, 0, PictureWidth(), PictureHeight());
    for (int r = 0; r < BoardHeight; ++r)
        for (int c = 0; c < BoardWidth; ++c) {
            const int i = Cell(r, c);
            const int32_t v = cells[i];
            PaintSquare(canvas, r, c, v);
            // Each line lies on squares painted before this one, so no later
            // fill covers it.
            const int x = SquarePixels * c, y = SquarePixels * r;
            if (c > 0 && v != cells[i - 1]) canvas.Line(x, y, x, y + 21);
            if (r > 0 && v != cells[i - RowStride]) canvas.Line(x, y, x + 21, y);
        }
}

void ShowSolutionNumber(int32_t number) {
    frmQuintaro->lblOplNr->setText(QString::fromStdString(SolutionCaption(number)));
    frmQuintaro->lblOplNr->repaint();
}

void RepaintSolutionPicture() {
    frmQuintaro->imgCopy->Repaint();
    frmQuintaro->imgVeld->show();
}

/*
 * With non-stop processing the solutions come far faster than a screen shows
 * pictures: thousands a second, while drawing and repainting the picture and
 * the label costs more than finding a solution. Each solution is therefore
 * only copied here; it is shown at most every ThrottleMs, whenever events
 * are let through, and always before the search's clean-up, so the window
 * ends showing the last solution exactly as if every one had been drawn.
 */
struct WaitingSolution {
    bool waiting = false;
    int32_t number = 0;
    // The board's rows as the grid holds them; a solution never reaches
    // beyond them.
    int32_t cells[MaxBoardSide * RowStride];
    int64_t shown = INT64_MIN / 2;
};

WaitingSolution Waiting;

void KeepWaitingSolution() {
    Waiting.waiting = true;
    Waiting.number = SolutionCount;
    std::copy_n(BoardCells, BoardHeight * RowStride, Waiting.cells);
}

}  // namespace

void ShowWaitingSolution() {
    if (!Waiting.waiting || !frmQuintaro) return;
    Waiting.waiting = false;
    Waiting.shown = ThrottleClock();
    ShowSolutionNumber(Waiting.number);
    DrawSolutionPicture(Waiting.cells);
    RepaintSolutionPicture();
}

void ShowSolutionCells(int32_t number, const int32_t* cells) {
    // Drawn to the board's size in the grid, which the play window's count
    // borrows while it runs.
    const EngineHold hold;
    Waiting.waiting = false;
    ShowSolutionNumber(number);
    DrawSolutionPicture(cells);
    RepaintSolutionPicture();
}

void PaintCell(TCanvas& Canvas, int32_t CellIndex) {
    PaintSquare(Canvas, CellIndex / RowStride, CellIndex % RowStride - 1, BoardCells[CellIndex]);
}

void ShowSolution() {
    // Drawn now, so an older solution still waiting must not cover it later.
    Waiting.waiting = false;
    ShowSolutionNumber(SolutionCount);
    DrawSolutionPicture(BoardCells);
    WriteSolutionText();
    RepaintSolutionPicture();
}

// ---------------------------------------------------------------- reporting

void WriteSolutionText() {
    if (SaveActive && SolutionCount > 0) WriteSolutionBlock(SolutionFile, SolutionCount);
}

void SolutionFound() {
    ++SolutionCount;
    frmQuintaro->Browser->Keep();
    if (frmQuintaro->chbNonStop->checkState() != Qt::Unchecked) {
        // Kept before the text is written: should the write fail, the window
        // still ends showing the solution the search stopped at.
        KeepWaitingSolution();
        WriteSolutionText();
        FlushSolutionsNow(false);
        if (ThrottleClock() - Waiting.shown >= ThrottleMs) ShowWaitingSolution();
        return;
    }
    ShowSolution();
    // The search now waits for a person, who may end the session instead of
    // pressing Next: every solution shown is on the disk first.
    FlushSolutionsNow(true);
    frmHoera->lblOplNr->setText(QString("Opl. %1").arg(SolutionCount));
    ShowModal(*frmHoera, frmQuintaro);
}
