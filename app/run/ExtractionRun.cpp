#include "ExtractionRun.h"

#include "DocumentOpening.h"
#include "DocumentSession.h"
#include "ExtractionPlan.h"
#include "PrivateTempFolder.h"
#include "modMain.h"
#include "registry.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <exception>

namespace {

// How long the run waits for a page at a time before it looks again whether
// the host is ending or wants it stopped.
constexpr std::chrono::milliseconds kPageWait(10);

// A file is there when anything stands at its name, a dangling link included:
// writing the file would replace it.
bool isTaken(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The names of everything in folder (links, dangling ones included), in one
// reading of it: a folder of 100,000 files is read in a blink, where a look
// at each file would take seconds. Empty when there is no such folder.
QSet<QString> namesIn(const QString& folder) {
    QSet<QString> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir))
        names.insert(QFile::decodeName(entry->d_name));
    ::closedir(dir);
    return names;
}

// Any failure as the engine's error type: a PdfError as it is, anything else
// with its text as the reason.
PdfError asPdfError(const std::exception& e) {
    if (const auto* pdf = dynamic_cast<const PdfError*>(&e))
        return *pdf;
    return PdfError(PdfError::Kind::Other, QString(), QString::fromUtf8(e.what()));
}

} // namespace

ExtractionRun::ExtractionRun(DocumentSession& session, PrivateTempFolder& temp,
                             RunServices& services, const RunChoice& choice)
    : m_session(session), m_temp(temp), m_services(services), m_choice(choice) {}

ExtractionRun::~ExtractionRun() = default;

QList<int> ExtractionRun::chosenPages(const RunChoice& choice, int pageCount) {
    QList<bool> rowChecked;
    const int rows = choice.selectedPages && choice.ticks ? choice.ticks->pageCount() : 0;
    for (int page = 1; page <= rows; ++page)
        rowChecked << choice.ticks->isTicked(page);
    return plan::PagesToExtract(choice.selectedPages ? plan::ExtractMode::SelectedPages
                                                     : plan::ExtractMode::AllPages,
                                pageCount, rowChecked);
}

bool ExtractionRun::isTicked(int page) const {
    return m_choice.ticks && m_choice.ticks->isTicked(page);
}

QList<QList<int>> ExtractionRun::filePages(const QList<int>& pages) const {
    switch (m_choice.files) {
    case RunChoice::Files::OnePerPage: {
        QList<QList<int>> files;
        for (int page : pages)
            files.append(QList<int>{page});
        return files;
    }
    case RunChoice::Files::Combined:
        return pages.isEmpty() ? QList<QList<int>>() : QList<QList<int>>{pages};
    case RunChoice::Files::Chunks: {
        QList<QList<int>> files;
        const int size = std::max(m_choice.chunkPages, 1);
        for (qsizetype from = 0; from < pages.size(); from += size)
            files.append(pages.mid(from, size));
        return files;
    }
    case RunChoice::Files::Planned: {
        QList<QList<int>> files;
        for (const RunChoice::PlannedFile& file : m_choice.planned)
            files.append(file.pages);
        return files;
    }
    }
    return {};
}

void ExtractionRun::Names::of(const QString& path, const RunChoice& choice) {
    if (path == source && !source.isNull())
        return;
    source = path;
    fileName = registry::FileNameFromPath(path);
    documentFolder = choice.documentFolder.isEmpty()
                         ? choice.destFolder + plan::DocumentFolderPart(fileName)
                         : choice.documentFolder;
}

const ExtractionRun::Names& ExtractionRun::names() const {
    m_names.of(m_session.path(), m_choice);
    return m_names;
}

QString ExtractionRun::fileOf(const QList<int>& pages) const {
    const QString& fileName = names().fileName;
    switch (m_choice.files) {
    case RunChoice::Files::OnePerPage:
        return plan::PageFileName(fileName, pages.constFirst());
    case RunChoice::Files::Combined:
        return plan::CombinedFileName(fileName);
    case RunChoice::Files::Chunks:
        return plan::RangeFileName(fileName, pages.constFirst(), pages.constLast());
    case RunChoice::Files::Planned:
        break; // named as planned
    }
    return {};
}

QStringList ExtractionRun::plannedFiles(const QString& documentFolder, int pageCount,
                                        QList<int>* pages) const {
    QStringList files;
    if (m_choice.files == RunChoice::Files::Planned) {
        pages->clear();
        for (const RunChoice::PlannedFile& file : m_choice.planned) {
            files << documentFolder + file.name;
            *pages += file.pages;
        }
        return files;
    }
    *pages = chosenPages(m_choice, pageCount);
    for (const QList<int>& file : filePages(*pages))
        files << documentFolder + fileOf(file);
    return files;
}

bool ExtractionRun::mayReplace(const QString& file) {
    if (m_replaceAgreed.contains(file) || !isTaken(file))
        return true;
    // A box ticked during the run, or a file put there since the question:
    // not the host's answer yet.
    if (!m_services.replaceFile(file))
        return false;
    m_replaceAgreed.insert(file);
    return true;
}

QString ExtractionRun::makeDocumentFolder() {
    const QString folder = names().documentFolder;
    m_outcome.documentFolder = folder;
    modMain::FolderFailure why;
    if (!modMain::MakeFolderPath(folder, &why))
        throw PdfError(why.fault == modMain::FolderFault::NoSpace ? PdfError::Kind::NoSpace
                                                                  : PdfError::Kind::WriteFailed,
                       QString(),
                       tr("The folder %1 cannot be created: %2.")
                           .arg(QDir::toNativeSeparators(folder), modMain::FolderFailureText(why)));
    return folder;
}

QString ExtractionRun::pageTarget(int page) const {
    const Names& of = names();
    return of.documentFolder + plan::PageFileName(of.fileName, page);
}

PageRun& ExtractionRun::pagesAhead() {
    if (!m_ahead) {
        PdfEngine& engine = m_session.engine();
        // A document changed since it was listed, or its rewritten copy, is
        // loaded now: the workers parse what the engine read.
        engine.OpenDocument(m_session.path(), m_session.password());
        m_ahead = engine.startPageRun(m_session.path(), m_session.password(), m_choice.workers);
    }
    return *m_ahead;
}

void ExtractionRun::askPlanned(PageRun& run, int index, bool evenKept) {
    if (m_plannedAsked.at(index))
        return;
    const RunChoice::PlannedFile& file = m_choice.planned.at(index);
    const QString target = names().documentFolder + file.name;
    // Not written ahead only to be dropped.
    if (!evenKept && m_keptAtStart.contains(target))
        return;
    m_plannedAsked[index] = true;
    run.askPages(index + 1, std::vector<int>(file.pages.cbegin(), file.pages.cend()), target,
                 m_choice.plannedOutline);
}

void ExtractionRun::askAhead() {
    PageRun& run = *m_ahead;
    const int limit = run.aheadLimit();
    if (m_choice.files == RunChoice::Files::Planned) {
        if (m_askOrder.isEmpty()) {
            for (int i = 0; i < m_last; ++i)
                m_askOrder << i;
            // When every file is asked at once, the longest go first: the
            // run then does not end with one long file on one worker.
            if (m_last <= limit)
                std::stable_sort(m_askOrder.begin(), m_askOrder.end(), [this](int a, int b) {
                    return m_choice.planned.at(a).pages.size() >
                           m_choice.planned.at(b).pages.size();
                });
        }
        while (m_askedUpTo < m_last && run.pending() < limit)
            askPlanned(run, m_askOrder.at(m_askedUpTo++), false);
        return;
    }
    while (m_askedUpTo < m_last && run.pending() < limit) {
        const int next = ++m_askedUpTo;
        // A guess: the box counts as it stands when the run reaches the row.
        if (m_choice.selectedPages && !isTicked(next))
            continue;
        run.ask(next, pageTarget(next));
    }
}

void ExtractionRun::endPagesAhead() {
    if (!m_ahead)
        return;
    // Each worker ends the page in hand, which it then drops.
    bool finished = false;
    while (!finished && !m_services.isEnding())
        finished = m_ahead->finish(kPageWait);
}

void ExtractionRun::progressed(int page, int pageCount) {
    m_services.progress({page, pageCount, m_outcome.pagesWritten, m_pagesPlanned});
}

std::optional<ExtractionRun::Step> ExtractionRun::nameAtTurn(PageRun& run, int key,
                                                             const QString& target) {
    // Named only while the host is not ending: once its end has begun (it
    // takes the same lock), no file gets a name.
    const auto name = [&](std::chrono::milliseconds wait) -> std::optional<bool> {
        const std::unique_lock<std::mutex> naming = m_services.naming();
        if (m_services.isEnding())
            return std::nullopt;
        return run.name(key, target, wait);
    };
    std::optional<bool> named = name(std::chrono::milliseconds(0));
    askAhead();
    while (named && !*named) {
        // Ends the run after the file named last; this one goes with it.
        if (stopRequested())
            return Step::Stopped;
        named = name(kPageWait);
    }
    if (!named)
        return Step::Closed;
    return std::nullopt;
}

ExtractionRun::Step ExtractionRun::extractPage(int page, int pageCount) {
    if (m_services.isEnding())
        return Step::Closed;
    if (stopRequested())
        return Step::Stopped;
    try {
        const QString target = pageTarget(page);
        if (!mayReplace(target)) {
            if (m_ahead)
                m_ahead->discard(page);
            return m_services.isEnding() ? Step::Closed : Step::Kept;
        }
        if (m_services.isEnding())
            return Step::Closed;
        makeDocumentFolder();
        PageRun& run = pagesAhead();
        // The page is named only now, when the run has reached its row; the
        // workers write the next ones meanwhile.
        m_askedUpTo = std::max(m_askedUpTo, page);
        if (const auto end = nameAtTurn(run, page, target))
            return *end;
    } catch (const std::exception& e) {
        throw FileFailure{{page}, asPdfError(e)};
    }
    ++m_outcome.filesWritten;
    ++m_outcome.pagesWritten;
    progressed(page, pageCount);
    return Step::Written;
}

ExtractionRun::Step ExtractionRun::extractPlanned(int index, int pageCount) {
    if (m_services.isEnding())
        return Step::Closed;
    if (stopRequested())
        return Step::Stopped;
    const RunChoice::PlannedFile& file = m_choice.planned.at(index);
    const int key = index + 1;
    QString target;
    try {
        target = names().documentFolder + file.name;
        if (!mayReplace(target)) {
            if (m_ahead)
                m_ahead->discard(key);
            if (m_services.isEnding())
                return Step::Closed;
            m_services.fileEnded(target, file.pages, true);
            return Step::Kept;
        }
        if (m_services.isEnding())
            return Step::Closed;
        makeDocumentFolder();
        PageRun& run = pagesAhead();
        askPlanned(run, index, true);
        if (const auto end = nameAtTurn(run, key, target))
            return *end;
    } catch (const std::exception& e) {
        throw FileFailure{file.pages, asPdfError(e)};
    }
    ++m_outcome.filesWritten;
    m_outcome.pagesWritten += int(file.pages.size());
    m_services.fileEnded(target, file.pages, false);
    progressed(file.pages.constLast(), pageCount);
    return Step::Written;
}

ExtractionRun::Step ExtractionRun::extractPages(const QList<int>& pages, int pageCount) {
    if (m_services.isEnding())
        return Step::Closed;
    if (stopRequested())
        return Step::Stopped;
    try {
        const QString target = names().documentFolder + fileOf(pages);
        if (!mayReplace(target))
            return m_services.isEnding() ? Step::Closed : Step::Kept;
        if (m_services.isEnding())
            return Step::Closed;
        PdfEngine& engine = m_session.engine();
        engine.OpenDocument(m_session.path(), m_session.password());
        makeDocumentFolder();
        // Written and named in one go, with no naming lock: a host that ends
        // meanwhile must not wait for a whole file of pages.
        engine.CopyPagesToFile(m_session.path(), m_session.password(), target,
                               plan::PageListText(pages));
    } catch (const std::exception& e) {
        throw FileFailure{pages, asPdfError(e)};
    }
    ++m_outcome.filesWritten;
    // The pages count as written only once the file holding them is.
    for (int page : pages) {
        ++m_outcome.pagesWritten;
        progressed(page, pageCount);
    }
    return Step::Written;
}

RunOutcome ExtractionRun::run() {
    Q_ASSERT(!m_ran);
    m_ran = true;
    // Whatever way the run ends, nothing written ahead of it stays.
    const auto dropPagesAhead = qScopeGuard([this] { m_ahead.reset(); });
    try {
        m_outcome = runSteps();
    } catch (const FileFailure& failure) {
        m_outcome.end = RunOutcome::End::Failed;
        m_outcome.failedPages = failure.pages;
        m_outcome.error = failure.error;
    } catch (const std::exception& e) {
        // Anything else came before the first page.
        m_outcome.end = RunOutcome::End::Failed;
        m_outcome.error = asPdfError(e);
    }
    if (m_outcome.end == RunOutcome::End::Closed)
        return m_outcome;
    if (m_services.isEnding()) {
        m_outcome.end = RunOutcome::End::Closed;
        return m_outcome;
    }
    endPagesAhead();
    if (m_services.isEnding()) {
        m_outcome.end = RunOutcome::End::Closed;
        return m_outcome;
    }
    if (m_outcome.end == RunOutcome::End::Completed && m_outcome.pagesWritten == 0)
        m_outcome.end = RunOutcome::End::NothingWritten;
    // Nothing written ahead is left by now. The workers' parses, and the
    // engine's once the run has written its pages, take a while to free (a
    // long document's most): that goes on off this thread, and the host
    // shows how the run ended meanwhile.
    if (m_outcome.end == RunOutcome::End::Completed)
        m_session.releaseEngine(std::move(m_ahead));
    else
        intake::release(std::move(m_ahead), nullptr);
    return m_outcome;
}

ExtractionRun::Step ExtractionRun::counted(Step step, int pages) {
    if (step == Step::Kept)
        m_outcome.pagesKept += pages;
    return step;
}

std::optional<RunOutcome::End> ExtractionRun::endAfter(Step step) {
    switch (step) {
    case Step::Written:
    case Step::Kept:
        return std::nullopt;
    case Step::Stopped:
        return RunOutcome::End::Stopped;
    case Step::Closed:
        return RunOutcome::End::Closed;
    }
    return std::nullopt;
}

std::optional<RunOutcome::End> ExtractionRun::askAboutExisting(int pageCount) {
    // The names are the same for the rewritten copy.
    const QString documentFolder = names().documentFolder;
    QList<int> pages;
    const QStringList planned = plannedFiles(documentFolder, pageCount, &pages);
    m_pagesPlanned = int(pages.size());
    const QSet<QString> there = namesIn(documentFolder);
    QStringList taken;
    for (const QString& file : planned)
        if (there.contains(file.mid(documentFolder.size())))
            taken << file;
    if (taken.isEmpty())
        return std::nullopt;
    switch (m_services.replaceExisting(taken, documentFolder)) {
    case RunServices::Existing::Replace:
        m_replaceAgreed = QSet<QString>(taken.cbegin(), taken.cend());
        break;
    case RunServices::Existing::Keep: {
        // Their pages are not the run's to write.
        const QList<QList<int>> files = filePages(pages);
        const QSet<QString> kept(taken.cbegin(), taken.cend());
        for (qsizetype i = 0; i < files.size(); ++i)
            if (kept.contains(planned.at(i)))
                m_pagesPlanned -= int(files.at(i).size());
        m_keptAtStart = kept;
        break;
    }
    case RunServices::Existing::Cancel:
        return m_services.isEnding() ? RunOutcome::End::Closed : RunOutcome::End::Declined;
    }
    return std::nullopt;
}

std::optional<RunOutcome::End> ExtractionRun::writeFiles(int pageCount) {
    if (m_choice.files == RunChoice::Files::Planned) {
        m_last = int(m_choice.planned.size());
        m_plannedAsked = QList<bool>(m_last, false);
        for (int i = 0; i < m_last; ++i) {
            const int pages = int(m_choice.planned.at(i).pages.size());
            if (const auto end = endAfter(counted(extractPlanned(i, pageCount), pages)))
                return *end;
        }
        return std::nullopt;
    }
    const bool onePerPage = m_choice.files == RunChoice::Files::OnePerPage;
    QList<int> collected; // the pages of the files of several pages
    if (m_choice.selectedPages) {
        const int rows = m_choice.ticks ? m_choice.ticks->pageCount() : 0;
        m_last = rows;
        for (int i = 1; i <= rows; ++i) {
            if (m_services.isEnding())
                return RunOutcome::End::Closed;
            if (stopRequested())
                return RunOutcome::End::Stopped;
            // Looked up afresh: a box ticked during the run on a row ahead counts.
            if (!isTicked(i)) {
                // Unticked since it was written ahead: never named.
                if (m_ahead)
                    m_ahead->discard(i);
                continue;
            }
            if (!onePerPage) {
                collected << i;
                continue;
            }
            if (const auto end = endAfter(counted(extractPage(i, pageCount), 1)))
                return end;
        }
    } else {
        m_last = pageCount;
        for (int page : plan::PagesToExtract(plan::ExtractMode::AllPages, pageCount, {})) {
            if (!onePerPage) {
                collected << page;
                continue;
            }
            if (const auto end = endAfter(counted(extractPage(page, pageCount), 1)))
                return end;
        }
    }
    for (const QList<int>& file : filePages(collected)) {
        if (const auto end = endAfter(counted(extractPages(file, pageCount), int(file.size()))))
            return end;
    }
    return std::nullopt;
}

RunOutcome ExtractionRun::runSteps() {
    using End = RunOutcome::End;
    const auto ended = [this](End end) {
        m_outcome.end = end;
        return m_outcome;
    };
    if (m_services.isEnding())
        return ended(End::Closed);
    // A run before released the engine: the document is read again here.
    m_session.engine();
    if (m_services.isEnding())
        return ended(End::Closed);

    const int pageCount = m_session.engine().CountPages();
    m_outcome.pageCount = pageCount;

    // Asked before anything is written, the rewrite included.
    if (const auto end = askAboutExisting(pageCount))
        return ended(*end);
    if (m_services.isEnding())
        return ended(End::Closed);
    // This run's own count from here on, not the last run's; a run the
    // question ended leaves the last run's as it was.
    progressed(0, pageCount);

    if (m_session.engine().QueryDocumentInfo(PdfEngine::InfoLoadStatus) ==
        PdfEngine::LoadedRepaired) {
        if (m_services.isEnding())
            return ended(End::Closed);
        m_session.rewriteToCopyIn(m_temp);
    }

    if (const auto end = writeFiles(pageCount))
        return ended(*end);
    return ended(End::Completed);
}
