// Every text of the three windows measured with the font in use against the
// box it is shown in, with the font the package brings and with the sans
// serif fonts other systems have instead; run at 100 % and at 200 %.
#include <QFile>
#include <QFontDatabase>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include "uitest.h"

using namespace uitest;

namespace {

// Every text the main window's symmetry label can show.
const QStringList SymmetryTexts = {
    "Symmetricity",
    "Fully asymmetrical",
    "Fully symmetrical (e.g. square)",
    "Horizontally en vertically symm. (e.g. rectangle)",
    "rotation-symmetrical (e.g. mill)",
    "symmetrical over both diagonals",
    "Point-symmetrical only",
    "Vertically symmetrical only",
    "symmetrical over ONE diagonal",
    "Horizontally symmetrical only",
};

int Advance(const QWidget* control, QString text) {
    text.remove('&');
    return QFontMetrics(control->font()).horizontalAdvance(text);
}

QString Where(const QWidget* control, const QString& text) {
    return QString("%1 \"%2\" in %3 px, %4 at %5 px")
        .arg(control->metaObject()->className(), text)
        .arg(control->width())
        .arg(control->font().family())
        .arg(control->font().pixelSize());
}

// A label of fixed size: the text and the spare room fit across, one line
// fits down.
void LabelFits(const QLabel* label, const QString& text) {
    QVERIFY2(Advance(label, text) + TextSpare <= label->width(), qPrintable(Where(label, text)));
    QVERIFY2(QFontMetrics(label->font()).height() <= label->height(), qPrintable(Where(label, text)));
}

// A push or tool button: the text, centred, keeps the spare room at both
// sides.
void ButtonFits(const QAbstractButton* button) {
    QVERIFY2(Advance(button, button->text()) + 2 * TextSpare <= button->width(),
             qPrintable(Where(button, button->text())));
}

// A check box: box, gap and text within the control with room to spare, and
// the focus frame drawn around the text inside it.
void CheckBoxFits(const QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QStyle* style = box->style();
    const QRect text = style->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    QVERIFY2(text.left() + Advance(box, box->text()) + TextSpare <= box->width(), qPrintable(Where(box, box->text())));
    const QRect focus = style->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, box);
    QVERIFY2(box->rect().contains(focus), qPrintable(Where(box, box->text())));
    QVERIFY2(QFontMetrics(box->font()).height() <= box->height(), qPrintable(Where(box, box->text())));
}

// No two controls of a window overlap, and each lies inside the window
// with room to spare.
void NoOverlap(const QWidget* window, QSize client) {
    QList<const QWidget*> controls;
    for (const QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden()) controls << child;
    const QRect inside = QRect(QPoint(0, 0), client);
    for (const QWidget* a : controls) {
        QVERIFY2(inside.contains(a->geometry()), qPrintable(QString("%1 %2 outside %3 x %4")
                                                                .arg(a->metaObject()->className(), a->objectName())
                                                                .arg(client.width())
                                                                .arg(client.height())));
        for (const QWidget* b : controls)
            if (a < b)
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(QString("%1 \"%2\" overlaps %3 \"%4\"")
                                        .arg(a->metaObject()->className(), a->property("text").toString(),
                                             b->metaObject()->className(), b->property("text").toString())));
    }
}

}  // namespace

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QuietPlatformWarnings();
        InitPieces();
    }

    void texts_data() {
        QTest::addColumn<QString>("family");
        // The usual choice first: with the package's fonts installed it is
        // the narrow font the layout was made for.
        QTest::newRow("usual choice") << QString();
        // Wider fonts that systems have instead.
        for (const QString family : {"DejaVu Sans", "Liberation Sans", "Nimbus Sans", "Noto Sans", "Cantarell"})
            if (QFontDatabase::hasFamily(family)) QTest::newRow(qPrintable(family)) << family;
    }

    void texts() {
        QFETCH(QString, family);
        SetWindowFontFamily(family);
        StartWindows();
        QVERIFY(!QTest::currentTestFailed());
        if (family.isEmpty() && QFile::exists("/usr/share/wine/fonts/tahoma.ttf")) {
            // The packaged font fits every box at the design's sizes.
            QCOMPARE(frmQuintaro->chbSaveIt->font().family(), QString("Tahoma"));
            for (const QWidget* control : std::initializer_list<const QWidget*>{
                     frmQuintaro->chbNonStop, frmQuintaro->chbSaveIt, frmQuintaro->cmdStart, frmQuintaro->Label1,
                     frmHoera->chbNonStop, frmEdit->cmdCancel})
                QCOMPARE(control->font().pixelSize(), 11);
        }

        // The main window.
        TfrmQuintaro* main = frmQuintaro;
        CheckBoxFits(main->chbNonStop);
        CheckBoxFits(main->chbSaveIt);
        for (const QAbstractButton* button : {main->cmdEditVeld, main->cmdStart, main->cmdStop}) {
            ButtonFits(button);
            // Picture and caption, one above the other.
            QVERIFY(button->iconSize().height() + QFontMetrics(button->font()).height() + 4 <= button->height());
        }
        LabelFits(main->lblOplNr, "Solution 2147483647");
        // The labels sized to their text: whatever they show, they stay out
        // of the list and the check boxes.
        QVERIFY2(main->Label1->geometry().right() + TextSpare < main->cmbPuzzels->x(),
                 qPrintable(Where(main->Label1, main->Label1->text())));
        for (const QString& text : SymmetryTexts) {
            main->lblSyms->SetCaption(text);
            QVERIFY2(main->lblSyms->width() >= Advance(main->lblSyms, text), qPrintable(Where(main->lblSyms, text)));
            QVERIFY2(main->lblSyms->geometry().right() + TextSpare < main->chbNonStop->x(),
                     qPrintable(Where(main->lblSyms, text)));
            NoOverlap(main, main->size());
        }
        // The longest board name fits the list's text field.
        const QLineEdit* field = main->cmbPuzzels->lineEdit();
        for (int i = 0; i < main->cmbPuzzels->count(); ++i) {
            const QString name = main->cmbPuzzels->itemText(i);
            QVERIFY2(Advance(field, name) <= field->width(), qPrintable(Where(field, name)));
        }

        // The solution dialog.
        CheckBoxFits(frmHoera->chbNonStop);
        ButtonFits(frmHoera->cmdOk);
        ButtonFits(frmHoera->cmdCancel);
        LabelFits(frmHoera->lblOplNr, "Opl. 2147483647");
        NoOverlap(frmHoera, frmHoera->size());

        // The editor, at its smallest, with the largest count it can show.
        frmEdit->show();
        QVERIFY(QTest::qWaitForWindowExposed(frmEdit));
        frmEdit->resize(frmEdit->minimumSize());
        QTRY_COMPARE(frmEdit->size(), frmEdit->minimumSize());
        ButtonFits(frmEdit->cmdOK);
        ButtonFits(frmEdit->cmdCancel);
        frmEdit->lblCount->SetCaption(QString::number(22 * 22));
        QVERIFY(QFontMetrics(frmEdit->lblCount->font()).height() <= frmEdit->lblCount->height());
        NoOverlap(frmEdit, frmEdit->size());
        frmEdit->hide();

        CloseWindows();
        SetWindowFontFamily({});
    }
};

QTEST_MAIN(FontsTest)
#include "fonts_test.moc"
