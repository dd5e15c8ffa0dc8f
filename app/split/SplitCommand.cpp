/*
 * Carries the "pagelift split" command from its arguments to its exit status. main() parses, and
 * run() takes its steps in a fixed order, as each uses what the earlier ones left in m_settings
 * and m_batch. splitAll() runs the documents on several threads while the calling thread looks for
 * signals and tells results, so tellEnded() needs no lock of its own; the progress line is also
 * drawn from the documents' runs, through SplitBatch::progressed, and is guarded by the terminal's
 * lock. Failures, summaries and progress go to stderr, so that stdout holds just what --list or
 * --json asked for.
 */
#include "SplitCommand.h"

#include "DesktopNotification.h"
#include "EndSignals.h"
#include "ExtractionPlan.h"
#include "SplitBatch.h"
#include "Terminal.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// For text without NUL characters: fputs stops at the first one. The flush makes the text appear
// at once, even when the stream is a pipe or a file.
void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Writes by length, so the NUL bytes that may end --list's paths reach the stream.
void printBytes(std::FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// The folder a path names, as the window's folder picker gives it: absolute,
// ending with "/".
QString folderOf(const QString& path) {
    // The path is made absolute before it is cleaned, so that ".." can be resolved: "../out" given
    // in /home/a becomes /home/out.
    return plan::NormalizeFolder(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

// "about 12 s left", "about 3 min left".
QString timeLeft(double seconds) {
    // Never tells less than 1 s: 0.3 s left reads "about 1 s left". From 60 s on the minutes are
    // rounded, so 89 s reads 1 min and 90 s reads 2 min.
    if (seconds < 60)
        return SplitCommand::tr("about %1 s left").arg(std::max(1, qRound(seconds)));
    return SplitCommand::tr("about %1 min left").arg(qRound(seconds / 60));
}

// The order the documents are split in: the largest first (by their
// files' bytes), so that the batch does not end with one long document on
// its own; documents of one folder (folders.at(i) is documents.at(i)'s)
// keep their order, as their claims wait for the earlier ones.
std::vector<size_t> largestFirst(const QStringList& documents, const QStringList& folders) {
    // Each document is sorted by the size of the largest file in its folder group, not by its own
    // size. All documents of one folder thus have equal keys, which is what lets the sort leave
    // them in their order.
    const size_t count = size_t(documents.size());
    std::vector<size_t> order(count);
    QHash<QString, qint64> largestOfFolder;
    std::vector<qint64> key(count);
    for (size_t i = 0; i < count; ++i) {
        // The size of a file that does not exist is 0, so such a document sorts last unless a
        // larger one shares its folder.
        const qint64 bytes = QFileInfo(documents.at(qsizetype(i))).size();
        // operator[] inserts 0 for a folder seen for the first time. The reference is used up
        // before the next insertion, which could move the entry.
        qint64& largest = largestOfFolder[QDir::cleanPath(folders.at(qsizetype(i)))];
        largest = std::max(largest, bytes);
    }
    for (size_t i = 0; i < count; ++i) {
        order[i] = i;
        key[i] = largestOfFolder.value(QDir::cleanPath(folders.at(qsizetype(i))));
    }
    // The sort must be stable, or documents of one folder could change places and one could wait
    // for a claim of a document not started yet. With files of 1, 5 and 9 MB going into folders A,
    // B and A, the keys are 9, 5 and 9 and the order is 0, 2, 1.
    std::stable_sort(order.begin(), order.end(),
                     [&key](size_t a, size_t b) { return key[a] > key[b]; });
    return order;
}

} // namespace

SplitCommand::SplitCommand(const commandline::SplitOptions& options) : m_options(options) {
    const QStringList arguments = QCoreApplication::arguments();
    m_program = arguments.isEmpty() ? QString() : QFileInfo(arguments.constFirst()).fileName();
    if (m_program.isEmpty())
        m_program = QStringLiteral("pagelift");
}

SplitCommand::~SplitCommand() {
    m_settings.password.fill(QLatin1Char('\0'));
}

// Help and version are answers that were asked for: stdout and status 0. Whatever else is not a
// split is a usage error, told on stderr.
int SplitCommand::main(const QStringList& arguments) {
    const commandline::Request request = commandline::parseSplit(arguments);
    switch (request.action) {
    case commandline::Action::ShowSplitHelp:
        print(stdout, commandline::splitHelpText());
        return 0;
    case commandline::Action::ShowVersion:
        print(stdout, commandline::versionText() + QLatin1Char('\n'));
        return 0;
    case commandline::Action::Split:
        return SplitCommand(request.split).run();
    default:
        print(stderr, request.error + QLatin1Char('\n'));
        return commandline::UsageErrorStatus;
    }
}

QString SplitCommand::progressLine() const {
    const SplitBatch::Counts counts = m_batch->counts();
    QString line;
    if (counts.documents == 1) {
        const QString name = QFileInfo(m_options.documents.constFirst()).fileName();
        line =
            counts.pagesPlanned == 1
                ? tr("%1: %2 of 1 page").arg(name).arg(counts.pagesDone)
                : tr("%1: %2 of %3 pages").arg(name).arg(counts.pagesDone).arg(counts.pagesPlanned);
    } else {
        line = tr("%1 of %2 documents, %3 of %4 pages")
                   .arg(counts.documentsDone)
                   .arg(counts.documents)
                   .arg(counts.pagesDone)
                   .arg(counts.pagesPlanned);
    }
    const double seconds = double(m_clock.elapsed()) / 1000.0;
    // Without a page done there is no rate, and the time left below would be divided by zero.
    if (counts.pagesDone == 0 || seconds <= 0)
        return line;
    const double rate = double(counts.pagesDone) / seconds;
    line += tr(", %1 pages/s").arg(qRound64(rate));
    // The documents not begun yet are taken to be as long as those begun.
    double left = double(counts.pagesPlanned - counts.pagesDone);
    // With 5 documents, 3 of them begun with 300 pages planned and 100 done in 10 s, 200 pages are
    // left of those begun and 2 times 100 are assumed for the others: 400 pages at 10 pages/s,
    // "about 40 s left".
    if (counts.documentsBegun > 0)
        left += double(counts.pagesPlanned) / counts.documentsBegun *
                (counts.documents - counts.documentsBegun);
    // In the first half second the rate rests on too little to foretell anything, so just the rate
    // is shown.
    if (seconds >= 0.5 && left > 0)
        line += QStringLiteral(", ") + timeLeft(left / rate);
    return line;
}

void SplitCommand::drawProgress(bool force) {
    // Not again below the last document's lines.
    if (!m_showProgress || m_told.load() == int(m_documents.size()))
        return;
    // A forced call waits for the terminal, as the beginning or end of a run must show. Any other
    // call gives up when another thread holds the lock: a worker should not stand still for a
    // progress line that is soon drawn again.
    std::unique_lock lock(terminal::lock(), std::defer_lock);
    if (force)
        lock.lock();
    else if (!lock.try_lock())
        return;
    // At most one unforced drawing in 100 ms. m_drawn is read and restarted under the lock, since
    // several threads come here.
    if (!force && m_drawn.isValid() && m_drawn.elapsed() < 100)
        return;
    // A run with nothing to write (every file kept) has nothing to count.
    const SplitBatch::Counts counts = m_batch->counts();
    if (counts.documents == 1 && counts.pagesPlanned == 0)
        return;
    m_drawn.start();
    terminal::drawProgress(progressLine());
}

void SplitCommand::tellEnded(bool last) {
    // Stops at the first document still under way, even when later ones have ended: if the second
    // of three is running, the third is kept back until a later call. With last set, nothing is
    // waited for, so it may be called only after the threads are joined.
    while (m_told < int(m_documents.size())) {
        // Told once it has ended: run() sets it last.
        DocumentSplit& split = *m_documents[size_t(m_told.load())];
        // At the end, one never begun (a signal came first) has nothing to say.
        if (!split.ended() && !last)
            return;
        // Counted before its lines are printed, so that drawProgress() already sees the last
        // document as told and draws nothing more.
        ++m_told;
        if (!split.ended() || !split.told())
            continue;
        const DocumentResult& result = split.result();
        const QStringList lines = result.errorLines(m_program, m_options.quiet);
        // The paths go out for a failed or stopped document too, as far as its result holds files.
        if (m_options.list) {
            const QStringList paths = result.listed();
            QByteArray bytes;
            for (const QString& path : paths)
                bytes += path.toLocal8Bit() + (m_options.nulEnds ? '\0' : '\n');
            printBytes(stdout, bytes);
        }
        if (lines.isEmpty())
            continue;
        const std::lock_guard lock(terminal::lock());
        // After the last document the progress line is ended for good; before that it is just
        // cleared, as it will be drawn again below these lines.
        const bool final = last && m_told == int(m_documents.size());
        if (final || m_documents.size() == 1)
            terminal::endProgress();
        else
            terminal::clearProgress();
        print(stderr, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // Makes the next unforced drawProgress() draw at once instead of waiting out its 100 ms,
        // so the cleared line comes back quickly.
        m_drawn.invalidate();
    }
}

void SplitCommand::notifyResult() const {
    QStringList failures;
    QStringList done;
    QString lastFolder;
    int documents = 0;
    for (const auto& split : m_documents) {
        // Documents that never began or have nothing to tell are left out, so the total in the
        // summary can be smaller than the number on the command line.
        if (!split->ended() || !split->told())
            continue;
        ++documents;
        const DocumentResult& result = split->result();
        if (result.status == DocumentResult::Status::Split) {
            done << result.document;
            lastFolder = result.folder;
        } else {
            // errorLines() puts the reason after any warnings, so the last line is the one wanted.
            // With an empty program name it begins with ": ", the two characters mid(2) takes off.
            failures << result.errorLines(QString(), true).constLast().mid(2);
        }
    }
    QString summary;
    QString body;
    // A signal goes before failures: the documents it stopped are not told as ones that could not
    // be split, though their lines still make up the body.
    if (m_signal != 0) {
        summary = tr("The split was stopped");
        body = failures.join(QLatin1Char('\n'));
    } else if (!failures.isEmpty()) {
        summary = tr("%1 of %2 documents could not be split").arg(failures.size()).arg(documents);
        body = failures.join(QLatin1Char('\n'));
    } else if (done.size() == 1) {
        summary =
            tr("%1 is split into one-page PDF files").arg(QFileInfo(done.constFirst()).fileName());
        body = QDir::toNativeSeparators(lastFolder);
    } else {
        summary = tr("%1 documents split into one-page PDF files").arg(done.size());
        QStringList names;
        for (const QString& document : done)
            names << QFileInfo(document).fileName();
        body = names.join(QLatin1Char('\n'));
    }
    desktop::notify(summary, body);
}

int SplitCommand::run() {
    m_clock.start();
    // While it lives the signals no longer end the program at once: the
    // batch sees them arrive and stops, each run after the page in hand.
    EndSignals endSignals;
    if (!readPassword())
        return 1;
    const QStringList folders = setUp();
    // Where the document folders go must take folders: said once, not for
    // every document.
    if (!destinationTakesFolders())
        return 1;

    // Every document is made before a thread starts, because the threads index m_documents without
    // a lock. The index given is the place on the command line, not the place in the sorted order,
    // as claims and telling go by it.
    for (int i = 0; i < int(m_options.documents.size()); ++i)
        m_documents.push_back(
            std::make_unique<DocumentSplit>(m_settings, *m_batch, i, m_options.documents.at(i)));
    splitAll(largestFirst(m_options.documents, folders));
    // Read after the threads have ended, so a signal that came too late to stop any document still
    // decides the exit status.
    if (m_signal == 0)
        m_signal = EndSignals::firstArrived();
    tellEnded(true);
    {
        const std::lock_guard lock(terminal::lock());
        // Needed even after tellEnded(): when the last document has no lines to print, nothing
        // there has ended the progress line.
        terminal::endProgress();
    }
    return finish();
}

bool SplitCommand::readPassword() {
    if (m_options.passwordFile.isEmpty())
        return true;
    QString error;
    if (!terminal::readFirstLine(m_options.passwordFile, &m_settings.password, &error)) {
        print(stderr,
              tr("%1: %2: cannot be read (%3)\n").arg(m_program, m_options.passwordFile, error));
        return false;
    }
    // Kept apart from the text, so that having read a password does not have to be judged by the
    // string's content.
    m_settings.havePassword = true;
    return true;
}

QStringList SplitCommand::setUp() {
    // Comes first, with the destination, because folderFor() below works out each document's
    // folder from these settings.
    m_settings.options = m_options;
    m_settings.destination =
        folderOf(m_options.output.isEmpty() ? QStringLiteral(".") : m_options.output);
    m_settings.batch = m_options.documents.size() > 1;

    // More threads than the machine runs at once only cost memory.
    const int cores = std::max(1, QThread::idealThreadCount());
    // Asking for too many jobs is no error: the number is lowered and the split goes on. --jobs 16
    // on a machine of 8 threads gives 8.
    if (m_options.jobs > cores && !m_options.quiet)
        print(stderr, tr("%1 split: --jobs %2: this machine runs %3 threads at once; %3 are "
                         "used.\n")
                          .arg(m_program)
                          .arg(m_options.jobs)
                          .arg(cores));
    m_settings.jobs = std::min(m_options.jobs, cores);
    QStringList folders;
    for (const QString& document : std::as_const(m_options.documents))
        folders << DocumentSplit::folderFor(m_settings, document);
    // Without --jobs the setting stays 0 for the documents to see, while the batch gets one worker
    // for each thread the machine runs.
    m_batch = std::make_unique<SplitBatch>(folders, m_settings.jobs > 0 ? m_settings.jobs : cores);
    m_showProgress = !m_options.quiet && terminal::showsProgress() && !m_options.dryRun;
    m_batch->progressed = [this](bool force) {
        drawProgress(force);
    };
    return folders;
}

bool SplitCommand::destinationTakesFolders() {
    // Documents split beside their own files do not use the common destination, so it is not
    // tried.
    if (m_options.beside)
        return true;
    const QString refusal = m_batch->folderRefusal(m_settings.destination);
    if (refusal.isEmpty())
        return true;
    // Names the folder as it was typed, or in full when none was given, as "." would say little.
    print(stderr,
          tr("%1 split: %2: %3\n")
              .arg(m_program,
                   QDir::toNativeSeparators(m_options.output.isEmpty() ? m_settings.destination
                                                                       : m_options.output),
                   refusal));
    return false;
}

// Runs up to two threads more than there are workers, but no more than there are documents: 4
// workers and 10 documents make 6 threads, and a single document makes 1. The threads use this
// function's local variables by reference, so it must not return before they are joined.
void SplitCommand::splitAll(const std::vector<size_t>& order) {
    std::mutex mutex;
    std::condition_variable ended;
    // Threads that take the documents in turn: a document or two read ahead
    // of the workers' turn. (A thread for each document would cost a whole
    // process's worth of memory mapped and unmapped for each.)
    const int threadCount =
        m_settings.batch ? std::min<int>(m_batch->workers() + 2, int(m_documents.size())) : 1;
    std::atomic<size_t> next{0};
    int running = threadCount;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            for (;;) {
                // The atomic increment gives each place in the order to one thread, in rising
                // order, which keeps documents of one folder starting in turn.
                const size_t turn = next++;
                // After a stop the documents not yet taken are never run, so ended() stays false
                // for them.
                if (turn >= m_documents.size() || m_batch->stopped())
                    break;
                m_documents[order[turn]]->run();
                ++m_batch->documentsDone;
                const std::lock_guard done(mutex);
                ended.notify_all();
            }
            // running changes under the mutex the loop below reads it with. It reaches 0 when the
            // last thread has left its loop, not when the last document is taken.
            const std::lock_guard done(mutex);
            --running;
            ended.notify_all();
        });
    }
    for (;;) {
        if (EndSignals::arrived() && !m_batch->stopped())
            m_batch->stop();
        {
            std::unique_lock lock(mutex);
            if (running == 0)
                break;
            // The wait has a limit because a signal does not wake it: EndSignals is asked again at
            // least about every 20 ms, besides whenever a document ends.
            ended.wait_for(lock, std::chrono::milliseconds(20));
        }
        // Outside the lock, so that a slow terminal does not hold up threads that report an end.
        // What ends just before the loop is left is told by run()'s last tellEnded().
        tellEnded(false);
        drawProgress(false);
    }
    for (std::thread& thread : threads)
        thread.join();
}

// Works from the final results, so it must follow the last tellEnded() and the reading of
// m_signal.
int SplitCommand::finish() const {
    bool failed = false;
    QJsonArray documents;
    for (const auto& split : m_documents) {
        if (!split->ended() || !split->told())
            continue;
        failed = failed || split->result().status != DocumentResult::Status::Split;
        documents.append(split->result().json());
    }
    // A signal outranks failures, and one failed document among many is enough for 1. The JSON
    // carries this same number.
    const int status = m_signal != 0 ? EndSignals::exitStatus(m_signal) : failed ? 1 : 0;
    if (m_options.json) {
        QJsonObject all;
        all[QStringLiteral("documents")] = documents;
        all[QStringLiteral("dryRun")] = m_options.dryRun;
        all[QStringLiteral("status")] = status;
        printBytes(stdout, QJsonDocument(all).toJson(QJsonDocument::Indented));
    }
    if (m_options.notify)
        notifyResult();
    return status;
}
