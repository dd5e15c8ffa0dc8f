// The page list of a long document: page numbers shown whole, no sideways
// scrolling, Space on a selection, and the context menu that ticks many pages
// at once. Real engine on fixture PDFs; the prompts are scripted.

#include "frmStep1.h"

#include "PdfFixtures.h"
#include "ScriptedServices.h"
#include "WindowProbe.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

namespace {

// The width the list has for the text of row's page number, as its style lays
// out a cell of the page column, less the margins it keeps around text.
int textRoom(const frmStep1& window, int page) {
    QTreeView* lv = window.lv;
    const QModelIndex row = pageCell(window, page);
    QStyleOptionViewItem option;
    option.initFrom(lv);
    option.font = lv->font();
    option.fontMetrics = QFontMetrics(lv->font());
    const QRect rowRect = pageRowRect(window, page);
    option.rect = QRect(lv->header()->sectionViewportPosition(0), rowRect.y(), lv->columnWidth(0),
                        rowRect.height());
    option.features = QStyleOptionViewItem::HasCheckIndicator |
                      QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.checkState = Qt::CheckState(row.data(Qt::CheckStateRole).toInt());
    option.decorationSize = lv->iconSize();
    option.icon = row.data(Qt::DecorationRole).value<QIcon>();
    option.text = row.data().toString();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.widget = lv;
    const QRect text = lv->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, lv);
    const int margin = lv->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lv) + 1;
    return text.width() - 2 * margin;
}

QStringList actionTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

} // namespace

class tst_pagelist : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_long, m_twelve;
    QString m_longer; // listed in more than one share

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageNumbersWhole_data();
    void pageNumbersWhole();
    void ctrlASpaceTicksEveryPage();
    void menuItems();
    void menuOpens_data();
    void menuOpens();
    void shiftF10OpensMenu();
    void menuWaitsForAList();
    void rightClickOnSelectionTicksIt();
    void menuActions_data();
    void menuActions();
    void tickPages_data();
    void tickPages();
    void tickPagesOffersTheLastText();
    void rowsReadAloud();

private:
    bool open(const QString& document, int pages);

    std::unique_ptr<ScriptedServices> m_services;
    std::unique_ptr<frmStep1> m_window;
};

void tst_pagelist::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_long = m_dir.filePath(QStringLiteral("Long Report.pdf"));
    m_twelve = m_dir.filePath(QStringLiteral("Twelve.pdf"));
    fixtures::writeNumberedPages(m_long, 150);
    fixtures::writeNumberedPages(m_twelve, 12);
    m_longer = m_dir.filePath(QStringLiteral("Longer.pdf"));
    fixtures::writeSharedResources(m_longer, 2500);
}

void tst_pagelist::init() {
    m_services = std::make_unique<ScriptedServices>();
    m_window = std::make_unique<frmStep1>(*m_services);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_pagelist::cleanup() {
    m_window.reset();
    m_services.reset();
}

bool tst_pagelist::open(const QString& document, int pages) {
    return openAndList(*m_window, document) && listedPages(*m_window) == pages &&
           m_window->CmdProcess->isEnabled();
}

// The design's font (replaced here by whatever font the machine has), a large
// one, and a font changed once the pages are listed.
void tst_pagelist::pageNumbersWhole_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("changedAfter");
    QTest::newRow("design font") << QString() << 0.0 << false;
    QTest::newRow("large font") << QStringLiteral("DejaVu Sans") << 16.0 << false;
    QTest::newRow("wide font set after listing")
        << QStringLiteral("DejaVu Sans Mono") << 14.0 << true;
}

void tst_pagelist::pageNumbersWhole() {
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(bool, changedAfter);
    QTreeView* lv = m_window->lv;
    const QFont font = family.isEmpty() ? lv->font() : QFont(family, int(points));
    if (!changedAfter)
        lv->setFont(font);

    // Already wide enough when the first rows come in.
    int widthAtFirstRow = -1;
    const QMetaObject::Connection firstRows =
        connect(m_window->lvModel, &QAbstractItemModel::rowsInserted, this, [&] {
            if (widthAtFirstRow < 0)
                widthAtFirstRow = lv->columnWidth(0);
        });
    QVERIFY(open(m_long, 150));
    disconnect(firstRows);
    QVERIFY(widthAtFirstRow > 0);
    if (changedAfter)
        lv->setFont(font);
    QCoreApplication::processEvents();
    if (!changedAfter)
        QCOMPARE(widthAtFirstRow, lv->columnWidth(0));

    const QFontMetrics metrics(lv->font());
    for (int page : {1, 99, 100, 148, 150}) {
        showPageRow(*m_window, page);
        const int needed = metrics.horizontalAdvance(pageCell(*m_window, page).data().toString());
        const int room = textRoom(*m_window, page);
        QVERIFY2(needed <= room,
                 qPrintable(QStringLiteral("page %1 needs %2 px, its cell leaves %3 (column %4)")
                                .arg(page)
                                .arg(needed)
                                .arg(room)
                                .arg(lv->columnWidth(0))));
    }

    // Both columns fit: no horizontal scroll bar, and a click on a file name
    // does not move the list sideways.
    QScrollBar* sideways = lv->horizontalScrollBar();
    QCOMPARE(sideways->maximum(), 0);
    QVERIFY(!sideways->isVisible());
    QVERIFY(lv->columnWidth(0) + lv->columnWidth(1) <= lv->viewport()->width());
    QVERIFY(lv->columnWidth(1) > lv->columnWidth(0));
    const QRect rect = showPageRow(*m_window, 150);
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(lv->viewport()->width() - 5, rect.center().y()));
    QCOMPARE(currentPage(*m_window), 150);
    QCoreApplication::processEvents();
    QCOMPARE(sideways->value(), 0);
    QCOMPARE(lv->header()->offset(), 0);
}

void tst_pagelist::ctrlASpaceTicksEveryPage() {
    QVERIFY(open(m_twelve, 12));
    QTreeView* lv = m_window->lv;
    lv->setFocus();
    selectPage(*m_window, 4);
    setTicked(*m_window, 4);
    setTicked(*m_window, 8);

    QTest::keyClick(lv, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selectedPages(*m_window).size(), 12);
    QTest::keyClick(lv, Qt::Key_Space);
    QCOMPARE(tickedPages(*m_window).size(), 12);
    // Every row ticked now: Space unticks them all.
    QTest::keyClick(lv, Qt::Key_Space);
    QCOMPARE(tickedPages(*m_window), QList<int>());
}

void tst_pagelist::menuItems() {
    const QStringList expected{QStringLiteral("&Tick All Pages"),
                               QStringLiteral("&Untick All Pages"),
                               QStringLiteral("&Invert Ticks"),
                               QStringLiteral("Tick &Selected Rows"),
                               QStringLiteral("Tick &Pages..."),
                               QStringLiteral("Tick &Chapters..."),
                               QStringLiteral("Tick &Blank Pages"),
                               QStringLiteral("Untic&k Blank Pages"),
                               QString(), // a separator
                               QStringLiteral("&View Pages...")};
    QCOMPARE(actionTexts(m_window->lvMenu), expected);
    // The viewer's key is shown beside it.
    QCOMPARE(m_window->lvMenu->actions().last()->shortcut(), QKeySequence(Qt::Key_F7));
}

void tst_pagelist::menuOpens_data() {
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("right click") << false;
    QTest::newRow("Menu key") << true;
}

// Shift+F10 opens the same menu as the Menu key, at the current row.
void tst_pagelist::shiftF10OpensMenu() {
    QVERIFY(open(m_twelve, 12));
    selectPage(*m_window, 3);
    m_window->lv->setFocus();
    QTest::keyClick(m_window->lv, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(m_window->lvMenu->isVisible());
    const QRect row = pageRowRect(*m_window, 3);
    const QPoint at = m_window->lv->viewport()->mapFromGlobal(m_window->lvMenu->pos());
    QVERIFY2(row.contains(at), qPrintable(QStringLiteral("menu at %1,%2").arg(at.x()).arg(at.y())));
    QVERIFY(m_window->lvMenu->actions().first()->isEnabled());
    m_window->lvMenu->close();

    // F10 alone, or with Ctrl, is not the menu's.
    QTest::keyClick(m_window->lv, Qt::Key_F10);
    QTest::keyClick(m_window->lv, Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(50);
    QVERIFY(!m_window->lvMenu->isVisible());
}

void tst_pagelist::menuOpens() {
    QFETCH(bool, keyboard);
    QVERIFY(open(m_twelve, 12));
    QTreeView* lv = m_window->lv;
    const QRect row = pageRowRect(*m_window, 3);
    // The desktop turns the Menu key into a context-menu event for the list
    // (the offscreen platform has no keyboard of its own).
    QWidget* target = keyboard ? static_cast<QWidget*>(lv) : lv->viewport();
    const QPoint pos = keyboard ? lv->viewport()->mapTo(lv, row.center()) : row.center();
    QContextMenuEvent event(keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, pos,
                            target->mapToGlobal(pos));
    QCoreApplication::sendEvent(target, &event);

    QTRY_VERIFY(m_window->lvMenu->isVisible());
    // Nothing selected, and a document without an outline.
    for (QAction* action : m_window->lvMenu->actions())
        QVERIFY2(action->isEnabled() || action->text() == QLatin1String("Tick &Selected Rows") ||
                     action->text() == QLatin1String("Tick &Chapters..."),
                 qPrintable(action->text()));
    m_window->lvMenu->close();
}

void tst_pagelist::menuWaitsForAList() {
    // Nothing to tick in an empty list.
    m_window->lvMenu->popup(m_window->mapToGlobal(QPoint(50, 150)));
    QTRY_VERIFY(m_window->lvMenu->isVisible());
    for (QAction* action : m_window->lvMenu->actions())
        QVERIFY2(!action->isEnabled() || action->isSeparator(), qPrintable(action->text()));
    m_window->lvMenu->close();

    // Nor in a list that is still being filled: looked at from the event
    // loop once its first share of rows is there.
    bool checked = false;
    int listedThen = 0;
    connect(m_window->lvModel, &QAbstractItemModel::rowsInserted, m_window.get(), [&] {
        if (checked)
            return;
        checked = true;
        QTimer::singleShot(0, m_window.get(), [&] {
            listedThen = listedPages(*m_window);
            QMetaObject::invokeMethod(m_window->lvMenu, "aboutToShow");
            for (QAction* action : m_window->lvMenu->actions())
                QVERIFY2(!action->isEnabled() || action->isSeparator(), qPrintable(action->text()));
            // Called anyway: the partial list stays as it is.
            m_window->pageList().tickAllPages();
            m_window->lv->selectAll();
            m_window->pageList().tickSelectedRows();
        });
    });
    QVERIFY(open(m_longer, 2500));
    QVERIFY(checked);
    QVERIFY2(listedThen > 0 && listedThen < 2500, qPrintable(QString::number(listedThen)));
    QCOMPARE(tickedPages(*m_window), QList<int>());
}

// Rows chosen with Shift+click, then a right click on one of them: the menu
// acts on all of them, as the user sees them selected.
void tst_pagelist::rightClickOnSelectionTicksIt() {
    QVERIFY(open(m_twelve, 12));
    QTreeView* lv = m_window->lv;
    const auto at = [this, lv](int page) {
        return QPoint(lv->columnWidth(0) + 20, pageRowRect(*m_window, page).center().y());
    };
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, at(2));
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(5));
    QCOMPARE(selectedPages(*m_window).size(), 4);

    QTest::mousePress(lv->viewport(), Qt::RightButton, Qt::NoModifier, at(3));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at(3), lv->viewport()->mapToGlobal(at(3)));
    QCoreApplication::sendEvent(lv->viewport(), &event);
    QTest::mouseRelease(lv->viewport(), Qt::RightButton, Qt::NoModifier, at(3));
    QTRY_VERIFY(m_window->lvMenu->isVisible());
    m_window->lvMenu->actions().at(3)->trigger();
    m_window->lvMenu->close();

    QCOMPARE(tickedPages(*m_window), QList<int>({2, 3, 4, 5}));
}

void tst_pagelist::menuActions_data() {
    QTest::addColumn<int>("action"); // index in the menu
    QTest::addColumn<QList<int>>("tickedBefore");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("tickedAfter");
    const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("tick all") << 0 << QList<int>{2, 5} << QList<int>{} << all;
    QTest::newRow("untick all") << 1 << QList<int>{2, 5, 12} << QList<int>{} << QList<int>{};
    QTest::newRow("invert") << 2 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << QList<int>{}
                            << QList<int>{11, 12};
    QTest::newRow("tick selected rows, others kept")
        << 3 << QList<int>{1, 4} << QList<int>{4, 6, 7} << QList<int>{1, 4, 6, 7};
    QTest::newRow("tick selected rows, none selected")
        << 3 << QList<int>{9} << QList<int>{} << QList<int>{9};
}

void tst_pagelist::menuActions() {
    QFETCH(int, action);
    QFETCH(QList<int>, tickedBefore);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, tickedAfter);
    QVERIFY(open(m_twelve, 12));
    for (int page : tickedBefore)
        setTicked(*m_window, page);
    m_window->lv->clearSelection();
    for (int page : selected)
        setSelected(*m_window, page);

    QMetaObject::invokeMethod(m_window->lvMenu, "aboutToShow");
    QAction* chosen = m_window->lvMenu->actions().at(action);
    QCOMPARE(chosen->isEnabled(), action != 3 || !selected.isEmpty());
    chosen->trigger();

    QCOMPARE(tickedPages(*m_window), tickedAfter);
    QCOMPARE(listedPages(*m_window), 12);
    QVERIFY(m_services->messages.isEmpty());
}

void tst_pagelist::tickPages_data() {
    QTest::addColumn<QStringList>("answers"); // none: the prompt is cancelled
    QTest::addColumn<QList<int>>("tickedAfter");
    QTest::addColumn<QString>("named"); // the part a warning names, empty for no warning
    const QList<int> before{6};
    QTest::newRow("pages and ranges, others kept")
        << QStringList{QStringLiteral("1-3, 8, 10-")} << QList<int>{1, 2, 3, 6, 8, 10, 11, 12}
        << QString();
    QTest::newRow("odd") << QStringList{QStringLiteral("odd")} << QList<int>{1, 3, 5, 6, 7, 9, 11}
                         << QString();
    QTest::newRow("even beside a range") << QStringList{QStringLiteral("1-3, even")}
                                         << QList<int>{1, 2, 3, 4, 6, 8, 10, 12} << QString();
    QTest::newRow("cancelled") << QStringList{} << before << QString();
    QTest::newRow("backwards range")
        << QStringList{QStringLiteral("1-3, 5-2")} << before << QStringLiteral("5-2");
    QTest::newRow("page 0") << QStringList{QStringLiteral("0")} << before << QStringLiteral("0");
    QTest::newRow("beyond the document")
        << QStringList{QStringLiteral("2, 13")} << before << QStringLiteral("13");
    QTest::newRow("letters") << QStringList{QStringLiteral("1-3, all")} << before
                             << QStringLiteral("all");
}

void tst_pagelist::tickPages() {
    QFETCH(QStringList, answers);
    QFETCH(QList<int>, tickedAfter);
    QFETCH(QString, named);
    QVERIFY(open(m_twelve, 12));
    setTicked(*m_window, 6);
    m_services->textAnswers = answers;

    m_window->lvMenu->actions().at(4)->trigger();

    // A wrong text is asked for again (and cancelled here).
    QCOMPARE(m_services->textPrompts.size(), named.isEmpty() ? 1 : 2);
    QVERIFY2(m_services->textPrompts.first().contains(QLatin1String("1-5, 8, 10-, odd or even")),
             qPrintable(m_services->textPrompts.first()));
    QCOMPARE(tickedPages(*m_window), tickedAfter);
    if (named.isEmpty()) {
        QVERIFY(m_services->messages.isEmpty());
    } else {
        QCOMPARE(m_services->messages.size(), 1);
        const ScriptedServices::Message& warning = m_services->messages.first();
        QCOMPARE(warning.icon, QMessageBox::Warning);
        QVERIFY2(warning.text.contains(QLatin1Char('"') + named + QLatin1Char('"')),
                 qPrintable(warning.text));
    }
}

// After a typo the entry comes back with the text as it was and its wrong
// part chosen to mend; the next time it offers the last text given.
void tst_pagelist::tickPagesOffersTheLastText() {
    QVERIFY(open(m_twelve, 12));
    m_services->textAnswers << QStringLiteral("1-5, 8, 1o") << QStringLiteral("1-5, 8, 10");
    m_window->pageList().tickPages();
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->textOffered, QStringList({QString(), QStringLiteral("1-5, 8, 1o")}));
    QCOMPARE(m_services->textSelections.at(0), qMakePair(0, -1));
    QCOMPARE(m_services->textSelections.at(1), qMakePair(8, 2)); // "1o"
    QCOMPARE(tickedPages(*m_window), QList<int>({1, 2, 3, 4, 5, 8, 10}));

    m_window->pageList().tickPages(); // cancelled
    QCOMPARE(m_services->textOffered.last(), QStringLiteral("1-5, 8, 10"));
    QCOMPARE(m_services->textSelections.last(), qMakePair(0, -1));
}

// What a screen reader is told of a row, through Qt's accessibility
// interface of the list: its page and whether it is ticked.
void tst_pagelist::rowsReadAloud() {
    QVERIFY(open(m_twelve, 12));
    setTicked(*m_window, 2);
    QCoreApplication::processEvents(); // the list lays its rows out
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_window->lv);
    QVERIFY(list && list->tableInterface());
    const auto name = [&](int page) {
        QAccessibleInterface* cell = list->tableInterface()->cellAt(page - 1, 0);
        return cell ? cell->text(QAccessible::Name) : QString();
    };
    QCOMPARE(name(1), QStringLiteral("Page 1, not ticked"));
    QCOMPARE(name(2), QStringLiteral("Page 2, ticked"));
    QCOMPARE(name(12), QStringLiteral("Page 12, not ticked"));
    m_window->pageList().invertTicks();
    QCOMPARE(name(1), QStringLiteral("Page 1, ticked"));
    QCOMPARE(name(2), QStringLiteral("Page 2, not ticked"));
}

QTEST_MAIN(tst_pagelist)
#include "tst_pagelist.moc"
