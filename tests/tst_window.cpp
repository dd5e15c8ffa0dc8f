// The main window: start state, options, exit, opening documents, the page
// list's banding and keyboard, drops. Real engine on fixture PDFs; dialogs,
// message boxes and the shell are scripted.

#include "frmStep1.h"

#include "AppInfo.h"
#include "DocumentOpening.h"
#include "ExtractionPlan.h"
#include "PdfFixtures.h"
#include "ScriptedServices.h"
#include "WindowProbe.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>

namespace {

// Must stay well above the 2000 rows listed in the first share. fillKeepsProcessDisabled needs
// more than one share, and closingStopsTheFill needs rows left over that a stopped listing does
// not add.
constexpr int kLargePages = 20000;

// A window with its scripted dialogs.
struct Harness {
    // Declared before the window because members are built in this order and destroyed in reverse:
    // the window takes the services in its constructor, and they outlive it. Answers queued here
    // later still reach the window, so tests script them between clicks.
    ScriptedServices services;
    frmStep1 window{services};

    // Opens path through the Select button, as a user choosing it would,
    // and waits until it is listed (or given up on).
    void choose(const QString& path) {
        // The answer has to be queued before the click, since the click itself runs the dialog.
        // With nothing queued the dialog counts as cancelled, which is what the cancel test uses.
        services.openAnswers << path;
        window.cmdAdd->click();
        // A failed QVERIFY records the failure but returns from choose only; the calling test goes
        // on with whatever the window then shows.
        QVERIFY(waitForIntake(window));
    }
    // The cell of row index (0-based) in column.
    QModelIndex cell(int index, int column = 0) const {
        // The probe helpers count pages from 1 and the tests count rows from 0, so cell(2) is the
        // row of page 3.
        return pageCell(window, index + 1, column);
    }
    // Counts what the list holds at the moment, so in the middle of a listing it gives the rows
    // added so far.
    int rows() const { return listedPages(window); }

    // Extracts the row of page 1 into out, as the run after which the
    // engine is released; true when it completed so.
    bool runFirstPage(const QString& out) {
        // Needs an open document and no other ticked row, as every ticked row would be extracted.
        // The tick is left on afterwards, and the tests that start a second run rely on that: they
        // click CmdProcess without ticking anything again.
        setTicked(window, 1);
        window.OptExtractSelected->click();
        services.folderAnswers << out;
        // Taken before the click, so older messages do not matter: the run must add exactly one,
        // and it must be an Information box. The size is checked before last() is called, which
        // keeps last() off an empty list. A warning, a second message or an engine still held
        // gives false.
        const int before = services.messages.size();
        window.CmdProcess->click();
        return waitForRun(window) && services.messages.size() == before + 1 &&
               services.messages.last().icon == QMessageBox::Information &&
               !window.session().hasEngine() && window.CmdProcess->isEnabled();
    }
};

// Looks for an exact match of red, green and blue, with alpha left out of it. A pixel blended at
// the edge of a letter does not count, so text is found only where it has a fully coloured pixel.
bool containsColour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

} // namespace

// QtTest calls initTestCase once before everything else, then each slot in the order declared,
// running it once for each row of the slot with the same name and the ending _data. The fixture
// files are shared by all tests, while each test builds its own Harness, so no document, tick or
// message passes from one to the next. What does pass on is application-wide state, such as the
// palette and the current folder, which a test that changes it has to put back.
class tst_window : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Full paths of the fixtures, set once in initTestCase. The _data slots may put them into
    // their rows because QtTest calls those after initTestCase.
    QString m_onePage, m_threePages, m_longDoc, m_twoPages, m_locked, m_ownerOnly;
    QString m_largeDoc; // long enough that reading it takes a while

    // Only builds the name inside the temporary folder; it creates nothing, so dropRefused can use
    // it for a file that does not exist.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase();

    void startState();
    void darkPalette();
    void optionsKeepTheTick();
    void exitAsks_data();
    void exitAsks();
    void closeAsksNothing();
    void helpOpensTheWebPage();
    void previewTextBehindPicture();

    void intake_data();
    void intake();
    void startArguments_data();
    void startArguments();
    void secondDocumentClearsFirst_data();
    void secondDocumentClearsFirst();
    void cancel_data();
    void cancel();
    void unreadableFile_data();
    void unreadableFile();
    void password_data();
    void password();
    void fillKeepsProcessDisabled();
    void newerIntakeWins();
    void closingStopsTheFill();
    void eventsHandledWhileReading();
    void readInterrupted_data();
    void readInterrupted();
    void previewAfterARunReadsNothing();
    void eventsHandledWhileARunReadsAgain();
    void closingWhileARunReadsAgain();

    void banding();
    void bandingNeedsReportViewAndRows_data();
    void bandingNeedsReportViewAndRows();

    void dropOpensPdf();
    void dropRefused_data();
    void dropRefused();
    void spaceToggles_data();
    void spaceToggles();
    void checkBoxClickToggles();
};

void tst_window::initTestCase() {
    // Checked first because filePath of a temporary folder that could not be made gives an empty
    // string, and every fixture path below is built with it.
    QVERIFY(m_dir.isValid());
    // Closing a window here must not end the test program.
    QApplication::setQuitOnLastWindowClosed(false);
    m_onePage = path("one.pdf");
    m_threePages = path("three pages.pdf");
    m_longDoc = path("long.pdf");
    m_twoPages = path("second.pdf");
    m_locked = path("locked.pdf");
    m_ownerOnly = path("owner-only.pdf");
    fixtures::writeNumberedPages(m_onePage, 1);
    fixtures::writeNumberedPages(m_threePages, 3);
    fixtures::writeNumberedPages(m_longDoc, 40);
    fixtures::writeNumberedPages(m_twoPages, 2);
    // Two kinds of protection: this file opens only with a password, while the next has an empty
    // user password and so opens without a question. Both have two pages, the count the password
    // test expects for either.
    fixtures::writeEncrypted(m_locked, 2, "secret", "owner");
    fixtures::writeEncrypted(m_ownerOnly, 2, QString(), "owner");
    m_largeDoc = path("large.pdf");
    fixtures::writeSharedResources(m_largeDoc, kLargePages);
}

// Looks at a window into which nothing has been loaded, so it uses the Harness without choose. The
// window is shown only for the focus part, since the texts and states before it do not need that.
void tst_window::startState() {
    Harness h;
    frmStep1& w = h.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Brambleton Pagelift"));
    QCOMPARE(w.lblTitle->text(), QStringLiteral("Brambleton Pagelift"));
    QVERIFY(!w.lblCopyright->text().isEmpty());
    QCOMPARE(w.size(), QSize(729, 536));
    // Equal smallest and largest sizes are how a fixed size shows in Qt: the user cannot drag the
    // border. The missing maximise button in the next check belongs to the same rule.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);

    QVERIFY(w.OptExtractSelected->isChecked());
    QVERIFY(!w.OptExtractAll->isChecked());
    QVERIFY(w.ChkAllinOne->isEnabled());
    QVERIFY(!w.ChkAllinOne->isChecked());
    QCOMPARE(w.ChkAllinOne->toolTip(),
             QStringLiteral("This option creates one PDF file with all selected pages"));
    QVERIFY(w.cmdAdd->isEnabled());
    QVERIFY(!w.CmdProcess->isEnabled());
    QCOMPARE(w.CmdProcess->text(), QStringLiteral("E&xtract Pages"));
    QCOMPARE(w.cmdEnd->text(), QStringLiteral("E&xit"));
    QCOMPARE(w.CmdHelp->text(), QStringLiteral("&Help Manual"));

    QCOMPARE(listedPages(w), 0);
    QVERIFY(!w.lv->isHeaderHidden());
    QCOMPARE(w.lv->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Page"));
    QCOMPARE(w.lv->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("PDF Document Name"));
    QVERIFY(!w.lv->rootIsDecorated());
    QVERIFY(!w.lv->isSortingEnabled());
    QVERIFY(!w.lv->alternatingRowColors());

    QCOMPARE(w.lblCount->text(), QStringLiteral("0 files"));
    QCOMPARE(w.LblExtractProgress->text(), QStringLiteral("Extracted Page(s) 0 (of 0)"));
    QVERIFY(w.LblPDF->text().isEmpty());
    QVERIFY(w.LblPreviewStatus->text().isEmpty());
    QCOMPARE(w.Label3->text(), QStringLiteral("PREVIEW"));
    QVERIFY(w.pdfPreview->pixmap().isNull());

    // Front to back: status over the preview, the preview over "PREVIEW",
    // title texts over the title band, footer buttons over the footer band.
    const QObjectList& order = w.children();
    // children() keeps siblings in stacking order, so the one with the higher index is painted
    // over the one with the lower. Creating or raising these widgets in another order would hide a
    // text behind its band.
    QVERIFY(order.indexOf(w.Label3) < order.indexOf(w.pdfPreview));
    QVERIFY(order.indexOf(w.pdfPreview) < order.indexOf(w.LblPreviewStatus));
    QVERIFY(order.indexOf(w.Shape2) < order.indexOf(w.lblTitle));
    QVERIFY(order.indexOf(w.Shape1) < order.indexOf(w.Picture3));

    // Keyboard order: Add, (Extract, disabled), Exit, Help, list, check box,
    // options, and round again.
    w.show();
    // focusWidget() is null until the window is active, and the Tab keys below are sent to
    // whatever it returns.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), w.cmdAdd);
    // OptExtractAll is no stop of its own: among radio buttons that exclude each other, Tab goes
    // to the checked one. The sixth Tab returns to cmdAdd, which shows that the ring is closed.
    const QList<QWidget*> expected{w.cmdEnd, w.CmdHelp, w.lv, w.ChkAllinOne, w.OptExtractSelected,
                                   w.cmdAdd};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    QVERIFY(!w.session().isOpen());
    QVERIFY(!w.session().hasEngine());
    QVERIFY(w.session().password().isEmpty());
    QVERIFY(w.runHost().outFolder().isEmpty());
}

void tst_window::darkPalette() {
    // Kept so that it can be set again at the end: the palette belongs to the application, and the
    // windows of later tests would otherwise start dark.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));

    Harness h;
    frmStep1& w = h.window;
    const auto text = [](QWidget* widget) {
        return widget->palette().color(QPalette::WindowText);
    };
    QCOMPARE(text(w.LblPDF), QColor(0, 0, 128));
    const QList<QWidget*> captions{w.LblPDF, w.ChkAllinOne, w.LblExtractProgress,
                                   w.LblPreviewStatus};
    // Measured before the palette is switched, in the order of captions, so that each caption is
    // later compared with its own light value.
    QList<int> lightness;
    for (QWidget* caption : captions)
        lightness << text(caption).lightness();
    QApplication::setPalette(dark);
    QCoreApplication::processEvents(); // the change reaches widgets as a posted event
    // On the white bands the text stays black; coloured captions get lighter
    // (how much: tst_windowhabits measures their contrast).
    QCOMPARE(text(w.lblTitle), QColor(Qt::black));
    QCOMPARE(text(w.lblCopyright), QColor(Qt::black));
    // Lightness runs from 0 to 255. The dark blue (0, 0, 128) of LblPDF has (128 + 0) / 2 = 64, so
    // in the dark palette it has to come out above 104.
    for (int i = 0; i < captions.size(); ++i)
        QVERIFY2(text(captions.at(i)).lightness() > lightness.at(i) + 40,
                 captions.at(i)->metaObject()->className());
    // The banded list keeps dark text on its light rows.
    h.choose(m_twoPages);
    // Checked after a document is listed, since the bands are set only when there are rows. Their
    // light colours stay the same under a dark palette, so the palette's light text would be
    // unreadable on them.
    QCOMPARE(w.lv->palette().color(QPalette::Text), QColor(Qt::black));
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    // Going back must restore the exact first colour, so the lighter shade may not be worked out
    // from the shade shown last.
    QCOMPARE(text(w.LblPDF), QColor(0, 0, 128));
}

void tst_window::optionsKeepTheTick() {
    Harness h;
    frmStep1& w = h.window;
    // Ticked before the option changes, so the test can tell a box that is merely disabled from
    // one that is also cleared: extracting all pages greys the box, and going back must bring the
    // user's tick with it.
    w.ChkAllinOne->setChecked(true);
    w.OptExtractAll->click();
    QVERIFY(!w.ChkAllinOne->isEnabled());
    QVERIFY(w.ChkAllinOne->isChecked());
    // Greyed as any disabled control, not in its dark blue.
    QCOMPARE(w.ChkAllinOne->palette().color(QPalette::Disabled, QPalette::WindowText),
             w.OptExtractAll->palette().color(QPalette::Disabled, QPalette::WindowText));
    w.OptExtractAll->click(); // already on: nothing changes
    QVERIFY(!w.ChkAllinOne->isEnabled());
    w.OptExtractSelected->click();
    QVERIFY(w.ChkAllinOne->isEnabled());
    QVERIFY(w.ChkAllinOne->isChecked());
    QVERIFY(!w.OptExtractAll->isChecked());
}

void tst_window::exitAsks_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("No") << QMessageBox::No << false;
    QTest::newRow("Yes") << QMessageBox::Yes << true;
}

void tst_window::exitAsks() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, closes);
    Harness h;
    h.window.show();
    h.choose(m_threePages);
    h.window.ChkAllinOne->setChecked(true);

    // Queued first because the question is asked and answered inside the click; when click()
    // returns, the window has already closed or stayed.
    h.services.messageAnswers << answer;
    h.window.cmdEnd->click();

    QCOMPARE(h.services.messages.size(), 1);
    const ScriptedServices::Message& asked = h.services.messages.first();
    QCOMPARE(asked.icon, QMessageBox::Question);
    QCOMPARE(asked.text, QStringLiteral("Are you sure you want to exit now?"));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.defaultButton, QMessageBox::Yes);
    QCOMPARE(h.window.isVisible(), !closes);
    // After No nothing may have been given up on the way to the question: rows, tick, engine and
    // captions are those of the document chosen above.
    if (!closes) {
        QCOMPARE(h.rows(), 3);
        QVERIFY(h.window.CmdProcess->isEnabled());
        QVERIFY(h.window.ChkAllinOne->isChecked());
        QVERIFY(h.window.session().hasEngine());
        QCOMPARE(h.window.lblCount->text(), QStringLiteral("3 Pages Found"));
    }
}

// The question belongs to the Exit button alone. Closing the window directly, even with a document
// open, must succeed at once, and close() returns true only if the window accepted it.
void tst_window::closeAsksNothing() {
    Harness h;
    h.window.show();
    h.choose(m_onePage);
    QVERIFY(h.window.close());
    QVERIFY(h.services.messages.isEmpty());
    QVERIFY(!h.window.isVisible());
}

void tst_window::helpOpensTheWebPage() {
    Harness h;
    h.window.CmdHelp->click();
    // The whole list is compared, so the test also fails if something else is opened or the page
    // is opened twice.
    QCOMPARE(h.services.shellOpened, QStringList{QString::fromUtf8(AppInfo::HelpUrl)});
    QVERIFY(h.services.messages.isEmpty());
}

void tst_window::previewTextBehindPicture() {
    Harness h;
    h.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    QLabel* preview = h.window.pdfPreview;
    const QColor grey(192, 192, 192);
    // Shows that the grey of the text can be found while there is no picture. Without this the
    // last check would pass even if the text were never drawn. The window is grabbed, not the
    // label, because the text is a sibling widget behind it.
    QVERIFY(containsColour(h.window.grab(preview->geometry()).toImage(), grey));

    // A picture smaller than the box, as a page kept in proportion is.
    QPixmap page(preview->width() / 2, preview->height() / 4);
    // Half the width by a quarter of the height covers one eighth of the box, so grey left in the
    // margins around the picture would be found. The fill is needed because a new pixmap has
    // undefined content.
    page.fill(Qt::blue);
    preview->setPixmap(page);
    QVERIFY(!containsColour(h.window.grab(preview->geometry()).toImage(), grey));
}

void tst_window::intake_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pages");
    QTest::newRow("one page") << m_onePage << 1;
    QTest::newRow("three pages, blank in name") << m_threePages << 3;
    QTest::newRow("forty pages") << m_longDoc << 40;
}

void tst_window::intake() {
    QFETCH(QString, file);
    QFETCH(int, pages);
    Harness h;
    frmStep1& w = h.window;
    h.choose(file);

    // One entry means that the dialog was shown once, and with this filter.
    QCOMPARE(h.services.openFilters, QStringList{QStringLiteral("Adobe PDF Files (*.pdf)")});
    QVERIFY(h.services.messages.isEmpty());
    QVERIFY(h.services.passwordPrompts.isEmpty());
    QCOMPARE(w.session().path(), file);
    QVERIFY(w.session().password().isEmpty());
    QVERIFY(w.session().hasEngine());
    QCOMPARE(w.LblPDF->text(), QDir::toNativeSeparators(file));
    // The wording does not change for a single page: one page reads "1 Pages Found".
    QCOMPARE(w.lblCount->text(), QString::number(pages) + " Pages Found");
    QVERIFY(w.CmdProcess->isEnabled());

    const QString name = QFileInfo(file).fileName();
    QCOMPARE(h.rows(), pages);
    // Every row is checked, not just the first, because a long document is listed in shares and a
    // slip in numbering could begin at a later one.
    for (int i = 0; i < pages; ++i) {
        const QModelIndex number = h.cell(i, 0);
        const QModelIndex document = h.cell(i, 1);
        const QString n = QString::number(i + 1);
        QCOMPARE(number.data().toString(), n);
        // The hidden data of the first column is a bar followed by the page number, so page 3
        // shows "3" and carries "|3". The second column carries the bar alone.
        QCOMPARE(number.data(Qt::UserRole).toString(), "|" + n);
        QCOMPARE(document.data().toString(), name);
        QCOMPARE(document.data(Qt::UserRole).toString(), QStringLiteral("|"));
        QCOMPARE(number.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(number.flags() & Qt::ItemIsUserCheckable);
        QVERIFY(!number.data(Qt::DecorationRole).value<QIcon>().isNull());
    }
}

// The first entry is the program's own name, as in a command line, so a document is opened only
// when the list has exactly two entries. Three entries open nothing, even though both files are
// readable.
void tst_window::startArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("rows");
    const QString program = QStringLiteral("pagelift");
    QTest::newRow("a PDF as the only argument") << QStringList{program, m_threePages} << 3;
    QTest::newRow("a relative path")
        << QStringList{program, QFileInfo(m_threePages).fileName()} << 3;
    QTest::newRow("no argument") << QStringList{program} << 0;
    QTest::newRow("more than one argument") << QStringList{program, m_threePages, m_onePage} << 0;
}

void tst_window::startArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(int, rows);
    const QString before = QDir::currentPath();
    // Makes the bare file name of the relative row point into the fixture folder. The old folder
    // is put back right after the call, so the name has to be made into a full path within it; the
    // session is expected to hold that full path.
    QDir::setCurrent(m_dir.path());
    Harness h;
    h.window.openStartArguments(arguments);
    QDir::setCurrent(before);

    if (rows == 0) {
        // Nothing signals that no document was opened, so an intake that was started by mistake
        // gets a moment to show its rows.
        QTest::qWait(50);
        QCOMPARE(h.rows(), 0);
        QVERIFY(!h.window.session().isOpen());
        return;
    }
    // openStartArguments may return before the rows are there, so the count is polled instead of
    // read once.
    QTRY_COMPARE(h.rows(), rows);
    QCOMPARE(h.window.session().path(), m_threePages);
    QCOMPARE(h.window.lblCount->text(), QString::number(rows) + " Pages Found");
    QVERIFY(h.window.CmdProcess->isEnabled());
    QVERIFY(h.services.openFilters.isEmpty());
}

void tst_window::secondDocumentClearsFirst_data() {
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("pages");
    QTest::newRow("another document") << m_twoPages << 2;
    QTest::newRow("the same document again") << m_threePages << 3;
}

void tst_window::secondDocumentClearsFirst() {
    QFETCH(QString, second);
    QFETCH(int, pages);
    Harness h;
    h.choose(m_threePages);
    // Ticks a row of the first document, so that the check below can tell a new list from old rows
    // that were kept. In the row with the same document again, this tick is the only visible
    // difference.
    setTicked(h.window, 1);
    h.choose(second);

    QCOMPARE(h.rows(), pages);
    QCOMPARE(h.cell(0).data(Qt::UserRole).toString(), QStringLiteral("|1"));
    QVERIFY(!isTicked(h.window, 1));
    for (int i = 0; i < pages; ++i)
        QCOMPARE(h.cell(i, 1).data().toString(), QFileInfo(second).fileName());
    QCOMPARE(h.window.session().path(), second);
    QVERIFY(h.window.session().hasEngine());
    QCOMPARE(h.window.lblCount->text(), QString::number(pages) + " Pages Found");
    QVERIFY(h.window.CmdProcess->isEnabled());
}

void tst_window::cancel_data() {
    QTest::addColumn<bool>("withDocument");
    QTest::newRow("no document") << false;
    QTest::newRow("document open") << true;
}

void tst_window::cancel() {
    QFETCH(bool, withDocument);
    Harness h;
    frmStep1& w = h.window;
    if (withDocument)
        h.choose(m_threePages);
    // The state is noted before the click and compared afterwards, so the same checks serve both
    // rows: an empty window stays empty, and an open document stays open with its engine.
    const bool engine = w.session().hasEngine();
    const QString file = w.session().path();
    const QString pathCaption = w.LblPDF->text();
    const QString countCaption = w.lblCount->text();
    const int rows = h.rows();

    w.cmdAdd->click(); // no answer scripted: the dialog is cancelled

    QCOMPARE(w.CmdProcess->isEnabled(), withDocument);
    QCOMPARE(w.session().hasEngine(), engine);
    QCOMPARE(w.session().path(), file);
    QCOMPARE(w.LblPDF->text(), pathCaption);
    QCOMPARE(w.lblCount->text(), countCaption);
    QCOMPARE(h.rows(), rows);
    QVERIFY(h.services.messages.isEmpty());
    QCOMPARE(w.lv->alternatingRowColors(), withDocument);
}

void tst_window::unreadableFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("afterDocument");
    QTest::newRow("text file") << QByteArray("Dear reader,\nthis is a letter.\n") << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("text file after a document") << QByteArray("just text\n") << true;
}

void tst_window::unreadableFile() {
    QFETCH(QByteArray, content);
    QFETCH(bool, afterDocument);
    const QString broken = path("broken.pdf");
    {
        // The inner block closes the file before the window reads it, so the content is on disk by
        // then. Truncate matters because every row writes the same name and the empty row must not
        // keep the letter of the row before.
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    Harness h;
    frmStep1& w = h.window;
    if (afterDocument)
        h.choose(m_threePages);
    h.choose(broken);

    QCOMPARE(h.services.messages.size(), 1);
    const ScriptedServices::Message& warning = h.services.messages.first();
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QVERIFY2(warning.text.contains(QDir::toNativeSeparators(broken)), qPrintable(warning.text));
    // Holds for the row with an earlier document too: its three rows, its engine and its session
    // are gone, and the window does not fall back to them when the new file cannot be read.
    QCOMPARE(h.rows(), 0);
    QVERIFY(!w.session().hasEngine());
    QVERIFY(!w.session().isOpen());
    QVERIFY(!w.CmdProcess->isEnabled());
    QVERIFY(w.cmdAdd->isEnabled());
    QVERIFY(!w.lblCount->text().contains("Pages Found"));

    // The window is still usable.
    h.choose(m_onePage);
    QCOMPARE(h.rows(), 1);
    QVERIFY(w.CmdProcess->isEnabled());
}

// The number of prompts follows from the answers: "wrong" then "secret" makes two, an empty list
// makes one that is cancelled, and "wrong" alone makes two with the second cancelled. The file
// with only an owner password is opened without asking.
void tst_window::password_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right") << m_locked << QStringList{"secret"} << 1 << true;
    QTest::newRow("wrong, then right") << m_locked << QStringList{"wrong", "secret"} << 2 << true;
    QTest::newRow("cancel") << m_locked << QStringList{} << 1 << false;
    QTest::newRow("wrong, then cancel") << m_locked << QStringList{"wrong"} << 2 << false;
    QTest::newRow("owner password only") << m_ownerOnly << QStringList{} << 0 << true;
}

void tst_window::password() {
    QFETCH(QString, file);
    QFETCH(QStringList, answers);
    QFETCH(int, prompts);
    QFETCH(bool, opens);
    Harness h;
    frmStep1& w = h.window;
    h.services.passwordAnswers = answers;
    h.choose(file);

    QCOMPARE(h.services.passwordPrompts.size(), prompts);
    if (prompts > 0)
        QVERIFY(h.services.passwordPrompts.first().contains(QFileInfo(file).fileName()));
    // The second prompt has to say why it appears; the first only names the file.
    if (prompts > 1)
        QVERIFY2(h.services.passwordPrompts.at(1).contains("not correct"),
                 qPrintable(h.services.passwordPrompts.at(1)));
    QVERIFY(h.services.messages.isEmpty()); // a cancel is not an error
    QCOMPARE(w.CmdProcess->isEnabled(), opens);
    QCOMPARE(w.session().hasEngine(), opens);
    QCOMPARE(h.rows(), opens ? 2 : 0);
    // The session keeps the password that opened the file, not the wrong one tried before. It
    // stays empty after a cancel and for a file that needed none.
    QCOMPARE(w.session().password(), opens && prompts > 0 ? QStringLiteral("secret") : QString());
    if (!opens)
        QVERIFY(!w.session().isOpen());

    // The password shows nowhere.
    for (const QString& prompt : std::as_const(h.services.passwordPrompts))
        QVERIFY(!prompt.contains("secret") && !prompt.contains("wrong"));
    for (QLabel* label : w.findChildren<QLabel*>())
        QVERIFY(!label->text().contains("secret"));
}

// The rows of a long document are listed a share at a time, the window
// handling its events between the shares; CmdProcess stays off until the
// last row is there.
void tst_window::fillKeepsProcessDisabled() {
    Harness h;
    frmStep1& w = h.window;
    // Turns CmdProcess on first. In a fresh window it is off anyway, and finding it off during the
    // listing would prove nothing.
    h.choose(m_threePages);
    QVERIFY(w.CmdProcess->isEnabled());

    int sharesListed = 0;
    bool enabledDuringFill = false;
    QStringList counts;
    // The signal arrives inside the listing, once for each share. The caption is read through a
    // timer of zero, which fires only when events are handled, so an entry such as "Reading
    // Page... 2000" also shows that the window got its turn between shares.
    connect(w.lvModel, &QAbstractItemModel::rowsInserted, &w, [&] {
        ++sharesListed;
        // Collected with |= so that a single share with the button on is remembered to the end.
        enabledDuringFill |= w.CmdProcess->isEnabled();
        QTimer::singleShot(0, &w, [&] { counts << w.lblCount->text(); });
    });
    h.choose(m_largeDoc);

    QVERIFY2(sharesListed > 1, qPrintable(QString::number(sharesListed)));
    QVERIFY(!enabledDuringFill);
    QVERIFY(w.CmdProcess->isEnabled());
    QVERIFY(counts.contains(QStringLiteral("Reading Page... 2000")));
    QCOMPARE(h.rows(), kLargePages);
}

// Another document opened (as a drop does) while the rows of the first are
// being listed wins: the first one's listing stops.
void tst_window::newerIntakeWins() {
    Harness h;
    frmStep1& w = h.window;
    bool opened = false;
    connect(w.lvModel, &QAbstractItemModel::rowsInserted, &w, [&] {
        // The second document's rows raise the same signal. Without this guard they would open it
        // again, and so would each further listing.
        if (opened)
            return;
        opened = true;
        // Put off to the event loop, so that the new document is opened between two shares and not
        // from within the model's own signal, while rows are still being added.
        QTimer::singleShot(0, &w, [&] { w.openDocument(m_twoPages); });
    });
    h.choose(m_largeDoc);
    QVERIFY(waitForIntake(w));

    QVERIFY(opened);
    QCOMPARE(h.rows(), 2);
    QCOMPARE(h.cell(1, 1).data().toString(), QFileInfo(m_twoPages).fileName());
    QCOMPARE(w.session().path(), m_twoPages);
    QCOMPARE(w.lblCount->text(), QStringLiteral("2 Pages Found"));
    QVERIFY(w.CmdProcess->isEnabled());
}

void tst_window::closingStopsTheFill() {
    Harness h;
    frmStep1& w = h.window;
    w.show();
    // The close is queued after the first share of 2000 rows and runs before the second is added.
    // That is why the list ends at 2000 of 20000 rows, with the caption still that of the
    // unfinished listing.
    connect(w.lvModel, &QAbstractItemModel::rowsInserted, &w,
            [&] { QTimer::singleShot(0, &w, [&] { w.close(); }); });
    h.choose(m_largeDoc);
    // Leaves time for a listing that went on after the close to add more rows and be caught by the
    // count.
    QTest::qWait(50);
    QCOMPARE(h.rows(), 2000);
    QCOMPARE(w.lblCount->text(), QStringLiteral("Reading Page... 2000"));
    QVERIFY(!w.CmdProcess->isEnabled());
}

// The parse is held on its thread until a timer of the window's thread has
// fired a few times: it can only go on if the window handles its events
// while the document is read. Help is answered meanwhile.
void tst_window::eventsHandledWhileReading() {
    Harness h;
    frmStep1& w = h.window;
    w.show();
    // Atomic because beforeParse runs on the parsing thread while the timer reads the flag on the
    // window's thread.
    std::atomic<bool> reading{false};
    std::atomic<bool> heldInVain{false}; // the window never let it go
    QSemaphore goOn;
    w.intake().beforeParse = [&] {
        reading = true;
        // Blocks the parse until the third tick. The limit of 30 seconds turns a window that
        // handles no events into a failed check instead of a test that hangs.
        heldInVain = !goOn.tryAcquire(1, 30000);
    };
    int ticks = 0;
    bool disabledWhileReading = true;
    bool busyPointerWhileReading = true;
    QString countWhileReading;
    QTimer timer;
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, &w, [&] {
        // Ticks before the parse has begun or after the third are ignored, so what is noted below
        // was seen while the document was certainly still being read.
        if (!reading || ticks >= 3)
            return;
        disabledWhileReading = disabledWhileReading && !w.CmdProcess->isEnabled();
        busyPointerWhileReading = busyPointerWhileReading && w.cursor().shape() == Qt::BusyCursor;
        countWhileReading = w.lblCount->text();
        if (++ticks == 3) {
            // Clicked before the parse is let go, so Help has to be answered while the reading is
            // held.
            w.CmdHelp->click();
            goOn.release();
        }
    });
    timer.start();
    h.choose(m_largeDoc);
    timer.stop();

    QVERIFY(!heldInVain);
    QCOMPARE(ticks, 3);
    QCOMPARE(h.services.shellOpened, QStringList{QString::fromUtf8(AppInfo::HelpUrl)});
    QVERIFY(disabledWhileReading);
    // Said at once, by the caption and the pointer, that the document is read.
    QCOMPARE(countWhileReading, QStringLiteral("Reading the document..."));
    QVERIFY(busyPointerWhileReading);
    // The busy pointer may not outlast the reading, so the ordinary arrow must be back once the
    // intake has ended.
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    // Then the intake goes on as ever.
    QCOMPARE(h.rows(), kLargePages);
    QCOMPARE(w.lblCount->text(), QString::number(kLargePages) + " Pages Found");
    QVERIFY(w.CmdProcess->isEnabled());
    QVERIFY(w.session().hasEngine());
    QVERIFY(h.services.messages.isEmpty());
}

void tst_window::readInterrupted_data() {
    QTest::addColumn<bool>("closed"); // else another document is chosen
    QTest::newRow("window closed") << true;
    QTest::newRow("another document chosen") << false;
}

// While the large document is read (its parse held until the end), the window
// is closed, or another document is chosen: the intake ends at once, without
// waiting for the parse, which ends on its own thread with the engine it has.
void tst_window::readInterrupted() {
    QFETCH(bool, closed);
    Harness h;
    frmStep1& w = h.window;
    w.show();
    QSemaphore goOn;
    std::atomic<bool> heldInVain{false}; // the intake waited for the parse
    std::atomic<int> parses{0};
    w.intake().beforeParse = [&] {
        // The first parse counts as 1 and is held; the one for the other document counts as 2 and
        // passes. The counter is atomic because the two run on different threads while the first
        // is still waiting.
        if (++parses > 1)
            return; // the other document is read at once
        // The window is closed or given its new document on its own thread. Posting returns at
        // once, so this thread goes on to wait below while the window acts.
        postToMainThread([&] {
            if (closed)
                w.close();
            else
                w.openDocument(m_twoPages);
        });
        heldInVain = !goOn.tryAcquire(1, 30000);
    };

    h.choose(m_largeDoc);

    QVERIFY(!heldInVain);
    // Together with the check above this shows that choose came back while the parse was still
    // waiting: nobody has released it yet, and its time limit has not run out.
    QVERIFY(intake::underWay() > 0); // the first document is still being read
    if (closed) {
        QVERIFY(!w.isVisible());
        QCOMPARE(h.rows(), 0);
        QVERIFY(!w.session().hasEngine());
        QVERIFY(!w.CmdProcess->isEnabled());
        QVERIFY(!w.lblCount->text().contains(QLatin1String("Pages Found")));
    } else {
        QCOMPARE(h.rows(), 2);
        QCOMPARE(w.session().path(), m_twoPages);
        QCOMPARE(w.lblCount->text(), QStringLiteral("2 Pages Found"));
        QVERIFY(w.CmdProcess->isEnabled());
    }
    QVERIFY(h.services.messages.isEmpty());

    goOn.release();
    // The parse left behind has to end before this function does, because its hook refers to goOn
    // and heldInVain, which live here. Its late result must also leave the second document in
    // place, as checked last.
    QTRY_COMPARE_WITH_TIMEOUT(intake::underWay(), 0, 60000);
    QVERIFY(!heldInVain);
    if (!closed)
        QCOMPARE(w.session().path(), m_twoPages);
}

// After a run the engine is gone; a preview then draws the page without the
// document being read again (the helper program reads the file itself).
void tst_window::previewAfterARunReadsNothing() {
    Harness h;
    frmStep1& w = h.window;
    w.show();
    h.choose(m_largeDoc);
    QTemporaryDir first;
    QVERIFY(h.runFirstPage(first.path()));
    std::atomic<int> readings{0};
    // Set only now, after the intake and the run have done their own reading, so the count covers
    // the preview alone.
    w.intake().beforeParse = [&] {
        ++readings;
    };

    QVERIFY(showPreviewOf(w, 2));

    QCOMPARE(readings.load(), 0);
    QVERIFY(!w.session().hasEngine());
    QCOMPARE(w.pdfPreview->accessibleName(), QStringLiteral("Preview of page 2"));
}

// The next run reads the large document again on its own thread: held there,
// it lets the window go on handling its events (a timer of the window's
// thread fires, Help is answered, Select stays off while the run is under
// way); let go, it writes its page and releases the engine again.
void tst_window::eventsHandledWhileARunReadsAgain() {
    Harness h;
    frmStep1& w = h.window;
    w.show();
    h.choose(m_largeDoc);
    QCOMPARE(h.rows(), kLargePages);
    QTemporaryDir first, second;
    QVERIFY(h.runFirstPage(first.path()));
    const int messages = h.services.messages.size();
    const int opened = h.services.shellOpened.size();

    std::atomic<bool> held{false};
    std::atomic<bool> heldInVain{false}; // the window never let it go
    QSemaphore goOn;
    w.runHost().onRunThread = [&](const RunServices::Progress& progress) {
        // Only the report with page 0, made before any page is written, is held. goOn is released
        // once, so waiting at a later report as well would run into the time limit.
        if (progress.page != 0)
            return;
        held = true;
        heldInVain = !goOn.tryAcquire(1, 30000);
    };
    int ticks = 0;
    bool busyWhileRunning = true;
    QTimer timer;
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, &w, [&] {
        if (!held || ticks >= 3)
            return;
        // Select must be off at each of the three ticks; one tick with it on makes the flag false
        // for good.
        busyWhileRunning = busyWhileRunning && !w.cmdAdd->isEnabled();
        if (++ticks < 3)
            return;
        w.CmdHelp->click();
        goOn.release();
    });
    timer.start();
    h.services.folderAnswers << second.path();
    w.CmdProcess->click();
    QVERIFY(waitForRun(w));
    timer.stop();

    QVERIFY(!heldInVain);
    QCOMPARE(ticks, 3);
    QVERIFY(busyWhileRunning);
    // The old length of the list is the index of the first new entry, so this is the address
    // opened during the run and not an earlier one.
    QCOMPARE(h.services.shellOpened.at(opened), QString::fromUtf8(AppInfo::HelpUrl));
    QCOMPARE(h.services.messages.size(), messages + 1);
    QCOMPARE(h.services.messages.last().text, QString::fromLatin1(plan::CompletionMessage));
    // The output goes into a subfolder named after the document, and each file name is that name
    // followed by the page number: page 1 of large.pdf becomes large/large1.pdf. One file shows
    // that only the tick left by runFirstPage counted.
    QCOMPARE(QDir(second.filePath(QStringLiteral("large"))).entryList(QDir::Files),
             QStringList{QStringLiteral("large1.pdf")});
    QVERIFY(w.CmdProcess->isEnabled());
    QVERIFY(!w.session().hasEngine()); // released by that run again
}

// Closing the window while a run reads the document again ends it there:
// no page written, no message.
void tst_window::closingWhileARunReadsAgain() {
    Harness h;
    frmStep1& w = h.window;
    w.show();
    h.choose(m_largeDoc);
    QTemporaryDir first, second;
    QVERIFY(h.runFirstPage(first.path()));
    const int messages = h.services.messages.size();

    actDuringRun(w, [&](const RunServices::Progress& progress) {
        // Page 0 is the report that comes while the document is being read, so the close arrives
        // before the first page could be written.
        if (progress.page == 0)
            w.close();
    });
    h.services.folderAnswers << second.path();
    w.CmdProcess->click();
    QVERIFY(waitForRun(w));

    QVERIFY(!w.isVisible());
    QCOMPARE(h.services.messages.size(), messages);
    // True for a subfolder that was never made as well as for an empty one, so the test does not
    // fix which of the two a stopped run leaves.
    QVERIFY(QDir(second.filePath(QStringLiteral("large"))).isEmpty());
}

void tst_window::banding() {
    Harness h;
    frmStep1& w = h.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    h.choose(m_threePages);

    QVERIFY(w.lv->alternatingRowColors());
    QCOMPARE(w.lv->palette().color(QPalette::Base), QColor(255, 255, 255));
    QCOMPARE(w.lv->palette().color(QPalette::AlternateBase), QColor(255, 255, 192));

    // What the list paints: sample the second column right of its text.
    const QImage image = w.lv->viewport()->grab().toImage();
    const auto background = [&](int index) {
        const QRect rect = pageRowRect(w, index + 1);
        // The point lies 4 pixels inside the right edge of the second column, at half the row's
        // height, where the short file name does not reach; a pixel of a letter would give the
        // wrong colour.
        return image.pixelColor(w.lv->columnWidth(0) + w.lv->columnWidth(1) - 4, rect.center().y());
    };
    QCOMPARE(background(0), QColor(255, 255, 255));
    QCOMPARE(background(1), QColor(255, 255, 192));
    QCOMPARE(background(2), QColor(255, 255, 255));

    // Colours are 0xBBGGRR: red in the low byte.
    QTreeWidget list;
    // The item is needed because BandListRows leaves an empty list alone. The list owns it through
    // the parent argument.
    new QTreeWidgetItem(&list, QStringList{"1"});
    // 0x0000FF has 255 in the low byte and is red; 0xFF0000 is blue. The pale yellow (255, 255,
    // 192) above would be written 0xC0FFFF in this order.
    w.BandListRows(&list, 0x0000FF, 0xFF0000);
    QCOMPARE(list.palette().color(QPalette::Base), QColor(255, 0, 0));
    QCOMPARE(list.palette().color(QPalette::AlternateBase), QColor(0, 0, 255));
}

// Each row breaks one condition and keeps the other: no rows with the header shown, then two rows
// with it hidden.
void tst_window::bandingNeedsReportViewAndRows_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("headerShown");
    QTest::newRow("empty list") << 0 << true;
    QTest::newRow("headers hidden") << 2 << false;
}

void tst_window::bandingNeedsReportViewAndRows() {
    QFETCH(int, rows);
    QFETCH(bool, headerShown);
    Harness h;
    QTreeWidget list;
    list.setHeaderHidden(!headerShown);
    for (int i = 0; i < rows; ++i)
        new QTreeWidgetItem(&list, QStringList{QString::number(i + 1)});
    // A copy taken before the call, so it still holds the list's own colours if the call changes
    // them.
    const QPalette before = list.palette();

    h.window.BandListRows(&list, 0x0000FF, 0xFF0000);

    QVERIFY(!list.alternatingRowColors());
    QCOMPARE(list.palette().color(QPalette::Base), before.color(QPalette::Base));
}

void tst_window::dropOpensPdf() {
    Harness h;
    // The events below hold only a pointer to this data, so it has to live until the last of them
    // is handled.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(m_threePages)});
    // Drag and drop events start out ignored, so isAccepted() is true only if the window accepted
    // this one itself.
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&h.window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&h.window, &drop);
    QVERIFY(drop.isAccepted());

    // The pages are read after the drop has been answered, so the caption is waited for.
    QTRY_COMPARE(h.window.lblCount->text(), QStringLiteral("3 Pages Found"));
    QCOMPARE(h.rows(), 3);
    QCOMPARE(h.window.session().path(), m_threePages);
    QVERIFY(h.window.CmdProcess->isEnabled());
    QVERIFY(h.services.openFilters.isEmpty()); // no dialog
}

void tst_window::dropRefused_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    const QString text = path("notes.txt");
    // Opening it for writing is enough to create the file, which stays empty. It has to exist, so
    // that it is refused for what it is and not for being absent.
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A real folder whose name ends like a document's, so looking at the ending alone would accept
    // it.
    QVERIFY(QDir(m_dir.path()).mkpath("folder.pdf"));
    QTest::newRow("text file") << QList<QUrl>{QUrl::fromLocalFile(text)};
    QTest::newRow("two PDF files")
        << QList<QUrl>{QUrl::fromLocalFile(m_onePage), QUrl::fromLocalFile(m_twoPages)};
    QTest::newRow("folder named .pdf") << QList<QUrl>{QUrl::fromLocalFile(path("folder.pdf"))};
    QTest::newRow("web address") << QList<QUrl>{QUrl("https://example.org/a.pdf")};
    QTest::newRow("missing file") << QList<QUrl>{QUrl::fromLocalFile(path("gone.pdf"))};
}

void tst_window::dropRefused() {
    QFETCH(QList<QUrl>, urls);
    Harness h;
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&h.window, &enter);
    QVERIFY(!enter.isAccepted());
    // Sent although the drag was refused, which a desktop would not do: the drop has to be refused
    // on its own account and not merely because of the earlier answer.
    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&h.window, &drop);
    QTest::qWait(20);
    QCOMPARE(h.rows(), 0);
    QVERIFY(!h.window.session().isOpen());
}

void tst_window::spaceToggles_data() {
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("checkedBefore");
    QTest::addColumn<QList<int>>("checkedAfter");
    QTest::newRow("current row") << QList<int>{1} << QList<int>{} << QList<int>{1};
    QTest::newRow("current row again") << QList<int>{1} << QList<int>{1} << QList<int>{};
    QTest::newRow("every selected row")
        << QList<int>{0, 1, 2} << QList<int>{} << QList<int>{0, 1, 2};
    // Rows 0 and 2 are selected and only 0 of them is ticked, so Space ticks both; row 1 is not
    // selected and keeps its tick. In the next case both selected rows are ticked, so both lose
    // their ticks and row 1 alone remains.
    QTest::newRow("a selected row unticked: all ticked")
        << QList<int>{0, 2} << QList<int>{0, 1} << QList<int>{0, 1, 2};
    QTest::newRow("every selected row ticked: all unticked")
        << QList<int>{0, 2} << QList<int>{0, 1, 2} << QList<int>{1};
}

void tst_window::spaceToggles() {
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, checkedBefore);
    QFETCH(QList<int>, checkedAfter);
    Harness h;
    h.choose(m_threePages);
    QTreeView* lv = h.window.lv;
    for (int row : checkedBefore)
        setTicked(h.window, row + 1);
    // Makes the first row the current one, as the key goes to the list with a current row; the
    // loop then adds the others to the selection.
    selectPage(h.window, selected.first() + 1);
    for (int row : selected)
        setSelected(h.window, row + 1);

    QTest::keyClick(lv, Qt::Key_Space);

    for (int i = 0; i < h.rows(); ++i)
        QCOMPARE(isTicked(h.window, i + 1), checkedAfter.contains(i));

    // The keys that move the current row still do.
    QTest::keyClick(lv, Qt::Key_End);
    // Space is handled specially, but other keys must still reach the list. The steps build on
    // each other: End goes to page 3, Home to page 1, and Down from there to page 2.
    QCOMPARE(currentPage(h.window), 3);
    QTest::keyClick(lv, Qt::Key_Home);
    QCOMPARE(currentPage(h.window), 1);
    QTest::keyClick(lv, Qt::Key_Down);
    QCOMPARE(currentPage(h.window), 2);
}

void tst_window::checkBoxClickToggles() {
    Harness h;
    h.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    h.choose(m_threePages);
    QTreeView* lv = h.window.lv;
    // The row must not be selected when the box is clicked, which shows that the box works by
    // itself and does not go by the selection as Space does.
    lv->clearSelection();
    QVERIFY(selectedPages(h.window).isEmpty());

    // Describes the cell as the list does when it draws it, so that the style gives the place of
    // its check box. Icon, text and check mark share the cell, so leaving out a feature or the
    // icon size could move the rectangle and the click would miss.
    QStyleOptionViewItem option;
    option.initFrom(lv);
    option.rect = pageRowRect(h.window, 3);
    // Cut down to the first column, since the box is in that cell while the rectangle taken above
    // is that of the row.
    option.rect.setWidth(lv->columnWidth(0));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                      QStyleOptionViewItem::HasDecoration;
    option.decorationSize = lv->iconSize();
    option.text = h.cell(2).data().toString();
    const QRect box =
        lv->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, lv);

    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, box.center());
    QVERIFY(isTicked(h.window, 3));
    // Waits out the double-click time, so that the next click counts as a second single click and
    // unticks the box.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, box.center());
    QVERIFY(!isTicked(h.window, 3));
}

QTEST_MAIN(tst_window)
#include "tst_window.moc"
