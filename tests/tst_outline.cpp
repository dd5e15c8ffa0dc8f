// The outline (bookmarks) and page labels of a document: read for the window
// (PdfEngine::outline, pageLabels), and kept in a combined file for the
// entries that lead to its pages. Hand-written files, each showing one way an
// outline is built or broken; what the engine writes is read back with qpdf's
// own outline helper and checked with qpdf --check.

#include "HandWrittenPdf.h"
#include "PdfEngine.h"
#include "PdfFixtures.h"
#include "PeerTools.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include <functional>
#include <map>
#include <memory>

namespace {

using Handle = QPDFObjectHandle;

// Object numbers of the files below: 1 the catalog, 2 the page tree, pages
// from 3 on, then the outline's objects (its root first).
constexpr int kFirstPage = 3;

// Page n of a file of the builders below is told apart from the others by
// its height: 700 + n points.
int sourcePageOf(Handle page) {
    Handle box = page.getKey("/MediaBox");
    return box.isArray() && box.getArrayNItems() == 4 ? box.getArrayItem(3).getIntValueAsInt() - 700
                                                      : -1;
}

// Object text with "@n" for page n's object and "#k" for the outline's k-th
// object (#0 its root) of a file of pages pages.
QByteArray resolve(QByteArray text, int pages) {
    static const QRegularExpression ref(QStringLiteral("([@#])(\\d+)"));
    QString out = QString::fromLatin1(text);
    QRegularExpressionMatch m;
    qsizetype from = 0;
    while ((m = ref.match(out, from)).hasMatch()) {
        const int n = m.captured(2).toInt();
        const int object =
            m.captured(1) == QLatin1String("@") ? kFirstPage - 1 + n : kFirstPage + pages + n;
        const QString replacement = QStringLiteral("%1 0 R").arg(object);
        out.replace(m.capturedStart(), m.capturedLength(), replacement);
        from = m.capturedStart() + replacement.size();
    }
    return out.toLatin1();
}

// A file of pages pages whose catalog holds catalogExtra and, when
// outlineObjects is not empty, /Outlines #0; the outline's objects follow the
// pages (see resolve for references).
QByteArray outlinedFile(int pages, const QList<QByteArray>& outlineObjects,
                        const QByteArray& catalogExtra = QByteArray()) {
    QByteArray kids;
    for (int n = 1; n <= pages; ++n)
        kids += '@' + QByteArray::number(n) + ' ';
    QList<QByteArray> bodies{
        "<< /Type /Catalog /Pages 2 0 R " +
            (outlineObjects.isEmpty() ? QByteArray() : QByteArray("/Outlines #0 ")) + catalogExtra +
            " >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>"};
    for (int n = 1; n <= pages; ++n)
        bodies << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 " + QByteArray::number(700 + n) +
                      "] >>";
    bodies += outlineObjects;
    for (QByteArray& body : bodies)
        body = resolve(body, pages);
    return buildPdf(bodies);
}

// One entry of a well-formed outline, in the order a reader meets them:
// its depth (0 at the top), title and what it holds besides its links
// ("/Dest [@2 /Fit]").
struct Entry {
    int depth;
    QByteArray title;
    QByteArray rest;
};

// The outline objects of entries, every link and /Count as a well-formed
// file has them (each entry open).
QList<QByteArray> outlineObjects(const QList<Entry>& entries) {
    const int n = int(entries.size());
    QList<int> parent(n, 0); // outline object number: 0 the root, i + 1 entry i
    QList<int> next(n, 0), previous(n, 0), first(n + 1, 0), last(n + 1, 0), count(n + 1, 0);
    QList<int> open{0}; // the entry index + 1 at each depth
    for (int i = 0; i < n; ++i) {
        open.resize(entries[i].depth + 1);
        parent[i] = open.last();
        if (!first[parent[i]])
            first[parent[i]] = i + 1;
        if (last[parent[i]]) {
            next[last[parent[i]] - 1] = i + 1;
            previous[i] = last[parent[i]];
        }
        last[parent[i]] = i + 1;
        for (int ancestor : std::as_const(open))
            ++count[ancestor];
        open << i + 1;
    }
    const auto link = [](const char* key, int k) {
        return k ? QByteArray(" /") + key + " #" + QByteArray::number(k) : QByteArray();
    };
    const auto links = [&](int k) {
        return link("First", first[k]) + link("Last", last[k]) +
               (first[k] ? " /Count " + QByteArray::number(count[k]) : QByteArray());
    };
    QList<QByteArray> objects{"<< /Type /Outlines" + links(0) + " >>"};
    for (int i = 0; i < n; ++i)
        objects << "<< /Title (" + entries[i].title + ") /Parent #" +
                       QByteArray::number(parent[i]) + link("Prev", previous[i]) +
                       link("Next", next[i]) + links(i + 1) + ' ' + entries[i].rest + " >>";
    return objects;
}

// The nested outline most tests copy from: six pages, two parts of
// chapters, a section.
QList<Entry> nestedEntries() {
    return {
        {0, "Part I", "/Dest [@1 /Fit]"},           {1, "Chapter 1", "/Dest [@2 /XYZ 72 650 1.5]"},
        {2, "Section 1.1", "/Dest [@3 /FitH 400]"}, {1, "Chapter 2", "/Dest [@4 /Fit]"},
        {0, "Part II", "/Dest [@5 /Fit]"},          {1, "Chapter 3", "/Dest [@6 /Fit]"}};
}

std::unique_ptr<QPDF> inspect(const QString& path) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processFile(QFile::encodeName(path).constData());
    return pdf;
}

void describe(std::vector<QPDFOutlineObjectHelper> items, const std::map<QPDFObjGen, int>& pageOf,
              int depth, QStringList& lines) {
    for (QPDFOutlineObjectHelper& item : items) {
        const auto page = pageOf.find(item.getDestPage().getObjGen());
        lines << QString(2 * depth, u' ') + QString::fromStdString(item.getTitle()) +
                     (page == pageOf.end() ? QStringLiteral(">?")
                                           : QStringLiteral(">%1").arg(page->second));
        describe(item.getKids(), pageOf, depth + 1, lines);
    }
}

// The outline of the file at path as qpdf reads it: "title>n" for an entry
// leading to its page n ("?" for none), indented two spaces a level.
QStringList outlineOf(const QString& path) {
    auto pdf = inspect(path);
    std::map<QPDFObjGen, int> pageOf;
    int n = 0;
    for (const Handle& page : pdf->getAllPages())
        pageOf[page.getObjGen()] = ++n;
    QPDFOutlineDocumentHelper outline(*pdf);
    QStringList lines;
    describe(outline.getTopLevelOutlines(), pageOf, 0, lines);
    return lines;
}

// Where the outline written at path breaks what a reader relies on: each
// entry's /Parent, /Prev, /Next and its parent's /First and /Last agree, and
// /Count is what the open entries show. Empty when all is well.
QStringList outlineFaults(const QString& path) {
    auto pdf = inspect(path);
    QStringList faults;
    Handle root = pdf->getRoot().getKey("/Outlines");
    if (root.isNull())
        return faults;
    // Answers how many entries below parent show while it is open.
    std::function<int(Handle, int)> walk = [&](Handle parent, int depth) {
        int shown = 0;
        Handle previous = Handle::newNull();
        Handle item = parent.getKey("/First");
        for (int guard = 0; !item.isNull() && guard < 100000; ++guard) {
            const QString title = QString::fromStdString(item.getKey("/Title").getUTF8Value());
            if (item.getKey("/Parent").getObjGen() != parent.getObjGen())
                faults << title + QStringLiteral(": /Parent");
            if (item.getKey("/Prev").isNull() != previous.isNull() ||
                (!previous.isNull() && item.getKey("/Prev").getObjGen() != previous.getObjGen()))
                faults << title + QStringLiteral(": /Prev");
            if (!item.getKey("/Dest").isArray())
                faults << title + QStringLiteral(": no /Dest array");
            ++shown;
            if (item.hasKey("/First")) {
                const int below = walk(item, depth + 1);
                const int count = item.getKey("/Count").getIntValueAsInt();
                if (count != below && count != -below)
                    faults << title + QStringLiteral(": /Count %1, %2 below").arg(count).arg(below);
                if (count > 0)
                    shown += below;
            } else if (item.hasKey("/Count") || item.hasKey("/Last")) {
                faults << title + QStringLiteral(": /Count or /Last without children");
            }
            previous = item;
            item = item.getKey("/Next");
        }
        if (previous.isNull() ? parent.hasKey("/Last")
                              : parent.getKey("/Last").getObjGen() != previous.getObjGen())
            faults << QStringLiteral("/Last of a parent");
        return shown;
    };
    const int shown = walk(root, 0);
    if (root.getKey("/Count").getIntValueAsInt() != shown)
        faults << QStringLiteral("outline root: /Count %1, %2 shown")
                      .arg(root.getKey("/Count").getIntValueAsInt())
                      .arg(shown);
    return faults;
}

void flatten(const std::vector<OutlineEntry>& entries, int depth, QStringList& lines) {
    for (const OutlineEntry& entry : entries) {
        lines << QString(2 * depth, u' ') + entry.title + QStringLiteral(">%1").arg(entry.page);
        flatten(entry.children, depth + 1, lines);
    }
}

// PdfEngine::outline() as outlineOf writes it.
QStringList linesOf(const std::vector<OutlineEntry>& entries) {
    QStringList lines;
    flatten(entries, 0, lines);
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(QList<QByteArray>)

class tst_outline : public QObject {
    Q_OBJECT

private slots:
    void init();
    void keptForTheCopiedPages_data();
    void keptForTheCopiedPages();
    void targetsOfEveryKind_data();
    void targetsOfEveryKind();
    void brokenOutlines_data();
    void brokenOutlines();
    void directOutlineRoot();
    void styleOpenStateAndPlaceAreKept();
    void onePageFileHasNoOutline();
    void whereEntriesLeadAndTextBegins();
    void tenThousandEntries();
    void pageLabels_data();
    void pageLabels();

private:
    // Writes bytes as the source, copies pages of it into a new file (with
    // the engine that opened it) and answers the file's path.
    QString copyOf(const QByteArray& bytes, const QString& pages, PdfEngine* engine = nullptr);

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_source;
    int m_copies = 0;
};

void tst_outline::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_source = m_tmp->filePath(QStringLiteral("Outlined.pdf"));
}

QString tst_outline::copyOf(const QByteArray& bytes, const QString& pages, PdfEngine* engine) {
    writeBytes(m_source, bytes);
    PdfEngine own;
    PdfEngine& e = engine ? *engine : own;
    e.OpenDocument(m_source, QString());
    const QString copy = m_tmp->filePath(QStringLiteral("copy%1.pdf").arg(++m_copies));
    e.CopyPagesToFile(m_source, QString(), copy, pages);
    return copy;
}

// An entry stays when its page is copied, under its nearest kept ancestor; a
// parent whose page is gone stays for the entries below it, leading to the
// first one's page; the source's order stays, whatever the pages' order.
void tst_outline::keptForTheCopiedPages_data() {
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QStringList>("outline");
    QTest::newRow("every page") << "1,2,3,4,5,6"
                                << QStringList{"Part I>1",          "  Chapter 1>2",
                                               "    Section 1.1>3", "  Chapter 2>4",
                                               "Part II>5",         "  Chapter 3>6"};
    QTest::newRow("parts' pages gone")
        << "2,3,6"
        << QStringList{"Part I>1", "  Chapter 1>1", "    Section 1.1>2", "Part II>3",
                       "  Chapter 3>3"};
    QTest::newRow("a section without its chapter")
        << "3,4" << QStringList{"Part I>1", "  Chapter 1>1", "    Section 1.1>1", "  Chapter 2>2"};
    QTest::newRow("parents kept, children gone") << "1,5" << QStringList{"Part I>1", "Part II>2"};
    QTest::newRow("pages in another order")
        << "6,4,1" << QStringList{"Part I>3", "  Chapter 2>2", "Part II>1", "  Chapter 3>1"};
    QTest::newRow("a page twice: its first place")
        << "2,1,2" << QStringList{"Part I>2", "  Chapter 1>1"};
}

void tst_outline::keptForTheCopiedPages() {
    QFETCH(QString, pages);
    QFETCH(QStringList, outline);
    const QString copy = copyOf(outlinedFile(6, outlineObjects(nestedEntries())), pages);
    QCOMPARE(outlineOf(copy), outline);
    QCOMPARE(outlineFaults(copy), QStringList());
    if (!tool("qpdf").isEmpty())
        QCOMPARE(qpdfCheck(copy), 0);
}

// Entries lead to their pages by an explicit destination, a name in the
// catalog's /Dests, a string of the /Dests name tree, or a GoTo action with
// either; those leading out of the document, to a name nobody defines, to an
// object that does not exist or is no page of the document are left out, as
// is anything below them that leads nowhere either.
void tst_outline::targetsOfEveryKind_data() {
    QTest::addColumn<QList<QByteArray>>("outline");
    QTest::addColumn<QStringList>("read"); // PdfEngine::outline()
    QTest::addColumn<QStringList>("kept"); // in the copy of pages 2 and 3
    const auto file = [](const QList<Entry>& entries) {
        return outlineObjects(entries);
    };
    QTest::newRow("named and by action")
        << file({{0, "By /Dests", "/Dest /two"},
                 {0, "By name tree", "/Dest (three)"},
                 {0, "By /Dests dictionary", "/Dest /viaDict"},
                 {0, "GoTo array", "/A << /S /GoTo /D [@2 /Fit] >>"},
                 {0, "GoTo name", "/A << /S /GoTo /D (three) >>"},
                 {0, "Page 1", "/Dest [@1 /Fit]"}})
        << QStringList{"By /Dests>2",  "By name tree>3", "By /Dests dictionary>3",
                       "GoTo array>2", "GoTo name>3",    "Page 1>1"}
        << QStringList{"By /Dests>1", "By name tree>2", "By /Dests dictionary>2", "GoTo array>1",
                       "GoTo name>2"};
    QTest::newRow("broken targets")
        << file({{0, "Web", "/A << /S /URI /URI (https://example.org/) >>"},
                 {0, "Other file", "/A << /S /GoToR /F (other.pdf) /D [0 /Fit] >>"},
                 {0, "Nobody's name", "/Dest /nowhere"},
                 {0, "Missing object", "/Dest [99 0 R /Fit]"},
                 {0, "Not a page", "/Dest [2 0 R /Fit]"},
                 {0, "Page number", "/Dest [1 /Fit]"},
                 {0, "Null", "/Dest [null /Fit]"},
                 {0, "Empty", "/Dest []"},
                 {0, "No target", ""},
                 {1, "Below no target", "/Dest [@3 /Fit]"},
                 {0, "Fine", "/Dest [@2 /Fit]"}})
        << QStringList{"No target>3", "  Below no target>3", "Fine>2"}
        << QStringList{"No target>2", "  Below no target>2", "Fine>1"};
    QTest::newRow("no entry leads to a copied page")
        << file({{0, "Page 1", "/Dest [@1 /Fit]"}, {1, "Page 4", "/Dest [@4 /Fit]"}})
        << QStringList{"Page 1>1", "  Page 4>4"} << QStringList{};
    QTest::newRow("no outline") << QList<QByteArray>{} << QStringList{} << QStringList{};
}

void tst_outline::targetsOfEveryKind() {
    QFETCH(QList<QByteArray>, outline);
    QFETCH(QStringList, read);
    QFETCH(QStringList, kept);
    const QByteArray catalog = "/Dests << /two [@2 /Fit] /viaDict << /D [@3 /Fit] >> >> "
                               "/Names << /Dests << /Names [(three) [@3 /XYZ 0 700 0]] >> >>";
    PdfEngine engine;
    const QString copy = copyOf(outlinedFile(4, outline, catalog), QStringLiteral("2,3"), &engine);
    QCOMPARE(linesOf(engine.outline()), read);
    QCOMPARE(outlineOf(copy), kept);
    QCOMPARE(outlineFaults(copy), QStringList());
    if (kept.isEmpty())
        QVERIFY(!inspect(copy)->getRoot().hasKey("/Outlines"));
    if (!tool("qpdf").isEmpty())
        QCOMPARE(qpdfCheck(copy), 0);
}

// Outlines whose links are broken: read and copied as far as they go, never
// an error, never reading for ever.
void tst_outline::brokenOutlines_data() {
    QTest::addColumn<QList<QByteArray>>("outline");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("kept"); // in the copy of pages 1 and 2
    QTest::newRow("top level comes round again")
        << QList<QByteArray>{"<< /First #1 /Last #2 /Count 2 >>",
                             "<< /Title (A) /Parent #0 /Next #2 /Dest [@1 /Fit] >>",
                             "<< /Title (B) /Parent #0 /Next #1 /Dest [@2 /Fit] >>"}
        << QStringList{"A>1", "B>2"} << QStringList{"A>1", "B>2"};
    QTest::newRow("children come round again")
        << QList<QByteArray>{"<< /First #1 /Last #1 /Count 3 >>",
                             "<< /Title (A) /Parent #0 /First #2 /Last #3 /Count 2 /Dest [@1 /Fit] "
                             ">>",
                             "<< /Title (A1) /Parent #1 /Next #3 /Dest [@1 /Fit] >>",
                             "<< /Title (A2) /Parent #1 /Next #2 /Dest [@2 /Fit] >>"}
        << QStringList{"A>1", "  A1>1", "  A2>2"} << QStringList{"A>1", "  A1>1", "  A2>2"};
    QTest::newRow("children lead back to their parent")
        << QList<QByteArray>{"<< /First #1 /Last #3 /Count 3 >>",
                             "<< /Title (A) /Parent #0 /First #2 /Last #2 /Next #3 /Dest [@1 /Fit] "
                             ">>",
                             "<< /Title (A1) /Parent #1 /Next #1 /Dest [@1 /Fit] >>",
                             "<< /Title (B) /Parent #0 /Prev #1 /Dest [@2 /Fit] >>"}
        << QStringList{"A>1", "  A1>1", "B>2"} << QStringList{"A>1", "  A1>1", "B>2"};
    QTest::newRow("an entry below itself")
        << QList<QByteArray>{"<< /First #1 /Last #1 /Count 2 >>",
                             "<< /Title (A) /Parent #0 /First #2 /Last #2 /Count 1 /Dest [@1 /Fit] "
                             ">>",
                             "<< /Title (A1) /Parent #1 /First #1 /Last #1 /Dest [@2 /Fit] >>"}
        << QStringList{"A>1", "  A1>2"} << QStringList{"A>1", "  A1>2"};
    QTest::newRow("one entry under two parents")
        << QList<QByteArray>{"<< /First #1 /Last #2 /Count 2 >>",
                             "<< /Title (A) /Parent #0 /Next #2 /First #3 /Last #3 /Dest [@1 /Fit] "
                             ">>",
                             "<< /Title (B) /Parent #0 /Prev #1 /First #3 /Last #3 /Dest [@2 /Fit] "
                             ">>",
                             "<< /Title (Shared) /Parent #1 /Dest [@2 /Fit] >>"}
        << QStringList{"A>1", "  Shared>2", "B>2"} << QStringList{"A>1", "  Shared>2", "B>2"};
    QTest::newRow("root without /First")
        << QList<QByteArray>{"<< /Last #1 /Count 1 >>",
                             "<< /Title (A) /Parent #0 /Dest [@1 /Fit] >>"}
        << QStringList{} << QStringList{};
    QTest::newRow("entry without /First")
        << QList<QByteArray>{"<< /First #1 /Last #1 /Count 2 >>",
                             "<< /Title (A) /Parent #0 /Last #2 /Count 1 /Dest [@1 /Fit] >>",
                             "<< /Title (A1) /Parent #1 /Dest [@2 /Fit] >>"}
        << QStringList{"A>1"} << QStringList{"A>1"};
    QTest::newRow("links to what is no entry")
        << QList<QByteArray>{"<< /First #1 /Last #1 /Count 3 >>",
                             "<< /Title (A) /Parent #0 /First 99 0 R /Next 7 /Dest [@1 /Fit] >>"}
        << QStringList{"A>1"} << QStringList{"A>1"};
    QTest::newRow("root is no dictionary")
        << QList<QByteArray>{"[1 2 3]"} << QStringList{} << QStringList{};
    QTest::newRow("titles that are no text")
        << QList<QByteArray>{"<< /First #1 /Last #1 /Count 1 >>",
                             "<< /Title 42 /Parent #0 /Count (x) /F /Bold /C 3 /Dest [@2 /Fit] >>"}
        << QStringList{">2"} << QStringList{">2"};
}

void tst_outline::brokenOutlines() {
    QFETCH(QList<QByteArray>, outline);
    QFETCH(QStringList, read);
    QFETCH(QStringList, kept);
    PdfEngine engine;
    const QString copy = copyOf(outlinedFile(3, outline), QStringLiteral("1,2"), &engine);
    QCOMPARE(linesOf(engine.outline()), read);
    QCOMPARE(outlineOf(copy), kept);
    QCOMPARE(outlineFaults(copy), QStringList());
    if (!tool("qpdf").isEmpty())
        QCOMPARE(qpdfCheck(copy), 0);
    // The loaded document is as it was: a loop cut for the reading is back
    // (its repaired copy is what one of a fresh parse is).
    PdfEngine fresh;
    fresh.OpenDocument(m_source, QString());
    const QString clean = m_tmp->filePath(QStringLiteral("fresh.pdf"));
    const QString afterReading = m_tmp->filePath(QStringLiteral("read.pdf"));
    fresh.RewriteFile(m_source, clean, QString());
    engine.RewriteFile(m_source, afterReading, QString());
    QCOMPARE(normalizedPdf(afterReading), normalizedPdf(clean));
}

// The root and the first entry written in the catalog itself (no objects of
// their own), the entry's children coming round again.
void tst_outline::directOutlineRoot() {
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 7%1] >>";
    PdfEngine engine;
    const QString copy =
        copyOf(buildPdf({"<< /Type /Catalog /Pages 2 0 R /Outlines << /First << /Title (A) "
                         "/Dest [3 0 R /Fit] /First 5 0 R /Last 6 0 R /Count 2 >> >> >>",
                         "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                         QByteArray(page).replace("%1", "01"), QByteArray(page).replace("%1", "02"),
                         "<< /Title (A1) /Next 6 0 R /Dest [3 0 R /Fit] >>",
                         "<< /Title (A2) /Next 5 0 R /Dest [4 0 R /Fit] >>"}),
               QStringLiteral("1,2"), &engine);
    const QStringList outline{"A>1", "  A1>1", "  A2>2"};
    QCOMPARE(linesOf(engine.outline()), outline);
    QCOMPARE(outlineOf(copy), outline);
    QCOMPARE(outlineFaults(copy), QStringList());
}

// Title (in UTF-16 too), bold and italic, colour, open or closed, and the
// place on the page and zoom that the source gives.
void tst_outline::styleOpenStateAndPlaceAreKept() {
    const QList<QByteArray> outline{
        "<< /First #1 /Last #3 /Count 2 >>",
        // Closed, with one child: /Count -1.
        "<< /Title <FEFF00DC006E00EF0063006F00640065> /Parent #0 /Next #3 /First #2 /Last #2 "
        "/Count -1 /F 3 /C [1 0 0.5] /Dest [@1 /XYZ 72 650 1.5] >>",
        "<< /Title (Inside) /Parent #1 /F 1 /Dest [@2 /FitR 10 20 300 400] >>",
        "<< /Title (Open) /Parent #0 /Prev #1 /First #4 /Last #4 /Count 1 /Dest [@2 /FitH 500] >>",
        "<< /Title (Below open) /Parent #3 /Dest [@2 /XYZ null null null] >>"};
    const QString copy = copyOf(outlinedFile(2, outline), QStringLiteral("1,2"));
    QCOMPARE(outlineOf(copy), QStringList({QString::fromUtf8("Ünïcode>1"), "  Inside>2", "Open>2",
                                           "  Below open>2"}));
    QCOMPARE(outlineFaults(copy), QStringList());
    auto pdf = inspect(copy);
    Handle root = pdf->getRoot().getKey("/Outlines");
    // Two at the top, and the one below the open entry.
    QCOMPARE(root.getKey("/Count").getIntValueAsInt(), 3);
    Handle closed = root.getKey("/First");
    QCOMPARE(closed.getKey("/Count").getIntValueAsInt(), -1);
    QCOMPARE(closed.getKey("/F").getIntValueAsInt(), 3);
    QCOMPARE(QString::fromStdString(closed.getKey("/C").unparse()), QStringLiteral("[ 1 0 0.5 ]"));
    QCOMPARE(QString::fromStdString(closed.getKey("/Dest").unparse()).section(u' ', 4),
             QStringLiteral("/XYZ 72 650 1.5 ]"));
    Handle inside = closed.getKey("/First");
    QCOMPARE(inside.getKey("/F").getIntValueAsInt(), 1);
    QVERIFY(!inside.hasKey("/C"));
    QCOMPARE(QString::fromStdString(inside.getKey("/Dest").unparse()).section(u' ', 4),
             QStringLiteral("/FitR 10 20 300 400 ]"));
    Handle open = root.getKey("/Last");
    QCOMPARE(open.getKey("/Count").getIntValueAsInt(), 1);
    QVERIFY(!open.hasKey("/F"));
    QCOMPARE(
        QString::fromStdString(open.getKey("/First").getKey("/Dest").unparse()).section(u' ', 4),
        QStringLiteral("/XYZ null null null ]"));
    // Each entry leads to its page of the copy.
    QCOMPARE(sourcePageOf(closed.getKey("/Dest").getArrayItem(0)), 1);
    QCOMPARE(sourcePageOf(inside.getKey("/Dest").getArrayItem(0)), 2);
    if (!tool("qpdf").isEmpty())
        QCOMPARE(qpdfCheck(copy), 0);
}

// A file of one page is a page, not a document: no outline, as before.
void tst_outline::onePageFileHasNoOutline() {
    const QString copy =
        copyOf(outlinedFile(6, outlineObjects(nestedEntries())), QStringLiteral("2"));
    QVERIFY(!inspect(copy)->getRoot().hasKey("/Outlines"));
}

// Where on its page each entry leads (the top its destination names, none
// for the whole page or a top left open), and where each page's text begins;
// a turned page has another top.
void tst_outline::whereEntriesLeadAndTextBegins() {
    QTemporaryDir folder;
    const QString mid = folder.filePath(QStringLiteral("Mid.pdf"));
    fixtures::writeMidPageChapters(mid);
    PdfEngine engine(PdfEngine::Previews::None);
    engine.OpenDocument(mid, QString());
    QStringList tops;
    const std::function<void(const std::vector<OutlineEntry>&)> walk =
        [&](const std::vector<OutlineEntry>& entries) {
            for (const OutlineEntry& entry : entries) {
                tops << QStringLiteral("%1 %2:%3")
                            .arg(entry.title)
                            .arg(entry.page)
                            .arg(entry.top ? QString::number(*entry.top) : QStringLiteral("-"));
                walk(entry.children);
            }
        };
    walk(engine.outline());
    QCOMPARE(tops,
             QStringList({"Part One 2:760", "Chapter 1 2:500", "Chapter 2 4:740", "Part Two 5:-",
                          "Chapter 3 6:400", "Section 3.1 7:-", "Appendix 8:300"}));
    // Forty lines of twelve points, from 720 down by 14.
    for (int page = 1; page <= 8; ++page) {
        const std::vector<PageTextLine> text = engine.pageText(page);
        QCOMPARE(text.size(), size_t(40));
        QCOMPARE(text.front().baseline, 720.0);
        QCOMPARE(text.back().baseline, 720.0 - 39 * 14);
        QCOMPARE(text.front().size, 12.0);
    }
    QVERIFY_THROWS_EXCEPTION(PdfError, engine.pageText(9));

    // The numbered pages: the number drawn large (160 points) in the middle,
    // then the caption (18 points at 54 below the top); page 4 is turned.
    const QString numbered = folder.filePath(QStringLiteral("Numbered.pdf"));
    fixtures::writeNumberedPages(numbered, 4);
    engine.OpenDocument(numbered, QString());
    const auto pieces = [&](int page) {
        QStringList found;
        for (const PageTextLine& line : engine.pageText(page))
            found << QStringLiteral("%1/%2").arg(line.baseline).arg(line.size);
        return found;
    };
    QCOMPARE(pieces(1), QStringList({"336/160", "738/18"}));
    QCOMPARE(pieces(2), QStringList({"246/160", "558/18"}));
    QCOMPARE(pieces(4), QStringList());
}

// 100 chapters of 99 sections each over 100 pages: every other page keeps
// half of them, each where it was.
void tst_outline::tenThousandEntries() {
    QList<Entry> entries;
    for (int chapter = 1; chapter <= 100; ++chapter) {
        entries << Entry{0, "Chapter " + QByteArray::number(chapter),
                         "/Dest [@" + QByteArray::number(chapter) + " /Fit]"};
        for (int section = 1; section <= 99; ++section)
            entries << Entry{
                1, "Section " + QByteArray::number(chapter) + '.' + QByteArray::number(section),
                "/Dest [@" + QByteArray::number(chapter) + " /XYZ 0 " +
                    QByteArray::number(800 - 8 * section) + " 0]"};
    }
    QCOMPARE(entries.size(), 10000);
    QStringList pages;
    for (int page = 1; page <= 100; page += 2)
        pages << QString::number(page);
    PdfEngine engine;
    const QString copy =
        copyOf(outlinedFile(100, outlineObjects(entries)), pages.join(u','), &engine);
    QCOMPARE(engine.outline().size(), size_t(100));
    const QStringList kept = outlineOf(copy);
    QCOMPARE(kept.size(), 5000);
    QCOMPARE(kept.at(0), QStringLiteral("Chapter 1>1"));
    QCOMPARE(kept.at(1), QStringLiteral("  Section 1.1>1"));
    QCOMPARE(kept.at(100), QStringLiteral("Chapter 3>2"));
    QCOMPARE(kept.last(), QStringLiteral("  Section 99.99>50"));
    QCOMPARE(outlineFaults(copy), QStringList());
    auto pdf = inspect(copy);
    QCOMPARE(pdf->getRoot().getKey("/Outlines").getKey("/Count").getIntValueAsInt(), 5000);
    if (!tool("qpdf").isEmpty())
        QCOMPARE(qpdfCheck(copy), 0);
}

void tst_outline::pageLabels_data() {
    QTest::addColumn<QByteArray>("nums");    // /PageLabels /Nums, empty for none
    QTest::addColumn<QStringList>("labels"); // of pages 1 to 8
    QTest::newRow("none") << QByteArray() << QStringList(8, QString());
    QTest::newRow("roman, then decimal from 1")
        << QByteArray("0 << /S /r >> 3 << /S /D >>")
        << QStringList{"i", "ii", "iii", "1", "2", "3", "4", "5"};
    QTest::newRow("prefixes, letters, a start number")
        << QByteArray("0 << /P (Cover) >> 1 << /S /A >> 4 << /S /D /P (B-) /St 9 >> "
                      "6 << /S /R /St 3999 >>")
        << QStringList{"Cover", "A", "B", "C", "B-9", "B-10", "MMMCMXCIX", "MMMM"};
    QTest::newRow("lower letters past z, the first page unlabelled")
        << QByteArray("1 << /S /a /St 25 >>")
        << QStringList{"", "y", "z", "aa", "bb", "cc", "dd", "ee"};
    QTest::newRow("labels that cannot be read")
        << QByteArray("(x) 7 /y") << QStringList(8, QString());
}

void tst_outline::pageLabels() {
    QFETCH(QByteArray, nums);
    QFETCH(QStringList, labels);
    writeBytes(m_source, outlinedFile(8, {},
                                      nums.isEmpty() ? QByteArray()
                                                     : "/PageLabels << /Nums [" + nums + "] >>"));
    PdfEngine engine;
    engine.OpenDocument(m_source, QString());
    const PageLabels read = engine.pageLabels();
    if (nums.isEmpty())
        QVERIFY(read.isEmpty());
    QStringList shown;
    for (int page = 1; page <= 8; ++page)
        shown << read.labelOf(page);
    QCOMPARE(shown, labels);
    QCOMPARE(read.labelOf(0), QString());
}

QTEST_GUILESS_MAIN(tst_outline)
#include "tst_outline.moc"
