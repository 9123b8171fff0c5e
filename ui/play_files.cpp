// The play window's files: the position as a board file, and its picture.
#include "play.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>

#include "boardfile.h"
#include "play_board.h"
#include "platform.h"
#include "safefile.h"
#include "solutionpicture.h"
#include "stukjes.h"

using namespace play;

void TPlayWindow::CopyPicture() {
    const PartialTiling position = Position();
    QGuiApplication::clipboard()->setImage(SolutionImage({position.Width, position.Height, position.Cells}));
}

// Cancelling the dialog ends this quietly. The position is read after the dialog closes, and only
// a failed write puts up a message.
void TPlayWindow::SavePicture() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({"PNG picture (*.png)", "SVG picture (*.svg)"});
    dialog.setDefaultSuffix("png");
    dialog.selectFile(name_.isEmpty() ? QString("game.png") : name_ + " game.png");
    if (ShowModal(dialog) != QDialog::Accepted) return;
    const QString name = dialog.selectedFiles().value(0);
    const PartialTiling position = Position();
    QString error;
    // The leading :: reaches the free function; without it the name would find this member, which
    // takes no arguments.
    if (!::SavePicture(name, {position.Width, position.Height, position.Cells}, error))
        ShowError(QString("Cannot save \"%1\": %2").arg(name, error));
}

namespace {

// An empty string means the dialog was cancelled, and both callers then stop without a message.
QString AskFile(QWidget* parent, bool save, const QString& name) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({"Board files (*.quintaro)", "All files (*)"});
    dialog.setDefaultSuffix("quintaro");
    if (!name.isEmpty()) dialog.selectFile(name);
    if (ShowModal(dialog) != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace

// Writes the position as a drawing that OpenPosition can read back. On failure it returns false
// with the system's reason in `error` and leaves the message to the caller.
bool TPlayWindow::SavePosition(const QString& path, QString& error) const {
    // The board file's drawing: 1 a square, 1 + p a square of piece p.
    const PartialTiling position = Position();
    EditGrid drawing;
    for (int r = 0; r < position.Height; ++r)
        for (int c = 0; c < position.Width; ++c) {
            const int32_t v = At(position, r, c);
            // The drawing is indexed column first, the tiling row first. A non-square (-1) becomes
            // 0, a free square (0) becomes 1 and a square of piece 12 becomes 13.
            drawing.Cells[c][r] = static_cast<uint8_t>(v < 0 ? 0 : 1 + v);
        }
    std::string reason;
    if (WriteWholeFile(QFile::encodeName(path).toStdString(), BoardText(drawing, MaxBoardSide), reason)) return true;
    error = QString::fromLocal8Bit(reason.c_str());
    return false;
}

// The file is read into locals first, so one that cannot be read returns false with the game under
// way untouched.
bool TPlayWindow::OpenPosition(const QString& path, QString& error) {
    EditGrid drawing;
    std::string reason;
    if (!ReadBoardFile(QFile::encodeName(path).toStdString(), drawing, reason)) {
        error = QString::fromLocal8Bit(reason.c_str());
        return false;
    }
    const CropBox box = FindCropBox(drawing, MaxBoardSide);
    PartialTiling board;
    // Cells outside the box are never written below, so they have to start as non-squares.
    std::fill(std::begin(board.Cells), std::end(board.Cells), -1);
    board.Width = box.Width;
    board.Height = box.Height;
    for (int r = 0; r < box.Height; ++r)
        for (int c = 0; c < box.Width; ++c) {
            // The box's top left becomes row 0, column 0: with Left 3 and Top 1, Cells[5][4] lands
            // on row 3, column 2. The values go back by one, so 0 gives -1, 1 gives 0 and 13 gives
            // 12.
            const int v = drawing.Cells[box.Left + c][box.Top + r];
            At(board, r, c) = v == 0 ? -1 : v - 1;
        }
    // Every piece of the file is the player's, to move or take back.
    PlayPosition pieces{};
    // The places must be read before the next loop wipes the pieces off the board. The file holds
    // no order of laying, so the stamps follow the piece numbers; StartJob takes the highest stamp
    // first when it looks for a culprit.
    for (int p = 1; p <= PieceCount; ++p) {
        pieces[p] = PlaceIn(board, p);
        pieces[p].Stamp = p;
    }
    // Left in the board, these squares would belong to it and not to the player's pieces.
    for (int32_t& cell : board.Cells)
        if (cell > 0) cell = 0;
    // Only the last suffix is dropped from the name: "a.b.quintaro" gives "a.b".
    StartGame(board, QFileInfo(path).completeBaseName());
    stamp_ = PieceCount;
    // The history starts with the loaded position as its single entry.
    history_.assign(1, pieces);
    ShowPosition(pieces);
    return true;
}

// A held piece is given back before the dialog opens, so none is in hand when the position is
// read.
void TPlayWindow::SaveGame() {
    if (held_.Piece) ReturnHeld(false);
    const QString path = AskFile(this, true, name_.isEmpty() ? QString("game.quintaro") : name_ + " game.quintaro");
    if (path.isEmpty()) return;
    QString error;
    if (!SavePosition(path, error)) ShowError(QString("Cannot save \"%1\": %2").arg(path, error));
}

void TPlayWindow::OpenGame() {
    if (held_.Piece) ReturnHeld(false);
    const QString path = AskFile(this, false, {});
    if (path.isEmpty()) return;
    QString error;
    if (!OpenPosition(path, error)) ShowError(error);
}
