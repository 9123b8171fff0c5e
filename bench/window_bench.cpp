// What the window costs a search: the same non-stop search run headless and
// in the real main window, in one process, best of a few runs each.
//
//   window_bench [runs]        (QT_QPA_PLATFORM=offscreen, or a display)
//
// Prints one line per board with both times and their ratio, in wall-clock
// time and in the process's CPU time; on a busy machine the CPU time is the
// steadier of the two. Then what the window spends on one solution on its
// own, with non-stop processing and drawn in full as for the dialog, and
// which share of the headless search the first of these would be were the
// search three times faster.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "EditVeld.h"
#include "hoera.h"
#include "platform.h"
#include "puzzel.h"
#include "solver.h"
#include "stukjes.h"

namespace {

struct Times {
    double wall = 1e9;
    double cpu = 1e9;
};

double CpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void KeepBest(Times& best, double wall, double cpu) {
    best.wall = std::min(best.wall, wall);
    best.cpu = std::min(best.cpu, cpu);
}

class CountingHost : public SolveHost {
public:
    void ReportTiling() override { ++SolutionCount; }
};

int Entry(const char* name) {
    for (int e = 0; e <= LastPuzzel; ++e)
        if (Puzzels[e].Name == name) return e;
    return -1;
}

void Headless(int entry, int32_t& solutions, Times& best) {
    EngineView* view = GetEngineView();
    SetEngineView(nullptr);
    LoadPuzzel(Puzzels[entry]);
    AnalyseSymmetry();
    CountingHost host;
    QElapsedTimer clock;
    const double cpu = CpuNow();
    clock.start();
    Solve(host);
    KeepBest(best, clock.nsecsElapsed() / 1e9, CpuNow() - cpu);
    solutions = SolutionCount;
    SetEngineView(view);
}

// From the click on Start until "Ready" comes up, which the search shows the
// moment it is over; the box is then answered.
void InWindow(int entry, int32_t& solutions, Times& best) {
    frmQuintaro->cmbPuzzels->setCurrentIndex(entry - 1);
    emit frmQuintaro->cmbPuzzels->activated(entry - 1);
    frmQuintaro->chbNonStop->setChecked(true);
    QElapsedTimer clock;
    double wall = 0, cpu = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (wall == 0) {
                wall = clock.nsecsElapsed() / 1e9;
                cpu = CpuNow() - cpu;
            }
            box->accept();
        }
    });
    answer.start(0);
    cpu = CpuNow();
    clock.start();
    frmQuintaro->cmdStartClick(nullptr);
    KeepBest(best, wall, cpu);
    solutions = SolutionCount;
}

// Stops the search at its first solution, leaving it in the grid.
class FirstSolutionHost : public SolveHost {
public:
    void ReportTiling() override {
        ++SolutionCount;
        StopRequested = true;
    }
};

// Microseconds the window spends per solution, `calls` solutions in a row,
// with the first solution of the board in the grid.
double PerSolution(int entry, bool nonStop, int calls) {
    frmQuintaro->cmbPuzzels->setCurrentIndex(entry - 1);
    emit frmQuintaro->cmbPuzzels->activated(entry - 1);
    EngineView* view = GetEngineView();
    SetEngineView(nullptr);
    FirstSolutionHost first;
    Solve(first);
    SetEngineView(view);
    frmQuintaro->chbNonStop->setChecked(nonStop);
    SolutionCount = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < calls; ++i) {
        if (nonStop)
            SolutionFound();
        else {
            ++SolutionCount;
            ShowSolution();
        }
    }
    ShowWaitingSolution();
    const double us = clock.nsecsElapsed() / 1e3 / calls;
    frmQuintaro->chbNonStop->setChecked(true);
    return us;
}

}  // namespace

int main(int argc, char* argv[]) {
    InitPieces();
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    CreateForm(frmQuintaro);
    CreateForm(frmHoera);
    CreateForm(frmEdit);
    frmQuintaro->show();
    QApplication::processEvents();

    std::printf("%-20s %9s %9s %6s   %9s %9s %6s\n", "board", "headless", "window", "ratio", "cpu", "cpu", "ratio");
    const char* boards[] = {"6x10 rectangle", "8x8 without corners"};
    Times headless[2];
    int32_t solutions[2] = {};
    for (int k = 0; k < 2; ++k) {
        const int entry = Entry(boards[k]);
        Times window;
        int32_t b = 0;
        for (int run = 0; run < runs; ++run) {
            Headless(entry, solutions[k], headless[k]);
            InWindow(entry, b, window);
        }
        if (solutions[k] != b) std::printf("%s: %d solutions headless, %d in the window\n", boards[k], solutions[k], b);
        std::printf("%-20s %8.3fs %8.3fs %6.3f   %8.3fs %8.3fs %6.3f\n", boards[k], headless[k].wall, window.wall,
                    window.wall / headless[k].wall, headless[k].cpu, window.cpu, window.cpu / headless[k].cpu);
    }

    std::printf("\n%-20s %12s %12s %18s\n", "board", "non-stop", "drawn", "share at 1/3 time");
    for (int k = 0; k < 2; ++k) {
        const int entry = Entry(boards[k]);
        // Long enough for the 10 ms showings to weigh in as in a search.
        double nonStop = 1e9, drawn = 1e9;
        for (int run = 0; run < runs; ++run) {
            nonStop = std::min(nonStop, PerSolution(entry, true, 200000));
            drawn = std::min(drawn, PerSolution(entry, false, 2000));
        }
        const double share = solutions[k] * nonStop / 1e6 / (headless[k].wall / 3);
        std::printf("%-20s %10.2fus %10.2fus %17.1f%%\n", boards[k], nonStop, drawn, share * 100);
    }
    delete frmEdit;
    delete frmHoera;
    delete frmQuintaro;
    return 0;
}
