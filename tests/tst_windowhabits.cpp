// What users of a desktop expect of the window beside its own work: dialogs
// that start where the user was, a long path shortened in its middle, a help
// link that says where the manual is when no browser starts. Real engine on
// fixture PDFs; dialogs and the shell are scripted, except where the real
// message box is looked at.

#include "frmStep1.h"

#include "AppInfo.h"
#include "ChapterDialog.h"
#include "ElidedLabel.h"
#include "PdfFixtures.h"
#include "QtWindowServices.h"
#include "ScriptedServices.h"
#include "WindowProbe.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// WCAG's relative luminance and contrast ratio, as a checker computes them.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A desktop palette from its window, view, button and selection colours
// (background, text), as a colour scheme gives them.
QPalette desktopPalette(QColor window, QColor windowText, QColor view, QColor viewText,
                        QColor button, QColor buttonText, QColor selection, QColor selectionText) {
    QPalette pal(button, window);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Window, window);
        pal.setColor(group, QPalette::WindowText, windowText);
        pal.setColor(group, QPalette::Base, view);
        pal.setColor(group, QPalette::AlternateBase, view.lighter(110));
        pal.setColor(group, QPalette::Text, viewText);
        pal.setColor(group, QPalette::Button, button);
        pal.setColor(group, QPalette::ButtonText, buttonText);
        pal.setColor(group, QPalette::Highlight, selection);
        pal.setColor(group, QPalette::HighlightedText, selectionText);
    }
    return pal;
}

// The highest contrast against background of any pixel in rect of image:
// what stands out of an indicator (its edge, or its mark).
double standsOut(const QImage& image, const QRect& rect, const QColor& background) {
    double most = 1;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.rect().contains(x, y))
                most = std::max(most, contrast(image.pixelColor(x, y), background));
    return most;
}

struct Harness {
    ScriptedServices services;
    frmStep1 window{services};

    // Opens path through the Select button and waits until its pages are listed.
    bool choose(const QString& path) {
        services.openAnswers << path;
        window.cmdAdd->click();
        return waitForIntake(window) && window.CmdProcess->isEnabled() &&
               window.session().path() == path;
    }

    // Extracts every page into folder, as chosen in the picker; true once the
    // run said it had completed.
    bool runInto(const QString& folder) {
        const int before = int(services.messages.size());
        services.folderAnswers << folder;
        window.OptExtractAll->click();
        window.CmdProcess->click();
        return waitForRun(window) && services.messages.size() > before &&
               window.CmdProcess->isEnabled() &&
               services.messages.last().text.contains(QLatin1String("Completed"));
    }
};

} // namespace

class tst_windowhabits : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_documents; // the user's documents folder of the test

private slots:
    void initTestCase();

    void dialogsStartWhereTheUserWas();
    void dialogsStartWithoutTheirFolders();
    void longPathShortenedInItsMiddle();
    void helpSaysWhereTheManualIs_data();
    void helpSaysWhereTheManualIs();
    void messageTextCanBeSelected();
    void contrastUnderEitherPalette_data();
    void contrastUnderEitherPalette();
    void accessibleNames();
};

void tst_windowhabits::initTestCase() {
    QVERIFY(m_dir.isValid());
    QApplication::setQuitOnLastWindowClosed(false);
    // The documents folder as the desktop names it (~/.config/user-dirs.dirs).
    m_documents = m_dir.filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(m_documents));
    const QString config = m_dir.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config));
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(m_documents) + "\"\n");
    dirs.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), m_documents);
}

// The open dialog starts in the documents folder, then in the folder of the
// document chosen last; the folder picker in the open document's folder, then
// in the folder chosen last.
void tst_windowhabits::dialogsStartWhereTheUserWas() {
    const QString reports = m_dir.filePath(QStringLiteral("Reports"));
    const QString letters = m_dir.filePath(QStringLiteral("Letters"));
    const QString out = m_dir.filePath(QStringLiteral("Out"));
    const QString other = m_dir.filePath(QStringLiteral("Other"));
    for (const QString& folder : {reports, letters, out, other})
        QVERIFY(QDir().mkpath(folder));
    const QString report = reports + QStringLiteral("/Report.pdf");
    const QString letter = letters + QStringLiteral("/Letter.pdf");
    fixtures::writeNumberedPages(report, 2);
    fixtures::writeNumberedPages(letter, 1);

    Harness h;
    h.window.cmdAdd->click(); // cancelled
    QVERIFY(h.choose(report));
    QVERIFY(h.runInto(out));
    QVERIFY(h.runInto(other));
    QVERIFY(h.choose(letter));
    QVERIFY(h.runInto(out));
    QCOMPARE(h.services.openStartFolders, QStringList({m_documents, m_documents, reports}));
    QCOMPARE(h.services.folderStartFolders, QStringList({reports, out, other}));
}

// A start folder that has gone is not offered: the next one in line is.
void tst_windowhabits::dialogsStartWithoutTheirFolders() {
    QTemporaryDir gone;
    const QString reports = gone.filePath(QStringLiteral("Reports"));
    const QString out = gone.filePath(QStringLiteral("Out"));
    QVERIFY(QDir().mkpath(reports));
    QVERIFY(QDir().mkpath(out));
    const QString report = reports + QStringLiteral("/Report.pdf");
    fixtures::writeNumberedPages(report, 1);

    Harness h;
    QVERIFY(h.choose(report));
    QVERIFY(h.runInto(out));
    QVERIFY(QDir(out).removeRecursively());
    h.window.CmdProcess->click(); // cancelled
    QVERIFY(QDir(reports).removeRecursively());
    h.window.cmdAdd->click(); // cancelled
    QCOMPARE(h.services.folderStartFolders, QStringList({reports, reports}));
    QCOMPARE(h.services.openStartFolders, QStringList({m_documents, m_documents}));
}

void tst_windowhabits::longPathShortenedInItsMiddle() {
    const QString folder =
        m_dir.filePath(QStringLiteral("Quarterly reports of the northern region for the year "
                                      "2026/Drafts sent back by the board for another reading"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Report for the board.pdf");
    fixtures::writeNumberedPages(file, 1);

    Harness h;
    h.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    auto* label = qobject_cast<ElidedLabel*>(h.window.LblPDF);
    QVERIFY(label);
    QVERIFY(h.choose(file));
    const QString whole = QDir::toNativeSeparators(file);
    const int room = label->contentsRect().width();
    QVERIFY(label->fontMetrics().horizontalAdvance(whole) > room);

    // The caption and the tooltip are the whole path; what shows fits, with
    // the start of the path and the file name in sight.
    QCOMPARE(label->text(), whole);
    QCOMPARE(label->toolTip(), whole);
    const QString shown = label->shownText();
    QVERIFY2(label->fontMetrics().horizontalAdvance(shown) <= room, qPrintable(shown));
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.startsWith(whole.left(12)), qPrintable(shown));
    QVERIFY2(shown.endsWith(QLatin1String("Report for the board.pdf")), qPrintable(shown));

    // Shortened again at another width: whole when it fits.
    label->resize(label->fontMetrics().horizontalAdvance(whole) + 20, label->height());
    QCOMPARE(label->shownText(), whole);
    label->resize(room / 2, label->height());
    QVERIFY(label->shownText().size() < shown.size());
}

void tst_windowhabits::helpSaysWhereTheManualIs_data() {
    QTest::addColumn<bool>("browser");
    QTest::newRow("a browser starts") << true;
    QTest::newRow("no browser") << false;
}

void tst_windowhabits::helpSaysWhereTheManualIs() {
    QFETCH(bool, browser);
    Harness h;
    h.services.shellOpens = browser;
    h.window.CmdHelp->click();
    const QString address = QString::fromUtf8(AppInfo::HelpUrl);
    QCOMPARE(h.services.shellOpened, QStringList{address});
    if (browser) {
        QVERIFY(h.services.messages.isEmpty());
        return;
    }
    QCOMPARE(h.services.messages.size(), 1);
    const ScriptedServices::Message& said = h.services.messages.first();
    QCOMPARE(said.icon, QMessageBox::Information);
    QVERIFY2(said.text.contains(QLatin1String("No web browser could be started")),
             qPrintable(said.text));
    QVERIFY2(said.text.endsWith(address), qPrintable(said.text));
}

// The real message box: its text, an address included, can be selected.
void tst_windowhabits::messageTextCanBeSelected() {
    QtWindowServices services;
    Qt::TextInteractionFlags flags;
    QString text;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        flags = box->textInteractionFlags();
        text = box->text();
        box->accept();
    });
    services.message(nullptr, QMessageBox::Information, QStringLiteral("https://example.org/help"),
                     QMessageBox::Ok, QMessageBox::NoButton);
    QCOMPARE(text, QStringLiteral("https://example.org/help"));
    QVERIFY(flags & Qt::TextSelectableByMouse);
}

void tst_windowhabits::contrastUnderEitherPalette_data() {
    QTest::addColumn<QPalette>("desktop");
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QTest::newRow("light (Fusion)") << fusion->standardPalette();
    // The colours of scripts/screenshot --dark, KDE's dark scheme.
    QTest::newRow("dark (KDE)") << desktopPalette({49, 54, 59}, {239, 240, 241}, {35, 38, 41},
                                                  {239, 240, 241}, {49, 54, 59}, {239, 240, 241},
                                                  {61, 174, 233}, {239, 240, 241});
    QTest::newRow("dark grey") << desktopPalette({53, 53, 53}, {255, 255, 255}, {42, 42, 42},
                                                 {255, 255, 255}, {53, 53, 53}, {255, 255, 255},
                                                 {42, 130, 218}, {255, 255, 255});
    QTest::newRow("light, pale selection")
        << desktopPalette({239, 240, 241}, {35, 38, 39}, {252, 252, 252}, {35, 38, 39},
                          {239, 240, 241}, {35, 38, 39}, {61, 174, 233}, {252, 252, 252});
}

// Every text of the window reaches 4.5:1 against what it is drawn on, and
// the edge of every check box and option button 3:1, whatever the desktop's
// palette; the figures are printed.
void tst_windowhabits::contrastUnderEitherPalette() {
    QFETCH(QPalette, desktop);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(desktop);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });

    const QString file = m_dir.filePath(QStringLiteral("Contrast.pdf"));
    fixtures::writeNumberedPages(file, 3);
    Harness h;
    frmStep1& w = h.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(h.choose(file));
    selectPage(w, 2);
    w.LblPreviewStatus->setText(QStringLiteral("...Generating Page Preview..."));
    QCoreApplication::processEvents();

    const QColor face = w.palette().color(QPalette::Window);
    const auto fg = [](QWidget* widget, QPalette::ColorRole role,
                       QPalette::ColorGroup group = QPalette::Active) {
        return widget->palette().color(group, role);
    };
    struct Text {
        const char* what;
        QColor text;
        QColor ground;
    };
    const QList<Text> texts{
        {"title", fg(w.lblTitle, QPalette::WindowText), Qt::white},
        {"copyright", fg(w.lblCopyright, QPalette::WindowText), Qt::white},
        {"Select PDF File...", fg(w.cmdAdd, QPalette::ButtonText), fg(w.cmdAdd, QPalette::Button)},
        {"document path", fg(w.LblPDF, QPalette::WindowText), face},
        {"page count", fg(w.lblCount, QPalette::WindowText), face},
        {"PREVIEW", fg(w.Label3, QPalette::WindowText), face},
        {"preview status", fg(w.LblPreviewStatus, QPalette::WindowText),
         fg(w.LblPreviewStatus, QPalette::Window)},
        {"options frame", fg(w.Frame1, QPalette::WindowText), face},
        {"Extract Selected Pages", fg(w.OptExtractSelected, QPalette::WindowText), face},
        {"Create Single PDF", fg(w.ChkAllinOne, QPalette::WindowText), face},
        {"Extract All Pages", fg(w.OptExtractAll, QPalette::WindowText), face},
        {"progress", fg(w.LblExtractProgress, QPalette::WindowText), face},
        {"Extract Pages", fg(w.CmdProcess, QPalette::ButtonText),
         fg(w.CmdProcess, QPalette::Button)},
        {"Help Manual", fg(w.CmdHelp, QPalette::ButtonText), fg(w.CmdHelp, QPalette::Button)},
        {"Exit", fg(w.cmdEnd, QPalette::ButtonText), fg(w.cmdEnd, QPalette::Button)},
        {"list header", fg(w.lv->header(), QPalette::ButtonText),
         fg(w.lv->header(), QPalette::Button)},
        {"row", fg(w.lv, QPalette::Text), fg(w.lv, QPalette::Base)},
        {"other row", fg(w.lv, QPalette::Text), fg(w.lv, QPalette::AlternateBase)},
        {"chosen row", fg(w.lv, QPalette::HighlightedText), fg(w.lv, QPalette::Highlight)},
        {"chosen row, list not focused", fg(w.lv, QPalette::HighlightedText, QPalette::Inactive),
         fg(w.lv, QPalette::Highlight, QPalette::Inactive)},
    };
    QStringList figures;
    for (const Text& t : texts) {
        const double ratio = contrast(t.text, t.ground);
        figures << QStringLiteral("%1 %2:1").arg(QLatin1String(t.what)).arg(ratio, 0, 'f', 1);
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                .arg(QLatin1String(t.what), t.text.name(), t.ground.name())
                                .arg(ratio, 0, 'f', 2)));
    }

    // The indicators as drawn, unticked (the option buttons' group lets
    // none go off by a click: set off by hand), on the window's background.
    w.OptExtractSelected->setAutoExclusive(false);
    w.OptExtractSelected->setChecked(false);
    QCoreApplication::processEvents();
    const QImage unticked = w.grab().toImage();
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(w.OptExtractSelected),
                                    static_cast<QAbstractButton*>(w.ChkAllinOne),
                                    static_cast<QAbstractButton*>(w.OptExtractAll)}) {
        const bool box = qobject_cast<QCheckBox*>(button) != nullptr;
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect indicator = button->style()
                                    ->subElementRect(box ? QStyle::SE_CheckBoxIndicator
                                                         : QStyle::SE_RadioButtonIndicator,
                                                     &option, button)
                                    .translated(button->mapTo(&w, QPoint(0, 0)));
        const double ratio = standsOut(unticked, indicator, face);
        figures << QStringLiteral("%1 edge %2:1").arg(button->text()).arg(ratio, 0, 'f', 1);
        QVERIFY2(ratio >= 3.0,
                 qPrintable(QStringLiteral("the %1 of \"%2\" stands out %3:1")
                                .arg(box ? QStringLiteral("box") : QStringLiteral("circle"),
                                     button->text())
                                .arg(ratio, 0, 'f', 2)));
    }
    // A row's box, unticked, on the row.
    const QRect row = pageRowRect(w, 1);
    const QRect rowBox = QRect(row.left(), row.top(), row.height() + 4, row.height())
                             .translated(w.lv->viewport()->mapTo(&w, QPoint(0, 0)));
    const double rowRatio = standsOut(unticked, rowBox, fg(w.lv, QPalette::Base));
    figures << QStringLiteral("row box edge %1:1").arg(rowRatio, 0, 'f', 1);
    QVERIFY2(rowRatio >= 3.0,
             qPrintable(QStringLiteral("a row's box stands out %1:1").arg(rowRatio)));
    // The boxes of "Tick Chapters...", unticked, on its rows.
    plan::Chapter one;
    one.title = QStringLiteral("One");
    one.firstPage = one.lastPage = 1;
    ChapterDialog chapters({one}, {}, &w);
    chapters.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chapters));
    QTreeWidget* tree = chapters.tree();
    const QRect item = tree->visualItemRect(tree->topLevelItem(0));
    const QImage treeImage = tree->viewport()->grab().toImage();
    const double chapterRatio =
        standsOut(treeImage, QRect(item.left(), item.top(), item.height() + 4, item.height()),
                  tree->palette().color(QPalette::Base));
    figures << QStringLiteral("chapter box edge %1:1").arg(chapterRatio, 0, 'f', 1);
    QVERIFY2(chapterRatio >= 3.0,
             qPrintable(QStringLiteral("a chapter's box stands out %1:1").arg(chapterRatio)));
    qInfo("%s: %s", QTest::currentDataTag(), qPrintable(figures.join(QStringLiteral(", "))));
}

// What a screen reader reads through Qt's accessibility interface: a name for
// every control (a description too where its caption does not say what it
// does), and a preview named after the page it shows.
void tst_windowhabits::accessibleNames() {
    const QString file = m_dir.filePath(QStringLiteral("Named.pdf"));
    fixtures::writeNumberedPages(file, 3);
    Harness h;
    frmStep1& w = h.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const auto read = [](QWidget* widget, QAccessible::Text what) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(what) : QStringLiteral("(no interface)");
    };

    // Every control the keyboard reaches, and the pictures.
    QList<QWidget*> controls{w.pdfPreview, w.Image2};
    for (QWidget* child : w.findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(&w) &&
            !child->inherits("QScrollBar"))
            controls << child;
    for (QWidget* control : controls)
        QVERIFY2(!read(control, QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(control->metaObject()->className() + QStringLiteral(" ") +
                            control->objectName()));

    struct Expected {
        QWidget* control;
        QString name;
    };
    const QList<Expected> named{
        {w.cmdAdd, QStringLiteral("Select PDF File...")},
        {w.CmdProcess, QStringLiteral("Extract Pages")},
        {w.CmdHelp, QStringLiteral("Help Manual")},
        {w.cmdEnd, QStringLiteral("Exit")},
        {w.lv, QStringLiteral("Pages")},
        {w.OptExtractSelected, QStringLiteral("Extract Selected Pages from PDF")},
        {w.ChkAllinOne, QStringLiteral("Create Single PDF for All Extract Pages")},
        {w.OptExtractAll, QStringLiteral("Extract All Pages (1 PDF per Page)")},
        {w.pdfPreview, QStringLiteral("Preview, no page shown")},
    };
    for (const Expected& e : named)
        QCOMPARE(read(e.control, QAccessible::Name), e.name);
    // Those whose caption does not say what they do.
    for (QWidget* described :
         {static_cast<QWidget*>(w.cmdAdd), static_cast<QWidget*>(w.CmdProcess),
          static_cast<QWidget*>(w.CmdHelp), static_cast<QWidget*>(w.lv),
          static_cast<QWidget*>(w.pdfPreview), static_cast<QWidget*>(w.OptExtractSelected),
          static_cast<QWidget*>(w.ChkAllinOne)})
        QVERIFY2(read(described, QAccessible::Description).size() > 20,
                 qPrintable(read(described, QAccessible::Name)));
    QVERIFY(read(w.lv, QAccessible::Description).contains(QLatin1String("Shift+F10")));
    QCOMPARE(read(w.ChkAllinOne, QAccessible::Description), w.ChkAllinOne->toolTip());

    // The preview says which page it shows, and says so no more for the next
    // document.
    QVERIFY(h.choose(file));
    selectPage(w, 2);
    QVERIFY(QTest::qWaitFor([&] { return !w.pdfPreview->pixmap().isNull(); }, 60000));
    QCOMPARE(read(w.pdfPreview, QAccessible::Name), QStringLiteral("Preview of page 2"));
    QVERIFY(h.choose(file));
    QCOMPARE(read(w.pdfPreview, QAccessible::Name), QStringLiteral("Preview, no page shown"));
    QCOMPARE(read(w.LblPDF, QAccessible::Name), QDir::toNativeSeparators(file));
}

QTEST_MAIN(tst_windowhabits)
#include "tst_windowhabits.moc"
