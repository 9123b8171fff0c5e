// What the window costs a search: the same non-stop search run headless and
// in the real main window, in one process, best of a few runs each.
//
//   window_bench [runs]        (QT_QPA_PLATFORM=offscreen, or a display)
//
// Prints one line per board with both times and their ratio, in wall-clock
// time and in the process's CPU time; on a busy machine the CPU time is the
// steadier of the two.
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
    void SolutionFound() override { ++SolutionCount; }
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
    for (const char* name : {"6x10 rectangle", "8x8 without corners"}) {
        const int entry = Entry(name);
        Times headless, window;
        int32_t a = 0, b = 0;
        for (int run = 0; run < runs; ++run) {
            Headless(entry, a, headless);
            InWindow(entry, b, window);
        }
        if (a != b) std::printf("%s: %d solutions headless, %d in the window\n", name, a, b);
        std::printf("%-20s %8.3fs %8.3fs %6.3f   %8.3fs %8.3fs %6.3f\n", name, headless.wall, window.wall,
                    window.wall / headless.wall, headless.cpu, window.cpu, window.cpu / headless.cpu);
    }
    delete frmEdit;
    delete frmHoera;
    delete frmQuintaro;
    return 0;
}
