// "Tick Chapters..." and the rows' tooltips: the outline of the open document
// offered as a tree of chapters, the pages of those ticked ticked in the page
// list, and each row naming its page's label and chapter. Real engine on a
// fixture with an outline and page labels; the dialog is scripted in the
// window's tests and driven as a user would on its own.

#include "ChapterDialog.h"
#include "PdfFixtures.h"
#include "QtWindowServices.h"
#include "ScriptedServices.h"
#include "WindowProbe.h"
#include "frmStep1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

// The chapters of the fixture (PdfFixtures.h: writeChapters) as the window
// offers them: "depth title first-last".
const QStringList kChapters{"0 Preface 1-2",     "0 Part One 3-7",  "1 Chapter 1 3-5",
                            "2 Section 1.1 4-5", "1 Chapter 2 6-7", "0 Part Two 8-11",
                            "1 Chapter 3 9-11",  "0 Index 12-12"};

QStringList described(const QList<plan::Chapter>& chapters) {
    QStringList lines;
    for (const plan::Chapter& chapter : chapters)
        lines << QStringLiteral("%1 %2 %3-%4")
                     .arg(chapter.depth)
                     .arg(chapter.title)
                     .arg(chapter.firstPage)
                     .arg(chapter.lastPage);
    return lines;
}

QList<plan::Chapter> fixtureChapters() {
    QList<plan::Chapter> chapters;
    for (const QString& line : kChapters) {
        plan::Chapter chapter;
        chapter.depth = line.section(u' ', 0, 0).toInt();
        chapter.title = line.section(u' ', 1, -2);
        chapter.firstPage = line.section(u' ', -1).section(u'-', 0, 0).toInt();
        chapter.lastPage = line.section(u' ', -1).section(u'-', 1).toInt();
        chapters << chapter;
    }
    return chapters;
}

// The dialog's rows as "indent title | pages", indented two spaces a level,
// with a * for a ticked one.
QStringList rowsOf(const QTreeWidget* tree) {
    QStringList rows;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        rows << QString(2 * depth, u' ') + (*it)->text(0) + QStringLiteral(" | ") + (*it)->text(1) +
                    ((*it)->checkState(0) == Qt::Checked ? QStringLiteral(" *") : QString());
    }
    return rows;
}

QTreeWidgetItem* rowTitled(QTreeWidget* tree, const QString& title) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// Ticks a row's box as a click on it does.
void clickBox(QTreeWidget* tree, QTreeWidgetItem* row) {
    tree->scrollToItem(row);
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.rect = tree->visualItemRect(row);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.widget = tree;
    QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

} // namespace

class tst_chapters : public QObject {
    Q_OBJECT

    // "Tick Chapters..." of the list's menu.
    QAction* chaptersAction() const {
        for (QAction* action : m_window->lvMenu->actions())
            if (action->text() == QLatin1String("Tick &Chapters..."))
                return action;
        return nullptr;
    }

    QTemporaryDir m_dir;
    QString m_chapters, m_plain;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dialogShowsTheOutline();
    void dialogAnswers_data();
    void dialogAnswers();
    void menuNeedsAnOutline();
    void tickChapters_data();
    void tickChapters();
    void chaptersOutliveTheEngine();
    void chaptersStartingMidPage();
    void rowTooltips_data();
    void rowTooltips();

private:
    bool open(const QString& document);

    std::unique_ptr<ScriptedServices> m_services;
    std::unique_ptr<frmStep1> m_window;
};

void tst_chapters::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_chapters = m_dir.filePath(QStringLiteral("Handbook.pdf"));
    m_plain = m_dir.filePath(QStringLiteral("Plain.pdf"));
    fixtures::writeChapters(m_chapters);
    fixtures::writeNumberedPages(m_plain, 12);
}

void tst_chapters::init() {
    m_services = std::make_unique<ScriptedServices>();
    m_window = std::make_unique<frmStep1>(*m_services);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_chapters::cleanup() {
    QToolTip::hideText();
    m_window.reset();
    m_services.reset();
}

bool tst_chapters::open(const QString& document) {
    return openAndList(*m_window, document) && listedPages(*m_window) == 12 &&
           m_window->CmdProcess->isEnabled();
}

// A tree nested as the outline, each chapter with its pages, none ticked;
// the boxes ticked by clicks and Space, a chapter's taking those below it
// along (not those above it); ticks given to begin with shown.
void tst_chapters::dialogShowsTheOutline() {
    ChapterDialog dialog(fixtureChapters(), {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget* tree = dialog.tree();
    QCOMPARE(rowsOf(tree),
             QStringList({"Preface | 1\u20132", "Part One | 3\u20137", "  Chapter 1 | 3\u20135",
                          "    Section 1.1 | 4\u20135", "  Chapter 2 | 6\u20137",
                          "Part Two | 8\u201311", "  Chapter 3 | 9\u201311", "Index | 12"}));
    QCOMPARE(dialog.tickedChapters(), QList<int>());
    // The chapters open, showing what lies directly below them.
    QVERIFY(rowTitled(tree, QStringLiteral("Part One"))->isExpanded());
    QVERIFY(!rowTitled(tree, QStringLiteral("Chapter 1"))->isExpanded());

    clickBox(tree, rowTitled(tree, QStringLiteral("Index")));
    clickBox(tree, rowTitled(tree, QStringLiteral("Chapter 1")));
    tree->setCurrentItem(rowTitled(tree, QStringLiteral("Preface")));
    QTest::keyClick(tree, Qt::Key_Space);
    QCOMPARE(dialog.tickedChapters(), QList<int>({0, 2, 3, 7}));
    QCOMPARE(rowTitled(tree, QStringLiteral("Part One"))->checkState(0), Qt::Unchecked);
    QCOMPARE(rowTitled(tree, QStringLiteral("Section 1.1"))->checkState(0), Qt::Checked);
    // A sub-chapter on its own, and a part with all its chapters.
    clickBox(tree, rowTitled(tree, QStringLiteral("Section 1.1")));
    QCOMPARE(dialog.tickedChapters(), QList<int>({0, 2, 7}));
    clickBox(tree, rowTitled(tree, QStringLiteral("Part One")));
    QCOMPARE(dialog.tickedChapters(), QList<int>({0, 1, 2, 3, 4, 7}));
    clickBox(tree, rowTitled(tree, QStringLiteral("Part One")));
    QCOMPARE(dialog.tickedChapters(), QList<int>({0, 7}));

    ChapterDialog again(fixtureChapters(), {1, 6});
    QCOMPARE(again.tickedChapters(), QList<int>({1, 6}));
    QCOMPARE(rowTitled(again.tree(), QStringLiteral("Chapter 1"))->checkState(0), Qt::Unchecked);
}

// The real dialog behind the window's seam: OK gives the ticked chapters,
// Cancel (or Escape) nothing.
void tst_chapters::dialogAnswers_data() {
    QTest::addColumn<QString>("press"); // "ok", "cancel" or "escape"
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QList<int>>("ticked");
    QTest::newRow("OK") << "ok" << true << QList<int>{3, 5, 6};
    QTest::newRow("Cancel") << "cancel" << false << QList<int>{99};
    QTest::newRow("Escape") << "escape" << false << QList<int>{99};
}

void tst_chapters::dialogAnswers() {
    QFETCH(QString, press);
    QFETCH(bool, answer);
    QFETCH(QList<int>, ticked);
    QWidget owner;
    owner.show();
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<ChapterDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Tick Chapters"));
        rowTitled(dialog->tree(), QStringLiteral("Section 1.1"))->setCheckState(0, Qt::Checked);
        rowTitled(dialog->tree(), QStringLiteral("Part Two"))->setCheckState(0, Qt::Checked);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (press == QLatin1String("ok"))
            buttons->button(QDialogButtonBox::Ok)->click();
        else if (press == QLatin1String("cancel"))
            buttons->button(QDialogButtonBox::Cancel)->click();
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QtWindowServices services;
    QList<int> chosen;
    QCOMPARE(services.chooseChapters(&owner, fixtureChapters(), chosen), answer);
    if (!answer)
        chosen = {99};
    QVERIFY(seen);
    QCOMPARE(chosen, ticked);
}

// The menu offers the chapters of a document that has an outline, and only
// once its rows are listed.
void tst_chapters::menuNeedsAnOutline() {
    QAction* tickChapters = chaptersAction();
    QVERIFY(tickChapters);
    QMetaObject::invokeMethod(m_window->lvMenu, "aboutToShow");
    QVERIFY(!tickChapters->isEnabled());

    // While the rows come in (the outline is known by then), the list is
    // not the user's yet.
    bool checked = false;
    const QMetaObject::Connection filling =
        connect(m_window->lvModel, &QAbstractItemModel::rowsInserted, this, [&] {
            if (checked)
                return;
            checked = true;
            QVERIFY(m_window->intake().isBusy());
            QMetaObject::invokeMethod(m_window->lvMenu, "aboutToShow");
            QVERIFY(!tickChapters->isEnabled());
            m_window->pageList().tickChapters(); // called anyway: nothing is asked
            QVERIFY(m_services->chaptersOffered.isEmpty());
        });
    QVERIFY(open(m_chapters));
    disconnect(filling);
    QVERIFY(checked);
    QMetaObject::invokeMethod(m_window->lvMenu, "aboutToShow");
    QVERIFY(tickChapters->isEnabled());

    // Another document, without an outline: nothing to offer.
    QVERIFY(open(m_plain));
    QMetaObject::invokeMethod(m_window->lvMenu, "aboutToShow");
    QVERIFY(!tickChapters->isEnabled());
    m_window->pageList().tickChapters();
    QVERIFY(m_services->chaptersOffered.isEmpty());
}

void tst_chapters::tickChapters_data() {
    QTest::addColumn<QList<QList<int>>>("answers"); // none: the dialog is cancelled
    QTest::addColumn<QList<int>>("tickedAfter");
    const QList<int> before{1, 10};
    QTest::newRow("cancelled: nothing changes") << QList<QList<int>>{} << before;
    QTest::newRow("OK with none ticked") << QList<QList<int>>{{}} << before;
    QTest::newRow("a part takes its chapters' pages")
        << QList<QList<int>>{{1}} << QList<int>{1, 3, 4, 5, 6, 7, 10};
    QTest::newRow("a section, to the next chapter")
        << QList<QList<int>>{{3}} << QList<int>{1, 4, 5, 10};
    QTest::newRow("the last, to the end, and the first")
        << QList<QList<int>>{{0, 7}} << QList<int>{1, 2, 10, 12};
    QTest::newRow("a chapter and its part")
        << QList<QList<int>>{{5, 6}} << QList<int>{1, 8, 9, 10, 11};
}

void tst_chapters::tickChapters() {
    QFETCH(QList<QList<int>>, answers);
    QFETCH(QList<int>, tickedAfter);
    QVERIFY(open(m_chapters));
    setTicked(*m_window, 1);
    setTicked(*m_window, 10);
    m_services->chapterAnswers = answers;

    QMetaObject::invokeMethod(m_window->lvMenu, "aboutToShow");
    QAction* action = chaptersAction();
    QVERIFY(action && action->isEnabled());
    action->trigger();

    QCOMPARE(m_services->chaptersOffered.size(), 1);
    QCOMPARE(described(m_services->chaptersOffered.first()), kChapters);
    QCOMPARE(tickedPages(*m_window), tickedAfter);
    QVERIFY(m_services->messages.isEmpty());
}

// A run lets the engine go; the outline read at the start stays offered,
// and the tooltips stay.
void tst_chapters::chaptersOutliveTheEngine() {
    QVERIFY(open(m_chapters));
    QTemporaryDir out;
    QVERIFY(out.isValid());
    m_services->folderAnswers << out.path();
    m_window->OptExtractAll->click();
    m_window->CmdProcess->click();
    QVERIFY(waitForRun(*m_window));
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages.first().icon, QMessageBox::Information);
    QVERIFY(!m_window->session().hasEngine());

    m_services->chapterAnswers << QList<int>{4};
    m_window->pageList().tickChapters();
    QCOMPARE(m_services->chaptersOffered.size(), 1);
    QCOMPARE(described(m_services->chaptersOffered.first()), kChapters);
    QCOMPARE(tickedPages(*m_window), QList<int>({6, 7}));
    // Opened again, the dialog shows the ticks it was left with.
    m_window->pageList().tickChapters();
    QCOMPARE(m_services->chaptersTickedOffered, (QList<QList<int>>{QList<int>{}, QList<int>{4}}));

    QWidget* viewport = m_window->lv->viewport();
    const QPoint at = pageRowRect(*m_window, 5).center() + QPoint(40, 0);
    QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &event);
    QTRY_VERIFY(QToolTip::isVisible());
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    QVERIFY2(shown.toPlainText().contains(QLatin1String("Chapter: Section 1.1")),
             qPrintable(shown.toPlainText()));
    QVERIFY(!m_window->session().hasEngine());
}

// A chapter that starts below the top of its page's text leaves that page
// to the one before it too, as `pagelift split --chapters` does; one whose
// destination is above the text, or the whole page, does not.
void tst_chapters::chaptersStartingMidPage() {
    const QString mid = m_dir.filePath(QStringLiteral("Mid.pdf"));
    fixtures::writeMidPageChapters(mid);
    QVERIFY(openAndList(*m_window, mid));
    QCOMPARE(listedPages(*m_window), 8);
    m_services->chapterAnswers << QList<int>{1};
    m_window->pageList().tickChapters();
    QCOMPARE(m_services->chaptersOffered.size(), 1);
    QCOMPARE(described(m_services->chaptersOffered.first()),
             QStringList({"0 Part One 2-4", "1 Chapter 1 2-3", "1 Chapter 2 4-4", "0 Part Two 5-8",
                          "1 Chapter 3 6-8", "2 Section 3.1 7-8", "0 Appendix 8-8"}));
    QCOMPARE(tickedPages(*m_window), QList<int>({2, 3}));
}

// The tooltip of a row, computed when the mouse rests on it: the page's
// label and the innermost chapter it lies in.
void tst_chapters::rowTooltips_data() {
    QTest::addColumn<bool>("outline");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("lines"); // none: no tooltip
    QTest::newRow("front matter") << true << 2 << QStringList{"Page ii", "Chapter: Preface"};
    QTest::newRow("a part's first page, its chapter's too")
        << true << 3 << QStringList{"Page 1", "Chapter: Chapter 1"};
    QTest::newRow("a section") << true << 5 << QStringList{"Page 3", "Chapter: Section 1.1"};
    QTest::newRow("a part before its chapter")
        << true << 8 << QStringList{"Page 6", "Chapter: Part Two"};
    QTest::newRow("the last page") << true << 12 << QStringList{"Page 10", "Chapter: Index"};
    QTest::newRow("no outline, no labels") << false << 5 << QStringList{};
}

void tst_chapters::rowTooltips() {
    QFETCH(bool, outline);
    QFETCH(int, page);
    QFETCH(QStringList, lines);
    QVERIFY(open(outline ? m_chapters : m_plain));
    QWidget* viewport = m_window->lv->viewport();
    const QPoint at = pageRowRect(*m_window, page).center() + QPoint(40, 0);
    QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &event);
    if (lines.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
        return;
    }
    QTRY_VERIFY(QToolTip::isVisible());
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    QCOMPARE(shown.toPlainText().split(QRegularExpression(QStringLiteral("[\\n\\x{2028}]"))),
             lines);
}

QTEST_MAIN(tst_chapters)
#include "tst_chapters.moc"
