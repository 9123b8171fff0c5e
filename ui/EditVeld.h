// The board editor "Edit puzzle", shown modally from the main window: a grid
// of 22 x 22 squares on which the user draws a board. On OK it writes the
// bounding box of the drawing into the board grid; the main window then shows
// the board anew, however the editor was closed.
#pragma once

#include <QDialog>
#include <QRect>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform.h"
#include "stukjes.h"

class QFileDialog;
class QPushButton;
class QUndoStack;

// The state the draw grid passes with each cell it paints.
enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2 };
using TGridDrawState = int;

/*
 * A draw grid in the classic manner: equal cells separated by grid lines, no
 * headers, no scroll bars. It keeps a current cell, moved by a mouse press or
 * the arrow keys, and reports a click whenever a cell is pressed (Space
 * counts as a press of the current cell). Dragging with the button held makes
 * each cell passed over current in turn and reports it as dragged over. The
 * program paints the cells: the
 * grid fills a cell with its background, or the highlight for the current
 * one, and then asks OnDrawCell to draw on its canvas.
 *
 * Cell (c, r) covers c * (ColWidth + LineWidth) <= x < that + ColWidth and
 * likewise in y; the grid line of the cell lies to its right and below it.
 */
class TDrawGrid : public TPicture {
    Q_OBJECT
public:
    TDrawGrid(QWidget* parent, int colCount, int rowCount, int colWidth, int rowHeight, int lineWidth);

    // Between the hatch lines of a clear square this light grey shows.
    static constexpr QRgb BackgroundColor = qRgb(192, 192, 192);
    static constexpr QRgb LineColor = qRgb(128, 128, 128);
    static constexpr QRgb HighlightColor = qRgb(0, 0, 128);

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    int Col() const { return col_; }
    int Row() const { return row_; }
    // Makes (col, row) current, within the grid; reports no click.
    void SetCurrent(int col, int row);
    // The cell's pixels, right and bottom excluded from the area.
    QRect CellRect(int col, int row) const;
    // The cell under a point of the grid; false beyond the last cell.
    bool MouseToCell(QPoint point, int& col, int& row) const;

    // Paints one cell anew: its background, then OnDrawCell.
    void InvalidateCell(int col, int row);
    // Paints the whole grid anew.
    void Invalidate();

    std::function<void()> OnClick;
    // The current cell was reached by a drag that began with a press on a cell.
    std::function<void()> OnDragOver;
    std::function<void(int col, int row, QRect rect, TGridDrawState state)> OnDrawCell;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawCell(int col, int row);
    // The one-pixel ring in the grid lines around a cell: the mark of the
    // current cell, which a white set square would otherwise hide.
    void DrawRing(int col, int row, QRgb colour);
    void MoveCurrent(int col, int row);

    int colCount_, rowCount_, colWidth_, rowHeight_, lineWidth_;
    int col_ = 0, row_ = 0;
    bool dragging_ = false;
};

class TfrmEdit : public QDialog {
    Q_OBJECT
public:
    TfrmEdit();
    ~TfrmEdit() override;

    TDrawGrid* DrgEditVeld = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    TLabel* lblCount = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClear = nullptr;
    QFileDialog* dlgOpen = nullptr;
    QFileDialog* dlgSave = nullptr;
    // The steps of this opening of the editor: clicks, drags, Clear, Open.
    QUndoStack* UndoStack = nullptr;
    // The name Save offers: the board's when the editor opened, or the file's
    // opened or saved last.
    QString BoardName;

    // Clears the drawing; once, when the window is created.
    void FormCreate(QObject* Sender);
    // Loads the current board into the drawing, centred, each time the
    // window opens: squares that are free or hold a piece are set.
    void FormShow(QObject* Sender);
    // Toggles the grid's current square and updates the count: the first
    // step of a drag, undone as one with the rest of it. A square of a piece
    // in place is left as it is.
    void DrgEditVeldClick(QObject* Sender);
    // Gives the square a drag reached the state the drag's first square got.
    void DrgEditVeldDragOver(QObject* Sender);
    // Paints one square: plain white when set, in its piece's colour when a
    // piece in place covers it, white diagonal-cross hatch over the grid's
    // background when clear.
    void DrgEditVeldDrawCell(QObject* Sender, int ACol, int ARow, QRect Rect, TGridDrawState State);
    // Shows EditCount in lblCount.
    void UpdateCounter();
    // Asks when the count is not 60, then writes the bounding box of the
    // drawing into the board grid and closes; No keeps the editor open.
    void cmdOKClick(QObject* Sender);
    // Closes; the board stays as it was.
    void cmdCancelClick(QObject* Sender);
    // Asks for a board file and lays its board centred on the grid, as one
    // step; a file that is no board or too large for the grid is reported
    // and changes nothing.
    void cmdOpenClick(QObject* Sender);
    // Asks for a file name, in the user's board folder, and writes the
    // drawing there cropped as OK would; failures are reported.
    void cmdSaveClick(QObject* Sender);
    // Empties the grid, as one step.
    void cmdClearClick(QObject* Sender);
    // Delete: on a square of a piece in place, takes that piece off (its
    // squares stay free squares of the board), as one step; elsewhere Clear.
    void DeleteKey();

    // What Open and Save do with the file chosen; false after a message.
    bool OpenBoardFile(const QString& path);
    bool SaveBoardFile(const QString& path);

    // One square of the drawing changed by a step.
    struct SquareChange {
        int col, row;
        uint8_t before, after;
    };
    // Sets the squares to their `before` or `after` states and shows them.
    void ApplyChanges(const std::vector<SquareChange>& changes, bool forward);

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The steps that turn the drawing into `target`, as one undoable step.
    void ChangeDrawing(const EditGrid& target, const QString& text);

    bool sized_ = false;
    // Each press starts a stroke; the squares a drag adds join its step.
    int stroke_ = 0;
    uint8_t strokeState_ = 0;
    bool strokeIdle_ = false;  // the stroke began on a piece in place: it draws nothing
};

extern TfrmEdit* frmEdit;

// The grid's side in squares, and so the largest board the editor writes.
constexpr int EditSide = 22;

// Whether a square of the drawing holds a piece in place (1 + its number).
constexpr bool IsPieceSquare(uint8_t value) { return value >= 2 && value <= PieceCount + 1; }

// The drawing, EditCells.Cells[column][row]; only columns and rows below
// EditSide are ever set: 0 no square, 1 a square, 1 + p a square of piece p
// in place.
extern EditGrid EditCells;
// The number of set squares in EditCells.
extern int32_t EditCount;
