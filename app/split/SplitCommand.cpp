#include "SplitCommand.h"

#include "DesktopNotification.h"
#include "DocumentSession.h"
#include "EndSignals.h"
#include "ExtractionPlan.h"
#include "ExtractionRun.h"
#include "PageRanges.h"
#include "PrivateTempFolder.h"
#include "Terminal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <cstdio>

namespace {

bool wantsPassword(const PdfError& error) {
    return error.kind() == PdfError::Kind::NeedsPassword ||
           error.kind() == PdfError::Kind::WrongPassword;
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// "1 page", "12 pages".
QString pagesText(int count);

// The folder a path names, as the window's folder picker gives it: absolute,
// ending with "/".
QString folderOf(const QString& path) {
    return plan::NormalizeFolder(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

} // namespace

// The terminal as a run sees it: the pages chosen on the command line, the
// answers of --replace and --keep (or of the user), the progress line.
class SplitCommand::Host : public RunServices {
public:
    Host(const commandline::SplitOptions& options, const QString& document, int pageCount,
         const QList<int>& pages)
        : m_options(options), m_name(QFileInfo(document).fileName()), m_pageCount(pageCount),
          m_ticked(pages.cbegin(), pages.cend()),
          m_showProgress(!options.quiet && terminal::showsProgress()) {
        m_events.start();
    }

    // Why nothing was written when no one could be asked; empty otherwise.
    QString refusal;

    int pageRowCount() const override { return m_pageCount; }
    bool isPageTicked(int page) const override { return m_ticked.contains(page); }

    // A signal's notification comes through the event loop: it asks the run
    // to stop after the page in hand.
    bool yield() override {
        if (EndSignals::arrived() || m_events.elapsed() >= 10) {
            QCoreApplication::processEvents();
            m_events.start();
        }
        return true;
    }
    bool whileWaiting() override {
        QCoreApplication::processEvents();
        m_events.start();
        return true;
    }
    bool isEnding() const override { return false; }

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
                    ? SplitCommand::tr("1 file in %1 would be replaced; nothing was written. Use "
                                       "--replace or --keep.")
                          .arg(folder)
                    : SplitCommand::tr("%1 files in %2 would be replaced; nothing was written. Use "
                                       "--replace or --keep.")
                          .arg(taken.size())
                          .arg(folder);
            return Existing::Cancel;
        }
        const QString question =
            taken.size() == 1
                ? SplitCommand::tr("1 file in %1 will be replaced. Replace it? [y/N]").arg(folder)
                : SplitCommand::tr("%1 files in %2 will be replaced. Replace them? [y/N]")
                      .arg(taken.size())
                      .arg(folder);
        clearLine();
        return terminal::askYes(question) ? Existing::Replace : Existing::Cancel;
    }

    bool replaceFile(const QString& file) override {
        using Choice = commandline::SplitOptions::Existing;
        if (m_options.existing != Choice::Ask)
            return m_options.existing == Choice::Replace;
        // Never a file replaced unasked.
        if (!terminal::canAsk())
            return false;
        clearLine();
        return terminal::askYes(
            SplitCommand::tr("%1 in %2 will be replaced. Replace it? [y/N]")
                .arg(QFileInfo(file).fileName(),
                     QDir::toNativeSeparators(QFileInfo(file).absolutePath() + QLatin1Char('/'))));
    }

    void progress(const Progress& progress) override {
        if (progress.page == 0)
            m_clock.start();
        m_planned = progress.pagesPlanned;
        if (!m_showProgress)
            return;
        const bool last = progress.pagesDone >= progress.pagesPlanned;
        if (m_drawn.isValid() && m_drawn.elapsed() < 100 && !last)
            return;
        m_drawn.start();
        QString line = SplitCommand::tr("%1: %2 of %3 pages")
                           .arg(m_name)
                           .arg(progress.pagesDone)
                           .arg(m_planned);
        const qint64 ms = m_clock.elapsed();
        if (progress.pagesDone > 0 && ms > 0)
            line += SplitCommand::tr(", %1 pages/s")
                        .arg(qRound64(progress.pagesDone * 1000.0 / double(ms)));
        terminal::tell(QLatin1Char('\r') + line + QStringLiteral("\033[K"));
        m_lineShown = true;
    }

    // Ends the progress line, so that what follows starts a line of its own.
    void endLine() {
        if (m_lineShown)
            terminal::tell(QStringLiteral("\n"));
        m_lineShown = false;
    }

    int planned() const { return m_planned; }
    qint64 elapsed() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }

private:
    void clearLine() {
        if (m_lineShown)
            terminal::tell(QStringLiteral("\r\033[K"));
        m_lineShown = false;
        m_drawn.invalidate();
    }

    const commandline::SplitOptions& m_options;
    const QString m_name;
    const int m_pageCount;
    const QSet<int> m_ticked;
    const bool m_showProgress;
    QElapsedTimer m_events; // since events were last handled
    QElapsedTimer m_clock;  // since the run began
    QElapsedTimer m_drawn;  // since the line was drawn
    bool m_lineShown = false;
    int m_planned = 0;
};

namespace {

QString pagesText(int count) {
    return count == 1 ? SplitCommand::tr("1 page") : SplitCommand::tr("%1 pages").arg(count);
}

} // namespace

SplitCommand::SplitCommand(const commandline::SplitOptions& options) : m_options(options) {
    const QStringList arguments = QCoreApplication::arguments();
    m_program = arguments.isEmpty() ? QString() : QFileInfo(arguments.constFirst()).fileName();
    if (m_program.isEmpty())
        m_program = QStringLiteral("pagelift");
}

SplitCommand::~SplitCommand() {
    m_password.fill(QLatin1Char('\0'));
}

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

void SplitCommand::fail(const QString& document, const QString& reason) {
    const QString line = tr("%1: %2").arg(document, reason);
    print(stderr, m_program + QStringLiteral(": ") + line + QLatin1Char('\n'));
    m_failures << line;
}

void SplitCommand::report(const QString& line) {
    if (!m_options.quiet && !terminal::showsProgress())
        print(stderr, line + QLatin1Char('\n'));
}

bool SplitCommand::open(const QString& document, DocumentSession& session) {
    try {
        session.open(document, QString());
        return true;
    } catch (const PdfError& e) {
        if (!wantsPassword(e)) {
            fail(document, e.reason());
            return false;
        }
    }
    if (m_havePassword) {
        try {
            session.open(document, m_password);
            return true;
        } catch (const PdfError& e) {
            fail(document, wantsPassword(e) ? tr("the password of --password-file does not open it")
                                            : e.reason());
            return false;
        }
    }
    if (!terminal::canAsk()) {
        fail(document, tr("a password is required to open this document; give it with "
                          "--password-file"));
        return false;
    }
    QString wrong;
    for (;;) {
        QString password;
        const bool given = terminal::askPassword(
            wrong + tr("Password for %1: ").arg(QFileInfo(document).fileName()), &password);
        if (!given) {
            if (!EndSignals::arrived())
                fail(document, tr("a password is required to open this document"));
            return false;
        }
        try {
            session.open(document, password);
            password.fill(QLatin1Char('\0'));
            return true;
        } catch (const PdfError& e) {
            password.fill(QLatin1Char('\0'));
            if (!wantsPassword(e)) {
                fail(document, e.reason());
                return false;
            }
        }
        wrong = tr("The password is not correct.\n");
    }
}

bool SplitCommand::split(const QString& document, PrivateTempFolder& temp) {
    DocumentSession session(PdfEngine::Previews::None);
    if (!open(document, session))
        return false;
    int pageCount = 0;
    try {
        pageCount = session.engine().CountPages();
    } catch (const PdfError& e) {
        fail(document, e.reason());
        return false;
    }
    if (pageCount == 0) {
        fail(document, tr("the document has no pages"));
        return false;
    }
    QList<int> pages;
    if (!m_options.pages.isEmpty()) {
        const plan::PageRanges ranges = plan::ParsePageRanges(m_options.pages, pageCount);
        if (!ranges.ok()) {
            fail(document, ranges.error);
            return false;
        }
        pages = ranges.pages;
    }

    RunChoice choice;
    choice.destFolder =
        m_options.beside ? folderOf(QFileInfo(document).absolutePath()) : m_destination;
    choice.selectedPages = !m_options.pages.isEmpty();
    choice.files = m_options.combined    ? RunChoice::Files::Combined
                   : m_options.every > 0 ? RunChoice::Files::Chunks
                                         : RunChoice::Files::OnePerPage;
    choice.chunkPages = m_options.every;
    choice.workers = m_options.jobs;

    Host host(m_options, document, pageCount, pages);
    ExtractionRun run(session, temp, host, choice);
    m_run = &run;
    const RunOutcome outcome = run.run();
    m_run = nullptr;
    host.endLine();
    // The repaired copy of a damaged document goes with it.
    temp.remove();

    const QString folder = QDir::toNativeSeparators(outcome.documentFolder);
    switch (outcome.end) {
    case RunOutcome::End::Completed:
    case RunOutcome::End::NothingWritten:
        if (outcome.pagesWritten == 0 && outcome.pagesKept == 0) {
            fail(document, tr("no page was written"));
            return false;
        }
        m_done << document;
        m_lastFolder = outcome.documentFolder;
        if (outcome.pagesKept == 0)
            report(tr("%1: %2 written into %3")
                       .arg(document, pagesText(outcome.pagesWritten), folder));
        else
            report(tr("%1: %2 written into %3, %4 kept")
                       .arg(document, pagesText(outcome.pagesWritten), folder,
                            pagesText(outcome.pagesKept)));
        return true;
    case RunOutcome::End::Declined:
        fail(document, host.refusal.isEmpty()
                           ? tr("nothing was written: the files already there were kept")
                           : host.refusal);
        return false;
    case RunOutcome::End::Stopped:
    case RunOutcome::End::Closed:
        fail(document, tr("stopped; %1 of %2 pages written, each file whole")
                           .arg(outcome.pagesWritten)
                           .arg(host.planned()));
        return false;
    case RunOutcome::End::Failed:
        break;
    }
    const PdfError& error = *outcome.error;
    // The document's own name is said already; another file's is kept.
    const bool aboutDocument =
        error.file().isEmpty() || error.file() == document || error.file() == session.sPdfFile;
    const QString reason = aboutDocument ? error.reason() : QString::fromUtf8(error.what());
    if (outcome.failedPages.isEmpty())
        fail(document, reason);
    else if (outcome.failedPages.size() == 1)
        fail(document, tr("page %1: %2").arg(outcome.failedPages.constFirst()).arg(reason));
    else
        fail(document, tr("pages %1: %2").arg(plan::PageListText(outcome.failedPages), reason));
    return false;
}

void SplitCommand::notifyResult(int documents) const {
    QString summary;
    QString body;
    if (m_signal != 0) {
        summary = tr("The split was stopped");
        body = m_failures.join(QLatin1Char('\n'));
    } else if (!m_failures.isEmpty()) {
        summary = tr("%1 of %2 documents could not be split").arg(m_failures.size()).arg(documents);
        body = m_failures.join(QLatin1Char('\n'));
    } else if (m_done.size() == 1) {
        summary = tr("%1 is split into one-page PDF files")
                      .arg(QFileInfo(m_done.constFirst()).fileName());
        body = QDir::toNativeSeparators(m_lastFolder);
    } else {
        summary = tr("%1 documents split into one-page PDF files").arg(m_done.size());
        QStringList names;
        for (const QString& document : m_done)
            names << QFileInfo(document).fileName();
        body = names.join(QLatin1Char('\n'));
    }
    desktop::notify(summary, body);
}

int SplitCommand::run() {
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::ended, &endSignals, [this](int signal) {
        if (m_signal == 0)
            m_signal = signal;
        if (m_run)
            m_run->requestStop();
    });
    if (!m_options.passwordFile.isEmpty()) {
        QString error;
        if (!terminal::readFirstLine(m_options.passwordFile, &m_password, &error)) {
            print(
                stderr,
                tr("%1: %2: cannot be read (%3)\n").arg(m_program, m_options.passwordFile, error));
            return 1;
        }
        m_havePassword = true;
    }
    m_destination = folderOf(m_options.output.isEmpty() ? QStringLiteral(".") : m_options.output);

    PrivateTempFolder temp;
    int documents = 0;
    for (const QString& document : std::as_const(m_options.documents)) {
        QCoreApplication::processEvents();
        if (m_signal != 0 || EndSignals::arrived())
            break;
        ++documents;
        if (!split(document, temp))
            ++m_failed;
    }
    QCoreApplication::processEvents();
    if (m_options.notify)
        notifyResult(documents);
    if (m_signal != 0)
        return EndSignals::exitStatus(m_signal);
    return m_failed > 0 ? 1 : 0;
}
