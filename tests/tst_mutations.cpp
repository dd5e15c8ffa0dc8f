// Damaged and hostile variants of good PDF files, made here with a fixed seed:
// truncations, flipped bytes, a removed or misplaced cross-reference table,
// page trees with cycles or absurd counts, deep nesting, and things that are
// not PDF files at all. For each, the engine gives a page count or one clear
// error naming the file, and never crashes or hangs; for those that open,
// copying and rendering the first page either work or fail clearly, and the
// source file is never changed.

#include "EngineProbe.h"
#include "HandWrittenPdf.h"
#include "PdfFixtures.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <random>
#include <thread>

#ifndef PAGELIFT_CORPUS_DIR
#define PAGELIFT_CORPUS_DIR ""
#endif

namespace {

// Longest time one file may spend in the engine before it counts as a hang.
constexpr int kDeadlineSeconds = 20;

// Valid: a well-formed file with an unusual but allowed structure, whose first
// page must copy.
enum class Kind { File, Valid };

const QByteArray kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

QByteArray pageContent(int n) {
    return "BT /F1 96 Tf 200 400 Td (" + QByteArray::number(n) +
           ") Tj ET 0 0 1 rg 50 50 100 100 re f";
}

// Three plain pages: catalog 1, pages 2, page objects 3..5, contents 6..8, font 9.
QByteArray threePages() {
    QList<QByteArray> b;
    b << "<< /Type /Catalog /Pages 2 0 R >>"
      << "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>";
    for (int n = 1; n <= 3; ++n)
        b << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                 QByteArray::number(5 + n) + " 0 R /Resources << /Font << /F1 9 0 R >> >> >>";
    for (int n = 1; n <= 3; ++n)
        b << pdfStream(pageContent(n));
    b << kFont;
    return buildPdf(b);
}

// One page whose page dictionary carries extra (possibly hostile) entries,
// under a page tree node given whole.
QByteArray onePage(const QByteArray& pagesNode, const QByteArray& pageExtra = QByteArray(),
                   const QByteArray& content = pageContent(1)) {
    return buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", pagesNode,
                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                     "/Resources << /Font << /F1 5 0 R >> >> " +
                         pageExtra + " >>",
                     pdfStream(content), kFont});
}

QByteArray nested(int depth, const char* open, const char* close, const QByteArray& leaf) {
    QByteArray out;
    out.reserve(depth * 8 + leaf.size());
    for (int i = 0; i < depth; ++i)
        out += open;
    out += leaf;
    for (int i = 0; i < depth; ++i)
        out += close;
    return out;
}

} // namespace

class tst_mutations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void hostileInput_data();
    void hostileInput();
    void cleanupTestCase();

private:
    QStringList m_hung;
    // Good files the damage is done to, by name.
    QList<QPair<QString, QByteArray>> m_bases;
};

void tst_mutations::initTestCase() {
    m_bases << qMakePair(QStringLiteral("handmade"), threePages());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    fixtures::writeNumberedPages(dir.filePath(QStringLiteral("numbered.pdf")), 5);
    m_bases << qMakePair(QStringLiteral("numbered"),
                         readBytes(dir.filePath(QStringLiteral("numbered.pdf"))));
    fixtures::writeFormAndLinks(dir.filePath(QStringLiteral("form.pdf")));
    m_bases << qMakePair(QStringLiteral("form"),
                         readBytes(dir.filePath(QStringLiteral("form.pdf"))));

    // Two real files of the corpus when it is there: the smallest with object
    // streams (compressed cross-references), and the smallest without.
    const QString corpus = QStringLiteral(PAGELIFT_CORPUS_DIR) + QStringLiteral("/ok");
    QFileInfoList files = QDir(corpus).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files,
                                                     QDir::Size | QDir::Reversed);
    bool withStreams = false, without = false;
    for (const QFileInfo& info : files) {
        if (info.size() < 4000 || (withStreams && without))
            continue;
        const QByteArray bytes = readBytes(info.filePath());
        const bool streams = bytes.contains("/ObjStm");
        if (streams ? withStreams : without)
            continue;
        (streams ? withStreams : without) = true;
        m_bases << qMakePair(QStringLiteral("corpus-") + info.completeBaseName().left(40), bytes);
    }
    for (const auto& base : std::as_const(m_bases))
        QVERIFY2(!base.second.isEmpty(), qPrintable(base.first));
}

void tst_mutations::hostileInput_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("kind");
    const auto file = [](const QString& name, const QByteArray& content) {
        QTest::newRow(qPrintable(name)) << content << int(Kind::File);
    };

    std::mt19937 random(20261218); // fixed: the same cases on every run
    for (const auto& [name, bytes] : std::as_const(m_bases)) {
        const qsizetype n = bytes.size();
        for (qsizetype cut : {qsizetype(1), qsizetype(9), qsizetype(64), n / 4, n / 2, n * 3 / 4,
                              n - 40, n - 8, n - 1})
            file(QStringLiteral("%1 truncated to %2 bytes").arg(name).arg(cut), bytes.left(cut));

        for (int variant = 0; variant < 24; ++variant) {
            QByteArray damaged = bytes;
            const int flips = 1 << (variant % 5); // 1 to 16 bytes
            for (int i = 0; i < flips; ++i)
                damaged[std::uniform_int_distribution<qsizetype>(0, n - 1)(random)] ^=
                    char(std::uniform_int_distribution<int>(1, 255)(random));
            file(QStringLiteral("%1 with %2 flipped bytes #%3").arg(name).arg(flips).arg(variant),
                 damaged);
        }

        // The cross-reference table removed, or every offset in it off by a few bytes.
        const qsizetype xref = bytes.lastIndexOf("\nxref");
        const qsizetype trailer = bytes.indexOf("trailer", xref);
        if (xref > 0 && trailer > xref) {
            QByteArray removed = bytes;
            removed.remove(xref + 1, trailer - xref - 1);
            file(name + QStringLiteral(" without its xref table"), removed);
        }
        const qsizetype startxref = bytes.lastIndexOf("startxref");
        if (startxref > 0) {
            QByteArray shifted = bytes;
            shifted.insert(n / 3, QByteArray(37, ' '));
            file(name + QStringLiteral(" with every offset shifted"), shifted);
            QByteArray wrongStart = bytes;
            const qsizetype digits = wrongStart.indexOf('\n', startxref) + 1;
            wrongStart.insert(digits, "9");
            file(name + QStringLiteral(" with startxref past the end"), wrongStart);
        }
    }

    // Page trees that point back at themselves.
    file(QStringLiteral("kids hold their own pages node"),
         onePage("<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>"));
    file(QStringLiteral("page is its own parent's only kid and parent of the root"),
         buildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                   "<< /Type /Pages /Kids [3 0 R] /Count 1 /Parent 3 0 R >>",
                   "<< /Type /Pages /Kids [2 0 R] /Count 1 /Parent 2 0 R >>"}));
    file(QStringLiteral("two pages nodes are each other's kids"),
         buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Pages /Kids [2 0 R] /Count 1 /Parent 2 0 R >>"}));
    file(QStringLiteral("page has itself as parent"),
         buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>"}));
    file(QStringLiteral("one page listed twice"),
         onePage("<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>"));

    // Counts that lie.
    file(QStringLiteral("count of two billion"),
         onePage("<< /Type /Pages /Kids [3 0 R] /Count 2000000000 >>"));
    file(QStringLiteral("negative count"), onePage("<< /Type /Pages /Kids [3 0 R] /Count -5 >>"));
    file(QStringLiteral("kids naming missing objects"),
         onePage("<< /Type /Pages /Kids [3 0 R 77 0 R 9999999 0 R] /Count 3 >>"));
    file(QStringLiteral("kids not an array"), onePage("<< /Type /Pages /Kids 3 0 R /Count 1 >>"));
    file(QStringLiteral("no pages at all"),
         buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}));
    file(QStringLiteral("catalog without a page tree"), buildPdf({"<< /Type /Catalog >>"}));

    // Nesting far deeper than any real file: in the page dictionary, and in
    // the content stream that the renderer parses.
    const QByteArray tree = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    file(QStringLiteral("array nested 100000 deep"),
         onePage(tree, "/Deep " + nested(100000, "[", "]", "0")));
    file(QStringLiteral("dictionary nested 100000 deep"),
         onePage(tree, "/Deep " + nested(100000, "<< /A ", " >>", "0")));
    file(QStringLiteral("unclosed array nested 100000 deep"),
         onePage(tree, "/Deep " + QByteArray(100000, '[')));
    file(QStringLiteral("content stream with nesting 100000 deep"),
         onePage(tree, QByteArray(), nested(100000, "[", "]", "0") + " Tj"));
    file(QStringLiteral("content stream with q nested 100000 deep"),
         onePage(tree, QByteArray(), nested(100000, "q ", "Q ", pageContent(1))));
    file(QStringLiteral("form xobject drawing itself"),
         buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", tree,
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                   "/Resources << /XObject << /X 5 0 R >> >> >>",
                   pdfStream("/X Do"),
                   pdfStream("/X Do", "/Type /XObject /Subtype /Form /BBox [0 0 10 10] "
                                      "/Resources << /XObject << /X 5 0 R >> >>")}));
    file(QStringLiteral("stream length far past the end"),
         onePage(tree).replace("/Length " + QByteArray::number(pageContent(1).size()),
                               "/Length 999999999"));

    // Well-formed files with unusual parts that a copy must carry or leave out.
    const auto valid = [](const QString& name, const QByteArray& content) {
        QTest::newRow(qPrintable(name)) << content << int(Kind::Valid);
    };
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                            "/Resources << /Font << /F1 5 0 R >> >> >>";
    valid(QStringLiteral("catalog with a language"),
          buildPdf({"<< /Type /Catalog /Pages 2 0 R /Lang (en-US) >>", tree, page,
                    pdfStream(pageContent(1)), kFont}));
    valid(QStringLiteral("document information that is the page tree"),
          buildPdf(
              {"<< /Type /Catalog /Pages 2 0 R >>", tree, page, pdfStream(pageContent(1)), kFont},
              "/Info 2 0 R"));
    valid(QStringLiteral("document information that is missing"),
          buildPdf(
              {"<< /Type /Catalog /Pages 2 0 R >>", tree, page, pdfStream(pageContent(1)), kFont},
              "/Info 99 0 R"));
    valid(QStringLiteral("document information held directly"),
          buildPdf(
              {"<< /Type /Catalog /Pages 2 0 R >>", tree, page, pdfStream(pageContent(1)), kFont},
              "/Info << /Title (Direct) /Author 6 0 R >>"));
    valid(QStringLiteral("page labels held in their own objects"),
          buildPdf({"<< /Type /Catalog /Pages 2 0 R /PageLabels << /Nums [0 6 0 R] >> >>", tree,
                    page, pdfStream(pageContent(1)), kFont, "<< /S /r /P 7 0 R >>", "(Part )"}));
    valid(QStringLiteral("metadata that is not a stream"),
          buildPdf({"<< /Type /Catalog /Pages 2 0 R /Metadata 6 0 R >>", tree, page,
                    pdfStream(pageContent(1)), kFont, "<< /Type /Metadata >>"}));

    // Not PDF files at all (an empty file, text, a folder and a named pipe
    // are among the failures of tst_engine).
    file(QStringLiteral("header only"), "%PDF-1.7\n");
    file(QStringLiteral("random bytes"), [&] {
        QByteArray bytes(4096, 0);
        for (char& c : bytes)
            c = char(random());
        return bytes;
    }());
}

void tst_mutations::hostileInput() {
    QFETCH(QByteArray, content);
    QFETCH(int, kind);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("x.pdf"));
    const QString outDir = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(outDir));
    writeBytes(path, content);

    std::packaged_task<ProbeOutcome()> task([path, outDir] {
        ProbeOptions options;
        options.renderTimeout = 2000;
        return probeEngine(path, outDir, options);
    });
    std::future<ProbeOutcome> result = task.get_future();
    std::thread worker(std::move(task));
    if (result.wait_for(std::chrono::seconds(kDeadlineSeconds)) != std::future_status::ready) {
        // The stuck thread cannot be stopped: it is left to spin while the
        // other cases go on, and the test ends without destructors.
        worker.detach();
        m_hung << QString::fromUtf8(QTest::currentDataTag());
        QFAIL(
            qPrintable(QStringLiteral("HANG: more than %1 s in the engine").arg(kDeadlineSeconds)));
    }
    worker.join();
    const ProbeOutcome out = result.get();
    qDebug("%s", qPrintable(out.note));
    QVERIFY2(out.faults.isEmpty(), qPrintable(out.faults.join(QStringLiteral("; "))));
    if (Kind(kind) == Kind::Valid)
        QVERIFY2(!out.outputs.isEmpty(), qPrintable(out.note));
    QVERIFY2(readBytes(path) == content, "the source file was changed");
}

void tst_mutations::cleanupTestCase() {
    if (m_hung.isEmpty())
        return;
    qInfo("hangs: %s", qPrintable(m_hung.join(QStringLiteral(", "))));
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

QTEST_MAIN(tst_mutations)
#include "tst_mutations.moc"
