// Every file of the corpus of real-world PDF files (MANIFEST.tsv) through the
// engine and the window's intake: each gives its page count or one clear
// error, never a crash or a hang; the first and the last page of each file
// that opens are copied, and each copy is a one-page PDF that renders like its
// source page. Each file with an outline is copied once more, every other
// page into one file, whose outline must be the source's entries that lead to
// those pages (as Poppler reads both files).
//
// The corpus folder comes from PAGELIFT_CORPUS_DIR (compile definition, or the
// environment variable of that name). PAGELIFT_CORPUS_SHARD="k/n" takes every
// n-th file starting at the k-th, so that CTest can run parts in parallel.

#include "EngineProbe.h"
#include "PdfEngine.h"
#include "ScriptedServices.h"
#include "WindowProbe.h"
#include "frmStep1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <poppler-qt6.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#ifndef PAGELIFT_CORPUS_DIR
#define PAGELIFT_CORPUS_DIR ""
#endif

namespace {

// Longest time one file may spend in the engine before it counts as a hang.
constexpr int kDeadlineSeconds = 20;

// Longest time the window's intake may take to list a file, or give it up,
// before it counts as a hang (it reads on a thread of its own).
constexpr int kIntakeDeadlineSeconds = 60;

// Renders for the comparison: small enough to be quick, large enough that a
// missing image or line of text changes the picture.
constexpr int kCompareDpi = 20;

// Mean difference of two renders (grey levels 0..255) up to which they count
// as the same page. Both go through the same renderer and JPEG writer, so a
// faithful copy differs by a fraction of a level (0.2 at most over the
// corpus); a missing image, font or block of text goes well above it.
constexpr double kRenderTolerance = 1.5;

struct ManifestRow {
    QString path;          // relative to the corpus folder
    int pages = -1;        // expected page count, -1 when none is given
    bool qpdfOnly = false; // the count is qpdf's alone (pdfinfo could not count)
    bool needsPassword = false;
    bool classOk = false;   // in ok/: qpdf --check accepts it
    bool pdfinfoOk = false; // pdfinfo reads it
    QString reason;
};

QString corpusDir() {
    const QByteArray env = qgetenv("PAGELIFT_CORPUS_DIR");
    return env.isEmpty() ? QStringLiteral(PAGELIFT_CORPUS_DIR) : QString::fromLocal8Bit(env);
}

QList<ManifestRow> readManifest(const QString& dir) {
    QList<ManifestRow> rows;
    QFile file(dir + QStringLiteral("/MANIFEST.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    const QStringList header = QString::fromUtf8(file.readLine()).trimmed().split(u'\t');
    const auto column = [&](const char* name) {
        return header.indexOf(QLatin1String(name));
    };
    const int cPath = column("path"), cPages = column("pages"),
              cPassword = column("requires_password"), cClass = column("class"),
              cPdfinfo = column("pdfinfo"), cReason = column("reason");
    while (!file.atEnd()) {
        const QStringList f = QString::fromUtf8(file.readLine()).chopped(1).split(u'\t');
        if (f.size() < header.size())
            continue;
        ManifestRow row;
        row.path = f[cPath];
        QString pages = f[cPages].trimmed();
        row.qpdfOnly = pages.endsWith(QLatin1String("(qpdf)"));
        if (row.qpdfOnly)
            pages = pages.chopped(6).trimmed();
        bool ok = false;
        const int n = pages.toInt(&ok);
        row.pages = ok ? n : -1;
        row.needsPassword = f[cPassword] == QLatin1String("yes");
        row.classOk = f[cClass] == QLatin1String("ok");
        row.pdfinfoOk = f[cPdfinfo].startsWith(QLatin1String("ok"));
        row.reason = f[cReason];
        rows << row;
    }
    return rows;
}

// The outline of a document as Poppler reads it: "title>n" for an entry
// leading to page n (0 for none), indented two spaces a level.
void outlineLines(const QVector<Poppler::OutlineItem>& items, int depth, QStringList& lines) {
    for (const Poppler::OutlineItem& item : items) {
        const auto dest = item.destination();
        lines << QString(2 * depth, u' ') + item.name() +
                     QStringLiteral(">%1").arg(dest ? dest->pageNumber() : 0);
        outlineLines(item.children(), depth + 1, lines);
    }
}

// The entries of items that a combined file of every step-th page (1,
// 1 + step, ... of pages) keeps: those that lead to one of its pages, at its
// new place, and those with kept entries below them, leading where the first
// one does.
QStringList keptLines(const QVector<Poppler::OutlineItem>& items, int pages, int step, int depth) {
    QStringList lines;
    for (const Poppler::OutlineItem& item : items) {
        const QStringList below = keptLines(item.children(), pages, step, depth + 1);
        const auto dest = item.destination();
        const int page = dest && item.externalFileName().isEmpty() ? dest->pageNumber() : 0;
        QString newPage;
        if (page >= 1 && page <= pages && (page - 1) % step == 0)
            newPage = QString::number((page - 1) / step + 1);
        else if (!below.isEmpty())
            newPage = below.first().section(u'>', -1);
        else
            continue;
        lines << QString(2 * depth, u' ') + item.name() + u'>' + newPage;
        lines += below;
    }
    return lines;
}

void engineLines(const std::vector<OutlineEntry>& entries, int depth, QStringList& lines) {
    for (const OutlineEntry& entry : entries) {
        lines << QString(2 * depth, u' ') + entry.title + QStringLiteral(">%1").arg(entry.page);
        engineLines(entry.children, depth + 1, lines);
    }
}

struct OutlineCheck {
    QString combined;  // the file of every other page, empty when none was written
    QStringList kept;  // its outline
    QStringList wants; // the source's entries for those pages
    QString error;     // why the file could not be written
    // Where Poppler and qpdf read the source's outline differently: the
    // first entry that differs, or that one reads and the other does not.
    QString readersDiffer;
};

// A document with an outline copied every other page into one file, both
// outlines read by Poppler; nothing for a document without an outline (as
// Poppler reads it) or of one page. Where the engine (qpdf) reads another
// outline than Poppler in the source, the two files are not compared.
OutlineCheck checkOutline(const QString& path, const QString& workDir) {
    OutlineCheck check;
    const std::unique_ptr<Poppler::Document> source = Poppler::Document::load(path);
    if (!source || source->isLocked() || source->numPages() < 2)
        return check;
    const QVector<Poppler::OutlineItem> outline = source->outline();
    if (outline.isEmpty())
        return check;
    try {
        PdfEngine engine;
        engine.OpenDocument(path, QString());
        const int pages = engine.CountPages();
        if (pages != source->numPages() || pages < 2)
            return check;
        QStringList read;
        engineLines(engine.outline(), 0, read);
        const QStringList poppler = keptLines(outline, pages, 1, 0);
        if (read != poppler) {
            int i = 0;
            while (i < read.size() && i < poppler.size() && read[i] == poppler[i])
                ++i;
            check.readersDiffer =
                QStringLiteral("qpdf \"%1\", Poppler \"%2\"").arg(read.value(i), poppler.value(i));
            return check;
        }
        QStringList list;
        for (int page = 1; page <= pages; page += 2)
            list << QString::number(page);
        check.combined = workDir + QStringLiteral("/every-other-page.pdf");
        engine.CopyPagesToFile(path, QString(), check.combined, list.join(u','));
    } catch (const std::exception& e) {
        check.combined.clear();
        check.error = QString::fromUtf8(e.what());
        return check;
    }
    check.wants = keptLines(outline, source->numPages(), 2, 0);
    const std::unique_ptr<Poppler::Document> copy = Poppler::Document::load(check.combined);
    if (copy)
        outlineLines(copy->outline(), 0, check.kept);
    return check;
}

struct FileOutcome {
    ProbeOutcome probe;
    OutlineCheck outline;
};

// Runs in a worker thread, so that the caller can give up on a file that
// hangs: the first and the last page copied, each copy checked and rendered
// against its source page, and every other page of a document with an
// outline copied into one file.
FileOutcome exerciseFile(const QString& path, const QString& workDir) {
    ProbeOptions options;
    options.copyLastPage = true;
    options.compareRenders = true;
    options.renderDpi = kCompareDpi;
    options.renderTolerance = kRenderTolerance;
    FileOutcome outcome;
    outcome.probe = probeEngine(path, workDir, options);
    if (outcome.probe.opened)
        outcome.outline = checkOutline(path, workDir);
    return outcome;
}

} // namespace

class tst_corpus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void corpusFile_data();
    void corpusFile();
    void cleanupTestCase();

private:
    // Pages that qpdf's command-line tool finds by walking the page tree, -1 when unknown.
    int qpdfPageWalk(const QString& path) const;

    QString m_dir;
    QList<ManifestRow> m_rows;
    QString m_qpdf;
    int m_tried = 0, m_opened = 0, m_clearErrors = 0, m_hangs = 0, m_faultFiles = 0;
    int m_copies = 0, m_copyErrors = 0, m_renderSkipped = 0, m_mismatches = 0;
    int m_intakeChecked = 0;
    int m_outlines = 0, m_outlineEntries = 0; // files with an outline copied every other page
    QStringList m_outlineReadersDiffer;       // qpdf and Poppler read their outlines differently
    int m_checkInherited = 0;                 // copies failing qpdf --check like their source does
    QStringList m_popplerOnly;                // pdfinfo reads them, the engine reports an error
    QMap<QString, int> m_errorKinds;
    QMap<QString, int> m_copyErrorKinds; // files that open but whose pages do not copy
    QStringList m_countDiffers;          // engine and qpdf agree, the manifest differs
    QStringList m_renderSkippedFiles;
    QStringList m_hung;
    double m_largestDifference = 0;
    QString m_largestDifferenceFile;
};

void tst_corpus::initTestCase() {
    m_dir = corpusDir();
    if (m_dir.isEmpty() || !QFileInfo::exists(m_dir + QStringLiteral("/MANIFEST.tsv")))
        QSKIP(
            qPrintable(QStringLiteral("no corpus at \"%1\" (set PAGELIFT_CORPUS_DIR)").arg(m_dir)));
    m_rows = readManifest(m_dir);
    QVERIFY2(!m_rows.isEmpty(), "MANIFEST.tsv lists no files");

    int shard = 1, shards = 1;
    const QStringList part = QString::fromLocal8Bit(qgetenv("PAGELIFT_CORPUS_SHARD")).split(u'/');
    if (part.size() == 2) {
        shard = part[0].toInt();
        shards = part[1].toInt();
        QVERIFY2(shards >= 1 && shard >= 1 && shard <= shards, "PAGELIFT_CORPUS_SHARD is k/n");
    }
    QList<ManifestRow> mine;
    for (int i = shard - 1; i < m_rows.size(); i += shards)
        mine << m_rows[i];
    m_rows = mine;
    m_qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
}

int tst_corpus::qpdfPageWalk(const QString& path) const {
    if (m_qpdf.isEmpty())
        return -1;
    QProcess qpdf;
    qpdf.start(m_qpdf, {QStringLiteral("--json=2"), QStringLiteral("--json-key=pages"), path});
    if (!qpdf.waitForFinished(60000))
        return -1;
    const QJsonDocument json = QJsonDocument::fromJson(qpdf.readAllStandardOutput());
    const QJsonValue pages = json.object().value(QLatin1String("pages"));
    return pages.isArray() ? int(pages.toArray().size()) : -1;
}

void tst_corpus::corpusFile_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < m_rows.size(); ++i)
        QTest::newRow(qPrintable(m_rows[i].path)) << i;
}

void tst_corpus::corpusFile() {
    QFETCH(int, index);
    const ManifestRow row = m_rows[index];
    const QString path = m_dir + u'/' + row.path;
    ++m_tried;

    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString workDir = work.path();

    // The work runs in its own thread so that a file that hangs the engine is
    // reported by name instead of stopping the whole test.
    std::packaged_task<FileOutcome()> task(
        [row, path, workDir] { return exerciseFile(path, workDir); });
    std::future<FileOutcome> result = task.get_future();
    std::thread worker(std::move(task));
    if (result.wait_for(std::chrono::seconds(kDeadlineSeconds)) != std::future_status::ready) {
        // The stuck thread cannot be stopped: it is left to spin, the other
        // files go on, and the test ends without running destructors it
        // might still be using (see cleanupTestCase).
        worker.detach();
        ++m_hangs;
        ++m_faultFiles;
        m_hung << row.path;
        QFAIL(
            qPrintable(QStringLiteral("HANG: more than %1 s in the engine").arg(kDeadlineSeconds)));
    }
    worker.join();
    const FileOutcome outcome = result.get();
    ProbeOutcome out = outcome.probe;

    // The combined file keeps every entry that leads to one of its pages.
    const OutlineCheck& outline = outcome.outline;
    if (!outline.combined.isEmpty()) {
        ++m_outlines;
        m_outlineEntries += int(outline.wants.size());
        if (outline.kept != outline.wants) {
            int i = 0;
            while (i < outline.kept.size() && i < outline.wants.size() &&
                   outline.kept[i] == outline.wants[i])
                ++i;
            out.faults << QStringLiteral("outline of every other page: %1 entries, %2 wanted; "
                                         "entry %3 is \"%4\", wanted \"%5\"")
                              .arg(outline.kept.size())
                              .arg(outline.wants.size())
                              .arg(i + 1)
                              .arg(outline.kept.value(i), outline.wants.value(i));
        }
        out.outputs << outline.combined;
    } else if (!outline.error.isEmpty() && row.classOk) {
        out.faults << QStringLiteral("every other page does not copy: %1").arg(outline.error);
    } else if (!outline.readersDiffer.isEmpty()) {
        m_outlineReadersDiffer << QStringLiteral("%1: %2").arg(row.path, outline.readersDiffer);
    }

    if (out.opened) {
        ++m_opened;
        // The manifest's count is pdfinfo's (Poppler's), or qpdf's /Count entry
        // where pdfinfo could not count. The engine walks the page tree as qpdf
        // does, so a count that differs is right when qpdf's own walk agrees.
        if (row.pages >= 0 && out.pages != row.pages) {
            const int walked = qpdfPageWalk(path);
            if (walked == out.pages)
                m_countDiffers << QStringLiteral("%1: %2 pages, manifest %3%4")
                                      .arg(row.path)
                                      .arg(out.pages)
                                      .arg(row.pages)
                                      .arg(row.qpdfOnly ? QStringLiteral(" (qpdf /Count)")
                                                        : QStringLiteral(" (pdfinfo)"));
            else
                out.faults << QStringLiteral("%1 pages, manifest says %2, qpdf finds %3")
                                  .arg(out.pages)
                                  .arg(row.pages)
                                  .arg(walked);
            if (out.pages == 0 && !row.qpdfOnly && row.pages > 0)
                m_popplerOnly << QStringLiteral("%1: opens with no pages, pdfinfo counts %2")
                                     .arg(row.path)
                                     .arg(row.pages);
        }
    } else if (out.faults.isEmpty()) {
        ++m_clearErrors;
        // The reason without the file name, to group the errors.
        QString kind = out.openError;
        kind.remove(QFileInfo(path).fileName())
            .remove(QRegularExpression(QStringLiteral("^[:\\s]+")));
        ++m_errorKinds[kind.left(80)];
        if (row.pdfinfoOk)
            m_popplerOnly << QStringLiteral("%1: %2").arg(row.path, out.openError);
        // Files that qpdf accepts must open; a password-protected file needs its password.
        if (row.classOk)
            out.faults << QStringLiteral("qpdf accepts this file, the engine says \"%1\"")
                              .arg(out.openError);
        // A file without a header opens where qpdf finds pages in it, as
        // qpdf, MuPDF and Poppler open it.
        QFile file(path);
        if (!row.classOk && file.open(QIODevice::ReadOnly) && !file.read(1024).contains("%PDF-")) {
            const int walked = qpdfPageWalk(path);
            if (walked > 0)
                out.faults << QStringLiteral("no header, and qpdf finds %1 pages: the engine "
                                             "says \"%2\"")
                                  .arg(walked)
                                  .arg(out.openError);
        }
    }
    m_copies += out.outputs.size();
    m_copyErrors += out.copyErrors;
    m_renderSkipped += out.renderSkipped;
    if (out.largestDifference > m_largestDifference) {
        m_largestDifference = out.largestDifference;
        m_largestDifferenceFile = row.path;
    }
    if (out.renderSkipped > 0)
        m_renderSkippedFiles << row.path;
    m_mismatches += out.mismatches.size();
    // A copy that does not look like its page has lost something on the way.
    for (const QString& m : out.mismatches)
        out.faults << QStringLiteral("render mismatch: %1").arg(m);
    // qpdf accepts the files of ok/: each of their pages must copy. A damaged
    // file may fail to copy, with a clear error.
    if (out.copyErrors > 0 && row.classOk)
        out.faults << QStringLiteral("page does not copy: %1").arg(out.copyErrorText);
    if (out.copyErrors > 0) {
        QString kind = out.copyErrorText;
        kind.remove(QFileInfo(path).fileName())
            .remove(QRegularExpression(QStringLiteral("^[:\\s]+")));
        ++m_copyErrorKinds[kind.left(80)];
    }

    // qpdf's own check of every copy: errors (exit 2) are a broken file,
    // warnings (exit 3) are tolerated. A copy carries the source's damaged
    // streams unchanged, so errors count only where the source checks clean.
    if (!m_qpdf.isEmpty()) {
        const auto check = [this](const QString& file, QString* errors) {
            QProcess qpdf;
            qpdf.start(m_qpdf, {QStringLiteral("--check"), file});
            const bool finished = qpdf.waitForFinished(60000);
            *errors = QString::fromLocal8Bit(qpdf.readAllStandardError()).left(300);
            return finished && qpdf.exitCode() != 2;
        };
        QString errors, sourceErrors;
        bool sourceChecked = false, sourceClean = false;
        for (const QString& copy : out.outputs) {
            if (check(copy, &errors))
                continue;
            if (!sourceChecked) {
                sourceClean = check(path, &sourceErrors);
                sourceChecked = true;
            }
            if (sourceClean)
                out.faults << QStringLiteral("qpdf --check fails on %1: %2")
                                  .arg(QFileInfo(copy).fileName(), errors);
            else
                ++m_checkInherited;
        }
    }

    // The window's intake of the same file: its rows or one clear message, and
    // a password prompt answered by cancel.
    {
        ScriptedServices services;
        frmStep1 window(services);
        window.openDocument(path);
        ++m_intakeChecked;
        const bool ended = waitForIntake(window, kIntakeDeadlineSeconds * 1000);
        const int rows = listedPages(window);
        if (!ended) {
            out.faults
                << QStringLiteral("intake: still reading after %1 s").arg(kIntakeDeadlineSeconds);
        } else if (out.opened) {
            if (rows != out.pages || !services.messages.isEmpty())
                out.faults << QStringLiteral("intake: %1 rows and %2 messages for %3 pages")
                                  .arg(rows)
                                  .arg(services.messages.size())
                                  .arg(out.pages);
        } else {
            const bool cancelled =
                !services.passwordPrompts.isEmpty() && services.messages.isEmpty();
            if (!cancelled &&
                (services.messages.size() != 1 || !namesFile(services.messages.first().text, path)))
                out.faults << QStringLiteral("intake: %1 messages for a file that does not open")
                                  .arg(services.messages.size());
            if (rows != 0 || window.session().isOpen() || window.session().hasEngine() ||
                window.CmdProcess->isEnabled())
                out.faults << QStringLiteral(
                    "intake: a document that does not open is left loaded");
        }
    }

    if (!out.faults.isEmpty())
        ++m_faultFiles;
    QVERIFY2(out.faults.isEmpty(), qPrintable(out.faults.join(QStringLiteral("; "))));
}

void tst_corpus::cleanupTestCase() {
    if (m_tried == 0)
        return;
    QString kinds;
    for (auto it = m_errorKinds.cbegin(); it != m_errorKinds.cend(); ++it)
        kinds += QStringLiteral("\n    %1 x %2").arg(it.value(), 3).arg(it.key());
    qInfo("corpus summary: tried %d, opened %d, clear errors %d, files with faults %d, "
          "crashes 0, hangs %d\n"
          "  copies %d (copy errors %d), renders compared %d, mismatches %d, "
          "sources Poppler cannot render %d, copies as damaged as their source %d, "
          "intake checked %d, outlines of every other page %d (%d entries)\n"
          "  errors by reason:%s\n"
          "  readable by Poppler only (pdfinfo reads them, the engine does not): %d",
          m_tried, m_opened, m_clearErrors, m_faultFiles, m_hangs, m_copies, m_copyErrors,
          m_copies - m_renderSkipped, m_mismatches, m_renderSkipped, m_checkInherited,
          m_intakeChecked, m_outlines, m_outlineEntries, qPrintable(kinds),
          int(m_popplerOnly.size()));
    for (const QString& line : std::as_const(m_popplerOnly))
        qInfo("    %s", qPrintable(line));
    qInfo("  counts that differ from the manifest, as qpdf's own walk of the page tree: %d",
          int(m_countDiffers.size()));
    for (const QString& line : std::as_const(m_countDiffers))
        qInfo("    %s", qPrintable(line));
    qInfo("  outlines that qpdf and Poppler read differently (not compared): %d",
          int(m_outlineReadersDiffer.size()));
    for (const QString& line : std::as_const(m_outlineReadersDiffer))
        qInfo("    %s", qPrintable(line));
    for (auto it = m_copyErrorKinds.cbegin(); it != m_copyErrorKinds.cend(); ++it)
        qInfo("  files that open but do not copy: %3d x %s", it.value(), qPrintable(it.key()));
    qInfo("  largest difference of matching renders: %.2f grey levels (%s)", m_largestDifference,
          qPrintable(m_largestDifferenceFile));
    for (const QString& line : std::as_const(m_renderSkippedFiles))
        qInfo("  source page Poppler cannot render: %s", qPrintable(line));
    for (const QString& line : std::as_const(m_hung))
        qInfo("  HANG: %s", qPrintable(line));
    if (m_hangs > 0) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(1);
    }
}

QTEST_MAIN(tst_corpus)
#include "tst_corpus.moc"
