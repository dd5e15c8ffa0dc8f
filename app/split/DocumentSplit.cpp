/*
 * Takes one document from its password to its outcome, and turns the ways it can end into a
 * status, an error kind and a text in m_result. run() goes through the steps in order: open, plan
 * the groups, settle the share of workers, pack to a size where asked, name the files, claim them,
 * take workers, write. A step that fails fills m_result or clears m_told, and answers false. Host
 * and Prompt answer the questions of the run and the session, holding the terminal's lock while
 * they ask. Claims come before workers, so a document waiting for an earlier one holds none.
 */
#include "DocumentSplit.h"

#include "Chapters.h"
#include "DocumentChapters.h"
#include "DocumentSession.h"
#include "EndSignals.h"
#include "ExtractionPlan.h"
#include "PageRanges.h"
#include "PasswordPrompt.h"
#include "PrivateTempFolder.h"
#include "SizePacking.h"
#include "SplitBatch.h"
#include "SplitPlan.h"
#include "Terminal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>

#include <sys/stat.h>

#include <algorithm>

namespace {

// In a batch a document gets a worker for this many pages it writes, up to
// the command's workers: the documents of a batch are split side by side,
// which costs less than the pages of a short one shared among workers.
constexpr int kPagesPerWorker = 64;

// The folder a path names, as the window's folder picker gives it: absolute,
// ending with "/".
QString folderOf(const QString& path) {
    // A relative path is resolved against the current folder first. cleanPath drops a trailing
    // "/", so NormalizeFolder has to come last.
    return plan::NormalizeFolder(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

// lstat looks at the name itself and not at what it points to, so a symbolic link whose target is
// gone still counts as taken.
bool isTaken(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

// The terminal as one document's run sees it: the answers of --replace and
// --keep (or of the user), the counts of the progress line, the files as
// they are written.
class DocumentSplit::Host : public RunServices {
public:
    // Keeps references only: the options, the batch and the result must outlive the run that calls
    // back here.
    Host(const commandline::SplitOptions& options, SplitBatch& batch, DocumentResult& result)
        : m_options(options), m_batch(batch), m_result(result) {}

    // Why nothing was written when no one could be asked; empty otherwise.
    QString refusal;
    // Pages the run last announced. write() copies it into the result, and must do so before
    // uncount() lowers it.
    int planned = 0;

    // Constant here: a wish to stop reaches the run through stopWanted() alone.
    bool isEnding() const override { return false; }
    // A signal, or a batch stopped, stops the run after the page in hand.
    bool stopWanted() const override { return EndSignals::arrived() || m_batch.stopped(); }

    // One answer for all the files in taken. An option given on the command line settles it
    // without the terminal; after that, Cancel means either that the user said no or that no one
    // could be asked, and refusal tells write() which of the two it was.
    Existing replaceExisting(const QStringList& taken, const QString& documentFolder) override {
        using Choice = commandline::SplitOptions::Existing;
        if (m_options.existing == Choice::Replace)
            return Existing::Replace;
        if (m_options.existing == Choice::Keep)
            return Existing::Keep;
        const QString folder = QDir::toNativeSeparators(documentFolder);
        if (!terminal::canAsk()) {
            refusal =
                taken.size() == 1
                    ? tr("1 file in %1 would be replaced; nothing was written. Use --replace or "
                         "--keep.")
                          .arg(folder)
                    : tr("%1 files in %2 would be replaced; nothing was written. Use --replace "
                         "or --keep.")
                          .arg(taken.size())
                          .arg(folder);
            return Existing::Cancel;
        }
        // Held until the answer is in, so that no other document's question or progress line mixes
        // with this one. The progress line is cleared under the same lock.
        const std::lock_guard lock(terminal::lock());
        terminal::clearProgress();
        return terminal::askYes(yesOrNo(plan::ReplaceFilesText(int(taken.size()), documentFolder)))
                   ? Existing::Replace
                   : Existing::Cancel;
    }

    // The same choice for a single file. Where no one can be asked the answer is simply no, and
    // refusal stays empty.
    bool replaceFile(const QString& file) override {
        using Choice = commandline::SplitOptions::Existing;
        if (m_options.existing != Choice::Ask)
            return m_options.existing == Choice::Replace;
        // Never a file replaced unasked.
        if (!terminal::canAsk())
            return false;
        const std::lock_guard lock(terminal::lock());
        terminal::clearProgress();
        return terminal::askYes(yesOrNo(plan::ReplaceFileText(file)));
    }

    // The run reports totals of its own, while the batch adds up many runs, so only the difference
    // from the last report is added. Reports of 3 and then 5 pages done add 3 and 2. Page 0
    // carries the plan: one of 40 pages corrected to 38 adds 40 and then takes off 2.
    void progress(const Progress& progress) override {
        if (progress.page == 0) {
            // The plan may be reported more than once; the document counts as begun only the first
            // time.
            if (!m_begun)
                ++m_batch.documentsBegun;
            m_begun = true;
            m_batch.pagesPlanned += progress.pagesPlanned - planned;
            planned = progress.pagesPlanned;
        }
        m_batch.pagesDone += progress.pagesDone - m_done;
        m_done = progress.pagesDone;
        // The callback is optional. It gets true for a report of the plan and for one that reaches
        // the planned pages, false for those between.
        if (m_batch.progressed)
            m_batch.progressed(progress.page == 0 || progress.pagesDone >= progress.pagesPlanned);
    }

    void fileEnded(const QString& file, const QList<int>& pages, bool kept) override {
        using State = DocumentResult::File::State;
        m_result.files << DocumentResult::File{file, pages, kept ? State::Kept : State::Written};
    }

    // What the progress line counted of this run, taken off again when it
    // did not go to its end.
    void uncount() {
        // With 100 pages planned and 30 done, 70 come off the batch's plan, so the 30 count as
        // both planned and done and the other documents can still bring the line to its end. A
        // second call would take off nothing.
        m_batch.pagesPlanned -= planned - m_done;
        planned = m_done;
    }

private:
    // A question answered on the terminal, No the default.
    static QString yesOrNo(const QString& question) {
        return tr("%1 [y/N]", "a question answered with the letters of yes or no").arg(question);
    }

    const commandline::SplitOptions& m_options;
    SplitBatch& m_batch;
    DocumentResult& m_result;
    // What this run has added to the batch's pagesDone so far.
    int m_done = 0;
    bool m_begun = false;
};

// settings and batch are kept by reference and must outlive this object. The result gets its
// document and dry-run mark here, so that even one that fails at once can be reported under its
// name.
DocumentSplit::DocumentSplit(const Settings& settings, SplitBatch& batch, int index,
                             const QString& document)
    : m_settings(settings), m_batch(batch), m_index(index), m_document(document) {
    m_result.document = document;
    m_result.dryRun = settings.options.dryRun;
}

// Only records the failure: the caller still has to return. A later call replaces the kind and the
// text of an earlier one.
void DocumentSplit::fail(const QString& kind, const QString& reason) {
    m_result.status = DocumentResult::Status::Failed;
    m_result.errorKind = kind;
    m_result.error = reason;
}

// Both paths stand for this document: the one given to the constructor and the one the session
// reports. An error without a file is taken to be about it too.
void DocumentSplit::failWith(const PdfError& error, const DocumentSession& session) {
    // The document's own name is said already; another file's is kept.
    const bool aboutDocument =
        error.file().isEmpty() || error.file() == m_document || error.file() == session.path();
    fail(errorKindOf(error.kind()),
         aboutDocument ? error.reason() : QString::fromUtf8(error.what()));
}

// The password of a protected document: the one of --password-file, else
// asked on the terminal while there is one.
class DocumentSplit::Prompt : public PasswordPrompt {
public:
    explicit Prompt(const DocumentSplit::Settings& settings) : m_settings(settings) {}

    // Why no password was given, and its kind; empty when the user gave
    // none (a signal).
    QString refusal;
    // The error kind that goes with refusal; refuse() sets the two together.
    QString refusalKind;

    // Answers true with password filled in, or false to give up. open() then reads refusal to tell
    // a real refusal from a signal.
    bool askPassword(const QString& document, bool wrongBefore, QString& password) override {
        // A password from the file is offered once. When it proves wrong the document is refused,
        // and the terminal is not asked instead, even where there is one.
        if (m_settings.havePassword) {
            if (wrongBefore) {
                refuse(QStringLiteral("wrong-password"),
                       tr("the password of --password-file does not open it"));
                return false;
            }
            password = m_settings.password;
            return true;
        }
        if (!terminal::canAsk()) {
            refuse(QStringLiteral("needs-password"),
                   tr("a password is required to open this document; give it with "
                      "--password-file"));
            return false;
        }
        // The questions of documents split side by side come one at a time.
        const std::lock_guard lock(terminal::lock());
        terminal::clearProgress();
        const QString wrong = wrongBefore ? tr("The password is not correct.\n") : QString();
        if (!terminal::askPassword(
                wrong + tr("Password for %1: ").arg(QFileInfo(document).fileName()), &password)) {
            // After a signal refusal stays empty, which open() takes as nothing to say; any other
            // end of the question is a failure to report.
            if (!EndSignals::arrived())
                refuse(QStringLiteral("needs-password"),
                       tr("a password is required to open this document"));
            return false;
        }
        return true;
    }

private:
    void refuse(const QString& kind, const QString& reason) {
        refusalKind = kind;
        refusal = reason;
    }

    const DocumentSplit::Settings& m_settings;
};

// A false answer leaves either a failure in m_result or m_told cleared, so run() can just return.
// Errors thrown by the session end here and do not reach the thread.
bool DocumentSplit::open(DocumentSession& session) {
    Prompt prompt(m_settings);
    try {
        if (session.open(m_document, &prompt))
            return true;
        if (prompt.refusal.isEmpty())
            m_told = false; // a signal came while the password was asked for
        else
            fail(prompt.refusalKind, prompt.refusal);
    } catch (const PdfError& e) {
        failWith(e, session);
    }
    return false;
}

// With the beside option the base is the document's own folder, otherwise the common destination.
// Unless flat is set, a part made from the file name is added. Both bases end with "/", so the
// part can be appended as it is.
QString DocumentSplit::folderFor(const Settings& settings, const QString& document) {
    const QString destination = settings.options.beside
                                    ? folderOf(QFileInfo(document).absolutePath())
                                    : settings.destination;
    return settings.options.flat
               ? destination
               : destination + plan::DocumentFolderPart(QFileInfo(document).fileName());
}

QString DocumentSplit::folderFor(const QString& document) const {
    return folderFor(m_settings, document);
}

void DocumentSplit::run() {
    // Whatever way it ends, the documents after it go on.
    bool claimed = false;
    // Workers to give back at the end; 0 as long as none are held.
    int cost = 0;
    // Declared before the session, so it runs after the session is destroyed: the workers go back
    // only once the document is closed. Without passClaim a document that failed early would keep
    // later ones with the same folder waiting. The store to m_ended comes last, with release
    // order, so a thread that sees ended() true also sees the finished result.
    const auto ended = qScopeGuard([&] {
        if (!claimed)
            m_batch.passClaim(m_index);
        if (cost > 0)
            m_batch.giveBack(cost);
        m_ended.store(true, std::memory_order_release);
    });

    DocumentSession session(PdfEngine::Previews::None);
    if (!open(session))
        return;
    Layout layout;
    if (!planGroups(session, layout))
        return;
    // Worked out while the groups are still those of planGroups; packing only divides the same
    // pages among more files.
    const Share share = shareOf(layout);
    if (m_settings.options.maxSize > 0 && !packToSize(session, layout.groups))
        return;
    QList<RunChoice::PlannedFile> files;
    if (!nameFiles(layout, files))
        return;
    const QString folder = folderFor(m_document);
    // Set before the claim, so that a document refused there still has its folder in the result.
    m_result.folder = folder;
    // Claimed holding no workers: the earlier documents it waits for may
    // need them to claim their own.
    claimed = true;
    if (!claimFiles(folder, files))
        return;
    // A dry run ends after the claim, so two documents that would write the same files are
    // reported here as well. It takes no workers for writing.
    if (m_settings.options.dryRun) {
        listPlanned(folder, files);
        return;
    }
    // A document that runs alone takes all the workers, although the run itself uses only
    // share.workers. That keeps the others from writing beside it.
    cost = share.alone ? m_batch.workers() : share.workers;
    if (!m_batch.take(cost)) {
        // Nothing was taken, so the guard must give nothing back.
        cost = 0;
        m_told = false;
        return;
    }
    write(session, folder, m_settings.batch || m_settings.jobs > 0 ? share.workers : 0, files);
}

// Fills layout from the open document. Engine errors become a failure of this document, whichever
// call threw them.
bool DocumentSplit::planGroups(DocumentSession& session, Layout& layout) {
    const commandline::SplitOptions& options = m_settings.options;
    try {
        PdfEngine& engine = session.engine();
        layout.pageCount = engine.CountPages();
        m_result.pageCount = layout.pageCount;
        if (layout.pageCount == 0) {
            fail(QStringLiteral("no-pages"), tr("the document has no pages"));
            return false;
        }
        QList<int> pages;
        if (!choosePages(layout.pageCount, pages))
            return false;
        if (options.chapters > 0) {
            // Chapters take the place of the page groups, and an outline that yields no files is
            // an error, not a single whole file.
            layout.groups = splitplan::groupsOf(
                plan::ChapterFiles(ChaptersOf(engine, engine.outline(), options.chapters - 1),
                                   options.chapters, layout.pageCount));
            if (layout.groups.isEmpty()) {
                fail(QStringLiteral("no-outline"),
                     tr("the document has no outline (bookmarks) to split it by chapters"));
                return false;
            }
        } else if (options.maxSize > 0) {
            // One group, made into files of the size by packToSize.
            layout.groups << splitplan::Group{pages, 0, {}};
        } else {
            layout.groups = splitplan::groupsOf(options, pages);
        }
        // At least 1, so that shareOf() never sees a limit of 0 as a shortage of memory.
        layout.engineWorkers = std::max(1, engine.defaultRunWorkers());
    } catch (const PdfError& e) {
        failWith(e, session);
        return false;
    }
    return true;
}

// Page numbers count from 1. No selection means all the pages in order; a selection that does not
// parse against pageCount fails with the parser's own text.
bool DocumentSplit::choosePages(int pageCount, QList<int>& pages) {
    const QString& chosen = m_settings.options.pages;
    if (chosen.isEmpty()) {
        for (int page = 1; page <= pageCount; ++page)
            pages << page;
        return true;
    }
    const plan::PageRanges ranges = plan::ParsePageRanges(chosen, pageCount);
    if (!ranges.ok()) {
        fail(QStringLiteral("pages"), ranges.error);
        return false;
    }
    pages = ranges.pages;
    return true;
}

// With 8 workers in a batch, 200 pages want (200 + 63) / 64 = 4. If the engine allows 6, the
// document gets 4 and shares the rest; if it allows only 2, it gets 2 and is marked alone, since 2
// is less than 4. Outside a batch it wants all the workers and is never marked alone.
DocumentSplit::Share DocumentSplit::shareOf(const Layout& layout) const {
    // In a batch no more than its pages give work to; one that the memory
    // keeps to fewer than that runs alone.
    qint64 pagesToWrite = 0;
    // Counted by file, so a page that goes into two files counts twice.
    for (const splitplan::Group& group : layout.groups)
        pagesToWrite += group.pages.size();
    const int all = m_batch.workers();
    int wanted = all;
    if (m_settings.batch)
        wanted = int(std::min<qint64>(all, (pagesToWrite + kPagesPerWorker - 1) / kPagesPerWorker));
    // A combined file wants one worker whatever its length, and since the engine's limit is at
    // least 1, it never runs alone.
    if (m_settings.options.combined)
        wanted = 1;
    Share share;
    // The lower bound lifts a document with no pages to write to 1. The upper bound is at least 1,
    // as clamp needs, because SplitBatch keeps no fewer than one worker.
    share.workers = std::clamp(std::min(wanted, layout.engineWorkers), 1, all);
    share.alone = m_settings.batch && layout.engineWorkers < wanted;
    return share;
}

// Expects the single group that planGroups() makes for a maximum size, and replaces it with one
// group for each file.
bool DocumentSplit::packToSize(DocumentSession& session, QList<splitplan::Group>& groups) {
    const auto stopped = [this] {
        return EndSignals::arrived() || m_batch.stopped();
    };
    // The files are found by writing them: a worker's work.
    if (!m_batch.take(1)) {
        m_told = false;
        return false;
    }
    // The worker goes back on leaving, before run() claims the files; holding it while waiting
    // there could block an earlier document that needs it.
    const auto giveBack = qScopeGuard([this] { m_batch.giveBack(1); });
    PrivateTempFolder scratch;
    try {
        const SizePacking packed = packBySize(session, scratch, groups.constFirst().pages,
                                              m_settings.options.maxSize, stopped);
        groups = packed.groups;
        m_result.warnings = packed.warnings;
    } catch (const PdfError& e) {
        failWith(e, session);
        return false;
    }
    // A stopped packing may lack the last pages, so its groups must not be named or written.
    if (stopped()) {
        m_told = false;
        return false;
    }
    return true;
}

// The names depend on the final groups, so this comes after the packing.
bool DocumentSplit::nameFiles(const Layout& layout, QList<RunChoice::PlannedFile>& files) {
    QString nameError;
    files = splitplan::named(m_settings.options, QFileInfo(m_document).fileName(), layout.pageCount,
                             layout.groups, &nameError);
    if (!nameError.isEmpty()) {
        fail(QStringLiteral("name"), nameError);
        return false;
    }
    return true;
}

bool DocumentSplit::claimFiles(const QString& folder, const QList<RunChoice::PlannedFile>& files) {
    QStringList paths;
    // Cleaned, so that one file spelled in two ways gives the same key in the batch's claims.
    for (const RunChoice::PlannedFile& file : files)
        paths << QDir::cleanPath(folder + file.name);
    const QString first = m_batch.claim(m_index, m_document, paths);
    // Looked at before first, because a stopped claim also returns an empty string, which would
    // pass for success.
    if (m_batch.stopped()) {
        m_told = false;
        return false;
    }
    if (!first.isEmpty()) {
        fail(QStringLiteral("same-folder"),
             tr("would write into the same folder as %1 (the same files); nothing was written")
                 .arg(first));
        return false;
    }
    // Asked before the run starts, so that a folder that cannot be made is reported before any
    // page is written.
    const QString refusal = m_batch.folderRefusal(folder);
    if (!refusal.isEmpty()) {
        fail(QStringLiteral("write-failed"), tr("The folder %1 cannot be created: %2.")
                                                 .arg(QDir::toNativeSeparators(folder), refusal));
        return false;
    }
    return true;
}

// Looks at each name on disk but changes nothing there. The state is that of this moment.
void DocumentSplit::listPlanned(const QString& folder, const QList<RunChoice::PlannedFile>& files) {
    using State = DocumentResult::File::State;
    for (const RunChoice::PlannedFile& file : files)
        m_result.files << DocumentResult::File{folder + file.name, file.pages,
                                               isTaken(folder + file.name) ? State::Existing
                                                                           : State::Planned};
}

void DocumentSplit::write(DocumentSession& session, const QString& folder, int workers,
                          const QList<RunChoice::PlannedFile>& files) {
    RunChoice choice;
    choice.destFolder = folder;
    choice.documentFolder = folder;
    choice.files = RunChoice::Files::Planned;
    choice.planned = files;
    // A chapter of one page keeps its entry too.
    choice.plannedOutline = m_settings.options.chapters > 0;
    choice.workers = workers;

    // Declared before the run, which calls it, so that it is still there when the run is
    // destroyed.
    Host host(m_settings.options, m_batch, m_result);
    PrivateTempFolder temp;
    ExtractionRun run(session, temp, host, choice);
    const RunOutcome outcome = run.run();
    // The repaired copy of a damaged document goes with it.
    temp.remove();
    m_result.pagesWritten = outcome.pagesWritten;
    m_result.pagesKept = outcome.pagesKept;
    m_result.pagesPlanned = host.planned;
    // A run that stopped, was declined or failed leaves pages that will never be done; they are
    // taken off the progress line.
    if (outcome.end != RunOutcome::End::Completed && outcome.end != RunOutcome::End::NothingWritten)
        host.uncount();

    switch (outcome.end) {
    case RunOutcome::End::Completed:
    case RunOutcome::End::NothingWritten:
        // Keeping all the files already there is a success. Only a run that neither wrote nor kept
        // a page fails.
        if (outcome.pagesWritten == 0 && outcome.pagesKept == 0)
            fail(QStringLiteral("nothing-written"), tr("no page was written"));
        return;
    case RunOutcome::End::Declined:
        // refusal is set only when no one could be asked; otherwise the user's own no is reported.
        fail(QStringLiteral("existing-files"),
             host.refusal.isEmpty() ? tr("nothing was written: the files already there were kept")
                                    : host.refusal);
        return;
    case RunOutcome::End::Stopped:
    case RunOutcome::End::Closed:
        m_result.status = DocumentResult::Status::Stopped;
        return;
    case RunOutcome::End::Failed:
        break;
    }
    // Only a failed run gets here, the one end for which error is read.
    failWith(*outcome.error, session);
    if (outcome.failedPages.isEmpty())
        return;
    // failWith() has just set the reason; the pages it concerns are put before it, as in "page 7:
    // " and the reason.
    m_result.error =
        outcome.failedPages.size() == 1
            ? tr("page %1: %2").arg(outcome.failedPages.constFirst()).arg(m_result.error)
            : tr("pages %1: %2").arg(plan::PageListText(outcome.failedPages), m_result.error);
}
