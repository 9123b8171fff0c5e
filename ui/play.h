// "Solve it yourself": the player lays the twelve pieces on a board by mouse
// or keyboard, and after every move a line says how many complete tilings of
// the board still contain the pieces as laid. The counts, hints and finishes
// are searched in a thread of their own, so the window never waits for them;
// a move cancels the search under way.
//
// The engine keeps its board in process-wide variables and runs one search
// at a time in the whole process. The window therefore paints from its own
// copy of the board, and the main window holds the engine (EngineHold) while
// it loads a board, edits one or searches: the play window's search is
// cancelled and waited for first, and the next one waits until the hold ends.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "completions.h"
#include "questions.h"

class QLabel;
class QPushButton;
class QTimer;
class TPlayTable;
struct SolutionNumbers;

// Where a piece lies on the board: its orientation (0..7: quarter turns
// clockwise, plus 4 when mirrored) and the top left corner of its bounding
// box in squares.
struct PiecePlace {
    bool On = false;
    int Orientation = 0;
    int Row = 0, Col = 0;
    int Stamp = 0;  // when it was last touched, for "the last one laid"
};

using PlayPosition = std::array<PiecePlace, PieceCount + 1>;

class TPlayWindow : public QWidget {
    Q_OBJECT
public:
    TPlayWindow();
    ~TPlayWindow() override;

    // A new game on `board` (its pieces in place stay where they are, not the
    // player's to move), named `name` in the title.
    void StartGame(const PartialTiling& board, const QString& name);

    // Undo and redo of moves, Clear, Hint and Finish, as their buttons.
    void Undo();
    void Redo();
    void Clear();
    void Hint();
    void Finish();
    // The picture of the board as it stands, as the main window's menu
    // copies and saves a solution.
    void CopyPicture();
    void SavePicture();
    // The position as a board file with its pieces in place, which
    // quintaro-solve solves and Open opens again with every piece the
    // player's. On failure false, with the reason in `error`.
    bool SavePosition(const QString& path, QString& error) const;
    bool OpenPosition(const QString& path, QString& error);
    // The same, asking for the file.
    void SaveGame();
    void OpenGame();
    // Lays every piece of the player as it lies in `tiling` (a tiling of the
    // board, or part of one), in one move, as Finish lays a completion.
    void LayTiling(const PartialTiling& tiling);
    // The main window shows the solution the board is covered with, where
    // its last search was of this board; otherwise the status line says its
    // number.
    void ShowInMainWindow();

    // The board with the player's pieces laid (the piece held is not).
    PartialTiling Position() const;
    const PlayPosition& Pieces() const { return pieces_; }
    // The count shown for the position on display, or -1 while it is not known.
    int64_t ShownCount() const { return shownCount_; }
    // True while a search of the window runs or waits for the main window's.
    bool Busy() const { return worker_.joinable() || waiting_; }
    // The squares the piece held would cover, x the column, y the row.
    std::vector<QPoint> HeldSquares() const;
    QString CountText() const;
    QString StatusText() const;
    // The piece marked as the one that makes the count 0, or 0.
    int Culprit() const { return culprit_; }
    // With every square covered: the tiling's number in the main window's
    // list of the board's solutions, and how many that list holds; 0 while
    // not known.
    int32_t SolutionNumber() const { return solutionNumber_; }
    int32_t SolutionTotal() const { return solutionTotal_; }
    // The table the board and the tray are drawn on, and where its squares
    // and the tray's pieces lie on it, for a pointer to reach them.
    QWidget* Table() const;
    QPoint SquareCentre(int row, int col) const;
    QPoint TrayCentre(int piece) const;

    // The engine is held by the main window: cancels the running search and
    // waits for its end; the next one starts once the hold ends.
    void PauseSearch();
    void ResumeSearch();

signals:
    // A count, a hint or a finish has come back and is shown.
    void SearchDone();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class TPlayTable;
    // Number: the list of the board's solutions, to find the number of the
    // tiling on it. Another: a completion that Finish has not shown yet.
    enum class Job { None, Count, Hint, Finish, Number, Another };
    struct JobResult;
    struct Held {
        int Piece = 0;  // 0: none
        int Orientation = 0;
        int Row = 0, Col = 0;
        PiecePlace From;                  // where it was picked up: Off the tray
        double GrabRow = 0, GrabCol = 0;  // the pointer's square in the piece
        bool ByMouse = false;
    };

    // The board's cells with the pieces of `pieces`.
    PartialTiling Compose(const PlayPosition& pieces) const;
    // A piece the board came with, not the player's.
    bool Fixed(int piece) const;
    bool Fits(int piece, int orientation, int row, int col) const;
    // A move is done: the position goes on the undo list and is counted.
    void Moved();
    void ShowPosition(const PlayPosition& pieces);
    void Pick(int piece, bool byMouse);
    void TurnHeld(int by);
    void MirrorHeld();
    bool PlaceHeld();
    void ReturnHeld(bool toTray);
    void TakeBackLast();
    void SetStatus(const QString& text);

    void StartJob(Job job);
    void StopJob();
    void JobDone(int generation, Job job, const std::shared_ptr<JobResult>& result);
    void ShowCountLine();
    void ApplyCompletion(const PartialTiling& tiling, bool onePiece);
    // With every square covered: its number from the list of the board's
    // solutions when that is at hand, else the search for the list.
    void NumberSolution();
    std::string BoardKey() const;

    PartialTiling board_;  // the board and its fixed pieces
    QString name_;
    PlayPosition pieces_{};
    std::vector<PlayPosition> history_;
    size_t historyAt_ = 0;
    int stamp_ = 0;
    Held held_;
    int highlighted_ = 0;

    // The search under way: one thread at a time, joined before the next.
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    int generation_ = 0;
    int workerGeneration_ = -1;  // the generation worker_ was started for
    Job running_ = Job::None;
    // Waits for the main window's hold to end, or for a cancelled job's
    // thread to return.
    Job pending_ = Job::None;
    bool waiting_ = false;
    bool counting_ = false;
    int64_t shownCount_ = -1;
    int culprit_ = 0;
    // Why the board has no tiling, shown while the player has laid no piece;
    // empty otherwise.
    QString noTiling_;

    // The lists of solutions of the boards played lately, the latest first.
    std::vector<std::pair<std::string, std::shared_ptr<const SolutionNumbers>>> numbers_;
    int32_t solutionNumber_ = 0, solutionTotal_ = 0;
    std::string listedTiling_;  // the tiling as the list holds it: turned or mirrored
    // Finish on the position it last finished gives a completion not shown
    // since: the position, and the completions shown for it.
    PlayPosition finishedFrom_{};
    bool finishedAny_ = false;
    std::vector<std::string> finished_;

    TPlayTable* table_;
    QLabel* countLine_;
    QLabel* statusLine_;
    QPushButton* undo_;
    QPushButton* redo_;
    QPushButton* hint_;
    QPushButton* finish_;
    QPushButton* showInMain_;
    QTimer* blink_;
    QTimer* highlightTimer_;
};

// The play window, made at its first opening; nullptr before.
extern QPointer<TPlayWindow> PlayWindow;

// Opens the play window on the board in the engine's grid (with its pieces
// in place), named `name`.
void OpenPlayWindow(const QString& name);

// Held by the main window while it loads a board, edits one or searches:
// the play window's search is cancelled first and waits until every hold has
// ended.
class EngineHold {
public:
    EngineHold();
    ~EngineHold();
    EngineHold(const EngineHold&) = delete;
    EngineHold& operator=(const EngineHold&) = delete;
};

// True while the main window holds the engine.
bool EngineHeld();

// The shape letter of a piece (1..12): T U V W X Y Z F I L N P.
char PieceLetter(int piece);
