// How long a sheet of every solution takes to write: the 2339 solutions of
// the 6 x 10 rectangle as PDF, SVG and PNG, the median of a few runs each.
//
//   sheet_bench [runs] [folder]      (QT_QPA_PLATFORM=offscreen, or a display)
//
// Prints one line per format: the median wall-clock time, the file's size
// and, for the PDF, its pages. The sheets are written into `folder` (default:
// the system's temporary folder) and left there to look at.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "solutionlist.h"
#include "solutionpicture.h"
#include "solver.h"
#include "stukjes.h"

namespace {

class KeepingHost : public SolveHost {
public:
    SolutionList* list = nullptr;
    void SolutionFound() override {
        ++SolutionCount;
        list->Add();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString folder = argc > 2 ? QString(argv[2]) : QDir::tempPath();

    InitPieces();
    for (int i = 0; i <= LastPuzzel; ++i)
        if (Puzzels[i].Name == "6x10 rectangle") LoadPuzzel(Puzzels[i]);
    AnalyseSymmetry();
    SolutionList list;
    list.Reset();
    KeepingHost host;
    host.list = &list;
    Solve(host);
    std::printf("6x10 rectangle: %d solutions, %d runs per format\n", list.Count(), runs);

    for (const char* ext : {"pdf", "svg", "png"}) {
        const QString path = QDir(folder).filePath(QString("quintaro-sheet-bench.%1").arg(ext));
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer clock;
            clock.start();
            QString error;
            if (!SaveSheet(path, list, 0, error)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(error));
                return 1;
            }
            times.push_back(clock.nsecsElapsed() / 1e9);
        }
        std::sort(times.begin(), times.end());
        std::printf("%-4s median %.3f s (min %.3f, max %.3f), %.1f MB  %s\n", ext, times[times.size() / 2],
                    times.front(), times.back(), QFileInfo(path).size() / 1e6, qPrintable(path));
    }
    return 0;
}
