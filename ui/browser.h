// Looking back at the solutions of the last search on the main window's
// solution picture, and sharing them: the wheel or, once a click or Tab has
// given the picture the focus, the keys step through the solutions; its
// context menu (right click, Shift+F10 or the Menu key) copies, saves and
// prints pictures of them.
#pragma once

#include <QContextMenuEvent>
#include <QObject>
#include <QWidget>
#include <cstdint>

#include "solutionlist.h"

class QFileDialog;
class QMenu;
class TfrmQuintaro;

// The main window's save dialogs (solutions file, pictures, sheets) start in
// the folder the last of them saved in: StartInLastSaveFolder before a dialog
// is shown, KeepLastSaveFolder with the file it gave.
void StartInLastSaveFolder(QFileDialog& dialog);
void KeepLastSaveFolder(const QString& savedFile);

class TSolutionBrowser : public QObject {
    Q_OBJECT
public:
    // Watches the window's solution picture; owned by the window.
    explicit TSolutionBrowser(TfrmQuintaro& window);

    // Starts afresh with the board in the grid: a new board, a new search.
    void Forget();
    // Keeps the tiling in the grid as the next solution of the search.
    void Keep();

    const SolutionList& Solutions() const { return solutions_; }
    // The number of the solution on display: the one stepped to, or else the
    // last one found; 0 when there is none.
    int32_t Shown() const;
    // Shows solution `number`, brought into 1 .. Count, as the search drew it.
    // Only after a search: never while one runs, or when none was found.
    void ShowNumber(int32_t number);

    // The context menu's entries: "Copy picture", "Save picture...",
    // "Save all solutions as a sheet...", "Print...", each with a key letter.
    QMenu* BuildMenu(QWidget* parent);
    void CopyPicture();
    void SavePicture();
    void SaveSheet();
    void Print();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The context menu, at the mouse or, opened from the keyboard, on the
    // picture.
    void OpenMenu(QContextMenuEvent::Reason reason, QPoint at);
    bool CanBrowse() const;
    void Step(int32_t by);
    // The board of the shown solution (or the empty board) into cells_.
    void FillShown();
    QString BoardName() const;

    TfrmQuintaro& window_;
    QWidget* frame_;
    SolutionList solutions_;
    int32_t shown_ = 0;
    int wheel_ = 0;
    int32_t cells_[1000];
};
