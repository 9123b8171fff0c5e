// The main window: the board list, Start, Stop and Edit, the live picture the
// search draws on, the solution picture, and the solutions file.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "platform.h"
#include "solutionfile.h"
#include "solutionpicture.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QPushButton;
class QToolButton;
class TSolutionBrowser;

class TfrmQuintaro : public QWidget {
    Q_OBJECT
public:
    TfrmQuintaro();
    ~TfrmQuintaro() override;

    TPicture* imgVeld;  // the live picture
    QComboBox* cmbPuzzels;
    TLabel* Label1;
    TPicture* imgCopy;  // the solution picture
    TCounterLabel* lblOplNr;
    QCheckBox* chbNonStop;
    TLabel* lblSyms;
    QFileDialog* dlgSave;
    QCheckBox* chbSaveIt;
    TLabel* lblAuthor;
    QToolButton* cmdEditVeld;
    QToolButton* cmdStop;
    QToolButton* cmdStart;
    // The solutions of the last search, to look at again and to share.
    TSolutionBrowser* Browser;
    // Opens "Solve it yourself" on the board shown; below the pictures.
    QPushButton* cmdPlay;

    // Checks the selection, opens the solutions file if asked, and runs the
    // search; returns when it has ended.
    void cmdStartClick(QObject* Sender);
    // Lists the catalogue and shows the "5x12 rectangle".
    void FormCreate(QObject* Sender);
    // Mirrors the box into the solution dialog's.
    void chbNonStopClick(QObject* Sender);
    // Loads and shows the board picked in the list.
    void cmbPuzzelsChange(QObject* Sender);
    void cmdStopClick(QObject* Sender);
    // Shows the editor modally, then the board as it left it.
    void cmdEditVeldClick(QObject* Sender);

    // Fits both pictures and the window to the board in the grid, clears the
    // pictures and draws the empty board; SolutionCount becomes 0.
    void ShowBoard();

    // True from the start of a search until its clean-up has put the window
    // back to idle.
    bool Searching() const { return searching_; }

    // A close request that cannot be refused (SIGTERM, SIGINT, SIGHUP): every
    // window that waits for an answer gets the one that ends it soonest (the
    // solution dialog its Stop), a running search stops through its clean-up,
    // so the solutions file is closed complete, and the window closes, which
    // ends the program.
    void EndOnSignal(int signal);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void PlacePlayButton();

private:
    friend class TWindowHost;
    void SetSearching(bool searching);
    int SelectedEntry() const;
    void OpenSolutionFile(int entry);

    bool searching_ = false;
    bool closeAfterSearch_ = false;
    bool ending_ = false;
};

extern TfrmQuintaro* frmQuintaro;

// True while a solutions file is open for the running search.
extern bool SaveActive;
extern TextFile SolutionFile;

// Colours by cell value: 0 a free square (white), 1..12 the pieces. The
// window and the exported pictures share the one table.
inline constexpr const QRgb (&PieceColours)[13] = PictureColours;

// Paints one board square, given by its cell index, in the colour of its
// value; a blocked square gets white cross-hatch. Leaves the brush as set.
void PaintCell(TCanvas& Canvas, int32_t CellIndex);

// Draws the board as the grid holds it on the solution picture, with the
// piece outlines and the frame, sets the main label to "Solution N" and
// writes the solution's block to the solutions file; both show at once.
void ShowSolution();

// The search found a solution: count it, write its block to the solutions
// file and show it. Unless non-stop processing is on, it is drawn at once and
// the search waits in the solution dialog; with non-stop processing a copy of
// it is shown within 10 ms, or when events are next let through, or when the
// search ends (ShowWaitingSolution), whichever comes first.
void SolutionFound();

// Shows the last solution found with non-stop processing, as ShowSolution
// would have drawn it, if it is not on display yet.
void ShowWaitingSolution();

// Shows a kept solution, numbered `number`, with its cells laid out as the
// grid: the label and the solution picture, drawn as when it was found.
void ShowSolutionCells(int32_t number, const int32_t* cells);

// Writes the block of the solution in the grid, numbered SolutionCount, to
// the solutions file when one is open and the picture being drawn is a
// solution (SolutionCount > 0).
void WriteSolutionText();
