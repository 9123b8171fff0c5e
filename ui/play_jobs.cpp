// The play window's jobs: the count, the hint, Finish, the piece to take back
// and a solved position's number, each searched in a thread of its own while
// the window goes on; and the main window's hold on the engine.
#include "play.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <thread>

#include "play_board.h"
#include "play_table.h"
#include "platform.h"
#include "stukjes.h"

using namespace play;

namespace {

int Holds = 0;

int Jobs() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8); }

}  // namespace

struct TPlayWindow::JobResult {
    CompletionCount Count;
    int Culprit = 0;
    FoundCompletion Found;
    bool Wrapped = false;  // Another: every completion had been shown
    std::shared_ptr<const SolutionNumbers> Numbers;
    bool Cancelled = false;
    // With none found and no piece of the player's laid: why the board has
    // no tiling, as the main window gives it.
    std::string NoTiling;
};

void TPlayWindow::StopJob() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
    cancel_ = false;
    ++generation_;
    blink_->stop();
}

void TPlayWindow::PauseSearch() {
    if (!worker_.joinable()) return;
    // The search under way, or the one waiting for it, starts again once the
    // main window is done.
    if (pending_ == Job::None) pending_ = running_;
    StopJob();
    waiting_ = true;
    countLine_->setText("The count waits for the main window's search.");
}

void TPlayWindow::ResumeSearch() {
    if (pending_ == Job::None || EngineHeld()) return;
    const Job job = pending_;
    pending_ = Job::None;
    waiting_ = false;
    StartJob(job);
}

void TPlayWindow::StartJob(Job job) {
    // A job under way is told to stop but not waited for, so that a move
    // never waits for the count it makes stale: this one starts when that
    // one's thread has returned (JobDone), the engine taking one search at
    // a time.
    const bool behind = worker_.joinable();
    if (behind) {
        cancel_ = true;
        ++generation_;
    }
    // The list of solutions is looked for with the count shown.
    if (job != Job::Number) {
        shownCount_ = -1;
        noTiling_.clear();
        solutionNumber_ = solutionTotal_ = 0;
        showInMain_->hide();
    }
    counting_ = false;
    if (behind) {
        pending_ = job;
        blink_->start();
        return;
    }
    if (EngineHeld()) {
        pending_ = job;
        waiting_ = true;
        countLine_->setText("The count waits for the main window's search.");
        return;
    }
    pending_ = Job::None;
    waiting_ = false;
    blink_->start();
    const PartialTiling position = job == Job::Number ? board_ : Position();
    std::vector<int> order;
    for (int p = 1; p <= PieceCount; ++p)
        if (pieces_[p].On) order.push_back(p);
    std::sort(order.begin(), order.end(), [this](int a, int b) { return pieces_[a].Stamp > pieces_[b].Stamp; });
    const std::vector<std::string> shown = finished_;
    const int generation = generation_;
    workerGeneration_ = generation;
    running_ = job;
    worker_ = std::thread([this, job, position, order, shown, generation] {
        auto result = std::make_shared<JobResult>();
        switch (job) {
            case Job::Count:
                result->Count = CountCompletions(position, cancel_, Jobs());
                if (!result->Count.Cancelled && result->Count.Count == 0)
                    result->Culprit = FindCulprit(position, order, cancel_, Jobs());
                result->Cancelled = result->Count.Cancelled;
                break;
            case Job::Number:
                result->Numbers = ListSolutions(position, cancel_, Jobs());
                result->Cancelled = !result->Numbers;
                break;
            case Job::Another:
                result->Found = AnotherCompletion(position, shown, cancel_, result->Wrapped);
                result->Cancelled = result->Found.Cancelled;
                break;
            default:
                result->Found = FindCompletion(position, cancel_, Jobs());
                result->Cancelled = result->Found.Cancelled;
        }
        // None on the board as it came, the player having laid no piece:
        // the player is told why, as the main window tells it, rather than
        // that "these pieces" are in no tiling. Read off the board, no search.
        const bool none = job == Job::Count ? result->Count.Count == 0 : !result->Found.Found;
        if (order.empty() && job != Job::Number && none && !result->Cancelled) {
            const BorrowedBoard lent(position);
            result->NoTiling = CompletionNoTilingReason();
        }
        QMetaObject::invokeMethod(
            this, [this, generation, job, result] { JobDone(generation, job, result); }, Qt::QueuedConnection);
    });
}

void TPlayWindow::JobDone(int generation, Job job, const std::shared_ptr<JobResult>& result) {
    if (generation != generation_) {
        // A cancelled job's thread, returning: the job asked for meanwhile
        // starts now. (A job stopped by StopJob was waited for already.)
        if (generation == workerGeneration_ && worker_.joinable()) {
            worker_.join();
            cancel_ = false;
            const Job next = pending_;
            pending_ = Job::None;
            if (next != Job::None) StartJob(next);
        }
        return;
    }
    if (worker_.joinable()) worker_.join();
    blink_->stop();
    counting_ = false;
    if (result->Cancelled) return;
    if (job == Job::Count) {
        shownCount_ = result->Count.Count;
        culprit_ = result->Culprit;
        noTiling_ = QString::fromStdString(result->NoTiling);
        ShowCountLine();
        table_->update();
        if (shownCount_ > 0 && Covered(Position())) NumberSolution();
    } else if (job == Job::Number) {
        numbers_.insert(numbers_.begin(), {BoardKey(), result->Numbers});
        // A few boards' lists are kept: a board played again answers at once.
        if (numbers_.size() > 4) numbers_.pop_back();
        NumberSolution();
    } else if (!result->Found.Found) {
        shownCount_ = 0;
        noTiling_ = QString::fromStdString(result->NoTiling);
        ShowCountLine();
        const QString none = noTiling_.isEmpty() ? "No tiling contains these pieces" : "This board has no tiling";
        SetStatus(none + (job == Job::Hint ? ": there is no hint to give." : ": there is nothing to finish."));
    } else if (job == Job::Hint) {
        ApplyCompletion(result->Found.Tiling, true);
    } else {
        const PlayPosition from = pieces_;
        const bool covered = Covered(Position());
        if (result->Wrapped) finished_.clear();
        ApplyCompletion(result->Found.Tiling, false);
        if (!covered) {
            finishedFrom_ = from;
            finishedAny_ = true;
            finished_.push_back(TilingKey(result->Found.Tiling));
            if (result->Wrapped)
                SetStatus(
                    "Finished with the first of the tilings that contain your pieces again: each of them has "
                    "been shown.");
            else if (finished_.size() > 1)
                SetStatus(QString("Finished with another of the tilings that contain your pieces (%1 shown).")
                              .arg(finished_.size()));
        }
    }
    emit SearchDone();
}

std::string TPlayWindow::BoardKey() const {
    return std::to_string(board_.Width) + "x" + std::to_string(board_.Height) + ":" + TilingKey(board_);
}

void TPlayWindow::NumberSolution() {
    const PartialTiling position = Position();
    if (!Covered(position) || shownCount_ <= 0) return;
    const std::string key = BoardKey();
    const auto it =
        std::find_if(numbers_.begin(), numbers_.end(), [&](const auto& entry) { return entry.first == key; });
    if (it == numbers_.end()) {
        StartJob(Job::Number);
        return;
    }
    solutionTotal_ = it->second->Count;
    solutionNumber_ = it->second->Find(position, listedTiling_);
    showInMain_->setVisible(solutionNumber_ > 0);
    ShowCountLine();
}

EngineHold::EngineHold() {
    ++Holds;
    if (PlayWindow) PlayWindow->PauseSearch();
}

EngineHold::~EngineHold() {
    if (--Holds == 0 && PlayWindow) {
        QPointer<TPlayWindow> window = PlayWindow;
        QTimer::singleShot(0, window, [window] {
            if (window) window->ResumeSearch();
        });
    }
}

bool EngineHeld() { return Holds > 0; }
