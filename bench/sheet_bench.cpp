// How long a sheet of every solution takes to write, beside the search that
// found them: the 9356 tilings of the 6 x 10 rectangle (every orientation,
// as `quintaro-solve --all-orientations` finds them) as PDF, SVG and PNG, the
// median of a few runs each, each run of the search and of each format in
// turn, so that a busy machine slows them alike.
//
//   sheet_bench [runs] [folder]      (QT_QPA_PLATFORM=offscreen, or a display)
//
// Prints the search's median, then one line per format: its median
// wall-clock time, that time as a multiple of the search's, and the file's
// size. The sheets are written into `folder` (default: the system's
// temporary folder) and left there to look at.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "solutionlist.h"
#include "solutionpicture.h"
#include "solver.h"
#include "stukjes.h"

namespace {

class KeepingHost : public SolveHost {
public:
    SolutionList* list = nullptr;
    void ReportTiling() override {
        ++SolutionCount;
        list->Add();
    }
    bool WatchesSolutions() const override { return false; }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The search of every orientation of the 6 x 10 rectangle into `list`;
// its wall-clock time.
double Search(SolutionList& list) {
    for (int i = 0; i <= LastPuzzel; ++i)
        if (Puzzels[i].Name == "6x10 rectangle") LoadPuzzel(Puzzels[i]);
    AnalyseSymmetry();
    SetDefaultOrientationsOfPiece10();
    OrientationCount[10] = 8;
    list.Reset();
    KeepingHost host;
    host.list = &list;
    QElapsedTimer clock;
    clock.start();
    Solve(host);
    return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString folder = argc > 2 ? QString(argv[2]) : QDir::tempPath();

    InitPieces();
    SolutionList list;
    std::vector<double> search;
    std::map<QString, std::vector<double>> sheets;
    const QStringList formats{"pdf", "svg", "png"};
    for (int run = 0; run < runs; ++run) {
        search.push_back(Search(list));
        for (const QString& ext : formats) {
            const QString path = QDir(folder).filePath(QString("quintaro-sheet-bench.%1").arg(ext));
            QElapsedTimer clock;
            clock.start();
            QString error;
            if (!SaveSheet(path, list, 0, error)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(error));
                return 1;
            }
            sheets[ext].push_back(clock.nsecsElapsed() / 1e9);
        }
    }
    const double searched = Median(search);
    std::printf("6x10 rectangle, every orientation: %d solutions, %d runs, medians\n", list.Count(), runs);
    std::printf("%-7s %8.3f s\n", "search", searched);
    for (const QString& ext : formats) {
        const QString path = QDir(folder).filePath(QString("quintaro-sheet-bench.%1").arg(ext));
        const double t = Median(sheets[ext]);
        std::printf("%-7s %8.3f s  %6.1f x the search  %6.1f MB  %s\n", qPrintable(ext), t, t / searched,
                    QFileInfo(path).size() / 1e6, qPrintable(path));
    }
    return 0;
}
