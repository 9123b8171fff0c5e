// The windows as someone new to them meets them: where the solution dialog
// puts the keyboard, where "Ready" comes up, the editor's size and place on
// the screen, the solutions that stay after the editor changed nothing, and
// what the controls tell about themselves (tooltips, names for screen
// readers, the solution picture reached by Tab, its menu by the keyboard).
// Run at scale 1 and, on a screen of 1600 x 1200 pixels, at scale 2.
#include <QAccessible>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "browser.h"
#include "uitest.h"

using namespace uitest;

namespace {

// The editor's outer size and its usual place on the screen.
constexpr QSize EditorOuter(661, 513);
constexpr QPoint EditorPlace(216, 123);

// Records where each message box came up, with the main window's place then.
class PlacesDriver : public ModalDriver {
public:
    QList<QRect> boxPlaces;
    QList<QRect> mainPlaces;

protected:
    void Answer(QWidget& modal) override {
        if (qobject_cast<QMessageBox*>(&modal)) {
            boxPlaces << modal.frameGeometry();
            mainPlaces << frmQuintaro->frameGeometry();
        }
        ModalDriver::Answer(modal);
    }
};

QRect ScreenArea(const QWidget& window) { return window.screen()->availableGeometry(); }

QMenu* ActiveMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

}  // namespace

class FirstUseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        InitPieces();
        QuietPlatformWarnings();
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void init() {
        StartWindows();
        frmQuintaro->activateWindow();
        QTRY_VERIFY(frmQuintaro->isActiveWindow());
    }
    void cleanup() { CloseWindows(); }

    // Stop clicked in the dialog leaves the focus on Stop; the next search's
    // dialog starts on Next all the same, so Enter and Space go on. "Ready"
    // comes up over the main window after the dialog's Stop and after a
    // non-stop run alike.
    void dialogStartsOnNextAndReadyOverTheWindow() {
        PlacesDriver driver;
        QWidget* focusAfterStop = nullptr;
        driver.onHoera = [&](TfrmHoera& d) {
            Click(d.cmdCancel);
            focusAfterStop = d.focusWidget();
        };
        PickBoard("6x10 rectangle");
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.hoeraShown, 1);
        QCOMPARE(focusAfterStop, frmHoera->cmdCancel);
        QCOMPARE(driver.Texts(), QStringList{"Ready"});

        // The steps: pick 3x20 (2 solutions), Start, press Enter at
        // the first solution and Space at the second.
        QList<QWidget*> focus;
        driver.onHoera = [&](TfrmHoera& d) {
            focus << d.focusWidget();
            QTest::keyClick(d.focusWidget(), focus.size() == 1 ? Qt::Key_Return : Qt::Key_Space);
        };
        PickBoard("3x20 rectangle");
        Click(frmQuintaro->cmdStart);
        QCOMPARE(focus, (QList<QWidget*>{frmHoera->cmdOk, frmHoera->cmdOk}));
        QCOMPARE(SolutionCount, 2);

        frmQuintaro->chbNonStop->setChecked(true);
        Click(frmQuintaro->cmdStart);
        QCOMPARE(driver.Texts(), QStringList(3, "Ready"));
        for (int i = 0; i < 3; ++i) {
            const QPoint off = driver.boxPlaces[i].center() - driver.mainPlaces[i].center();
            QVERIFY2(off.manhattanLength() <= 12, qPrintable(QString("box %1 is %2, %3 off the window's centre")
                                                                 .arg(i)
                                                                 .arg(off.x())
                                                                 .arg(off.y())));
        }
    }

    // The dialog comes up in the same place every time, centred on the main
    // window, and cannot be hidden away while it waits.
    void dialogInOnePlace() {
        ModalDriver driver;
        QList<QRect> places;
        driver.onHoera = [&](TfrmHoera& d) {
            places << d.frameGeometry();
            // Minimized by the desktop, it comes back.
            if (places.size() == 1) {
                d.setWindowState(Qt::WindowMinimized);
                QTRY_VERIFY(!d.isMinimized() && d.isVisible());
            }
            Click(d.cmdOk);
        };
        PickBoard("3x20 rectangle");
        Click(frmQuintaro->cmdStart);
        Click(frmQuintaro->cmdStart);
        QCOMPARE(places.size(), 4);
        for (const QRect& place : places) QCOMPARE(place, places[0]);
        QVERIFY((places[0].center() - frmQuintaro->frameGeometry().center()).manhattanLength() <= 2);
        QVERIFY(ScreenArea(*frmHoera).contains(places[0]));
    }

    // The editor opens with its outer size at every opening, whole on the
    // screen: its usual place, moved in as far as it would reach past the
    // screen's edge. It may grow but not shrink below the whole grid and
    // its buttons.
    void editorSizeAndPlace() {
        ModalDriver driver;
        QList<QRect> outer;
        QSize smallest;
        bool gridWhole = false;
        driver.onEdit = [&](TfrmEdit& d) {
            outer << d.frameGeometry();
            if (outer.size() == 1) {
                d.resize(100, 100);
                smallest = d.size();
                const QPoint gridEnd = d.DrgEditVeld->CellRect(EditSide, EditSide).topLeft();
                gridWhole = d.DrgEditVeld->width() >= gridEnd.x() && d.DrgEditVeld->height() >= gridEnd.y() &&
                            d.rect().contains(d.DrgEditVeld->geometry()) &&
                            d.rect().contains(d.cmdClear->geometry()) && d.rect().contains(d.lblCount->geometry());
                d.resize(900, 700);
                QCOMPARE(d.size(), QSize(900, 700));
            }
            Click(d.cmdCancel);
        };
        for (int i = 0; i < 3; ++i) Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(outer.size(), 3);
        QVERIFY(gridWhole);
        QCOMPARE(smallest, frmEdit->minimumSize());
        const QRect area = ScreenArea(*frmEdit);
        QPoint place = EditorPlace;
        place.setX(std::max(area.left(), std::min(place.x(), area.right() + 1 - EditorOuter.width())));
        place.setY(std::max(area.top(), std::min(place.y(), area.bottom() + 1 - EditorOuter.height())));
        for (const QRect& r : outer) {
            QCOMPARE(r.size(), EditorOuter);
            QCOMPARE(r.topLeft(), place);
            QVERIFY(area.contains(r));
        }
        QVERIFY(ScreenArea(*frmQuintaro).contains(frmQuintaro->frameGeometry()));
    }

    // An editor that leaves the board as it was leaves the last search's
    // solutions too: the label, the picture, and the menu's sheet and print.
    // A changed board starts afresh.
    void solutionsKeptAfterEditorWithoutChange() {
        ModalDriver driver;
        PickBoard("3x20 rectangle");
        frmQuintaro->chbNonStop->setChecked(true);
        Click(frmQuintaro->cmdStart);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 2"));
        const QImage picture = frmQuintaro->imgCopy->Surface();

        Click(frmQuintaro->cmdEditVeld);  // Cancel
        Click(frmQuintaro->cmdEditVeld);
        driver.onEdit = [](TfrmEdit& d) { Click(d.cmdOK); };
        Click(frmQuintaro->cmdEditVeld);  // OK, nothing changed
        QCOMPARE(driver.editShown, 3);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 2"));
        QCOMPARE(frmQuintaro->imgCopy->Surface(), picture);
        QCOMPARE(frmQuintaro->Browser->Solutions().Count(), 2);
        QMenu* menu = frmQuintaro->Browser->BuildMenu(frmQuintaro);
        for (QAction* action : menu->actions()) QVERIFY(action->isSeparator() || action->isEnabled());
        delete menu;

        // One square more: another board.
        driver.onEdit = [](TfrmEdit& d) {
            QTest::mouseClick(d.DrgEditVeld, Qt::LeftButton, {}, d.DrgEditVeld->CellRect(10, 21).center());
            Click(d.cmdOK);
        };
        Click(frmQuintaro->cmdEditVeld);
        QCOMPARE(BoardHeight, 21);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 0"));
        QCOMPARE(frmQuintaro->Browser->Solutions().Count(), 0);
    }

    // Tab goes on from the window's last control to the solution picture;
    // Shift+F10 and the Menu key open its menu there, with a key letter in
    // every entry; looking back, the label counts the solutions.
    void keyboardReachesTheSolutions() {
        ModalDriver driver;
        PickBoard("3x20 rectangle");
        frmQuintaro->chbNonStop->setChecked(true);
        Click(frmQuintaro->cmdStart);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 2"));

        frmQuintaro->activateWindow();
        QTRY_VERIFY(frmQuintaro->isActiveWindow());
        frmQuintaro->chbSaveIt->setFocus();
        QTest::keyClick(frmQuintaro->chbSaveIt, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), frmQuintaro->imgCopy);
        QTest::keyClick(frmQuintaro->imgCopy, Qt::Key_Left);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 1 of 2"));
        QTest::keyClick(frmQuintaro->imgCopy, Qt::Key_End);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 2 of 2"));

        for (const auto& [key, modifiers] : {std::pair{Qt::Key_F10, Qt::ShiftModifier},
                                             std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
            QTest::keyClick(frmQuintaro->imgCopy, key, modifiers);
            QMenu* menu = ActiveMenu();
            QVERIFY(menu);
            // On the picture, wherever the mouse is.
            QVERIFY(frmQuintaro->imgCopy->rect().contains(frmQuintaro->imgCopy->mapFromGlobal(menu->pos())));
            QStringList letters;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) continue;
                const qsizetype amp = action->text().indexOf('&');
                QVERIFY2(amp >= 0, qPrintable(action->text()));
                letters << action->text().mid(amp + 1, 1).toLower();
            }
            QCOMPARE(letters.size(), 4);
            letters.removeDuplicates();
            QCOMPARE(letters.size(), 4);
            menu->close();
        }

        // A new search counts as it always did.
        frmQuintaro->chbNonStop->setChecked(false);
        driver.onHoera = [](TfrmHoera& d) {
            QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 1"));
            Click(d.cmdCancel);
        };
        Click(frmQuintaro->cmdStart);
        QCOMPARE(frmQuintaro->lblOplNr->text(), QString("Solution 1"));
    }

    // The main window's save dialogs start in the folder saved in last,
    // whichever of them saved there.
    void saveDialogsStartInTheLastFolder() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = QDir(dir.path()).canonicalPath() + "/pictures";
        QVERIFY(QDir().mkpath(folder));
        ModalDriver driver;
        PickBoard("3x20 rectangle");
        frmQuintaro->chbNonStop->setChecked(true);
        Click(frmQuintaro->cmdStart);
        QStringList starts;
        driver.onSaveDialog = [&](QFileDialog& d) {
            starts << QDir(d.directory().absolutePath()).canonicalPath();
            if (starts.size() == 1)
                TypeFileName(d, folder + "/one.png");
            else
                d.reject();
        };
        frmQuintaro->Browser->SavePicture();
        QVERIFY(QFile::exists(folder + "/one.png"));
        frmQuintaro->Browser->SavePicture();
        frmQuintaro->chbSaveIt->setChecked(true);
        Click(frmQuintaro->cmdStart);  // the solutions file's dialog, cancelled
        QCOMPARE(starts.size(), 3);
        QVERIFY(starts[0] != folder);
        QCOMPARE(starts[1], folder);
        QCOMPARE(starts[2], folder);
    }

    // Every control and picture of the three windows tells a screen reader
    // its name and what it is for, and shows the same as a tooltip.
    void controlsDescribeThemselves() {
        QCOMPARE(frmQuintaro->imgCopy->toolTip(),
                 QString("Scroll or use the arrow keys to look through the solutions; right-click for pictures and "
                         "sheets"));
        const QList<QWidget*> controls{
            frmQuintaro->cmbPuzzels, frmQuintaro->chbNonStop, frmQuintaro->chbSaveIt, frmQuintaro->cmdEditVeld,
            frmQuintaro->cmdStart,   frmQuintaro->cmdStop,    frmQuintaro->imgVeld,   frmQuintaro->imgCopy,
            frmQuintaro->lblOplNr,   frmQuintaro->lblSyms,    frmHoera->chbNonStop,   frmHoera->cmdOk,
            frmHoera->cmdCancel,     frmHoera->lblOplNr,      frmEdit->DrgEditVeld,   frmEdit->cmdOK,
            frmEdit->cmdCancel,      frmEdit->cmdOpen,        frmEdit->cmdSave,       frmEdit->cmdClear,
            frmEdit->lblCount};
        for (QWidget* control : controls) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            QVERIFY(face);
            QVERIFY2(!face->text(QAccessible::Name).isEmpty(), control->metaObject()->className());
            QVERIFY2(!face->text(QAccessible::Description).isEmpty(), qPrintable(face->text(QAccessible::Name)));
            QCOMPARE(control->toolTip(), face->text(QAccessible::Description));
        }
        // The editor's keys are told where the mouse rests.
        for (const char* key : {"Enter", "Esc", "Ctrl+O", "Ctrl+S", "Delete"}) {
            bool told = false;
            for (QWidget* control : controls) told = told || control->toolTip().contains(key);
            QVERIFY2(told, key);
        }
    }
};

QTEST_MAIN(FirstUseTest)
#include "firstuse_test.moc"
