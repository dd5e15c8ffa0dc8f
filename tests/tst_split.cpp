// "pagelift split": the built program run as a terminal, a script or the file
// manager runs it, with no display at all, against documents in a temporary
// folder: the files and names it writes (the same pages, byte for byte, as
// the window writes for the same choice), its exit status and messages, its
// questions and progress line on a pseudo-terminal, Ctrl+C during a long
// split, and the desktop notification over a bus of the test's own.

#include "frmStep1.h"

#include "CommandLine.h"

#include "EngineProbe.h"
#include "PdfEngine.h"
#include "PdfFixtures.h"
#include "PeerTools.h"
#include "ScriptedServices.h"
#include "TestFiles.h"
#include "WindowProbe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>

namespace {

// Exercises a separately built executable from outside: a test writes fixture PDFs into a fresh
// sandbox, starts the process, then compares its exit status, its streams and the files on disk
// with what it expects. Cases that need nothing but pipes go through run(); the terminal, signal
// and notification tests start their own QProcess, because they must act while the program is
// still working. For reference files the window class is driven inside this process, so the test
// itself needs a QApplication although the program gets no display. The path comes from the macro
// PAGELIFT_PROGRAM, which the build has to define as a string literal.
const QString Program = QStringLiteral(PAGELIFT_PROGRAM);

// What the program said and how it ended.
struct Ran {
    // Stays -1 when the program did not start, did not finish in time or crashed. No row expects
    // -1, so such an end fails the status check instead of passing for an ordinary exit.
    int status = -1;
    QString out;
    QString err;
};

// A freedesktop notifications service that records what it is told.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Notify() fills this by position, so the order of the fields has to follow the order of the
    // braces there.
    struct Note {
        QString appName, icon, summary, body;
    };
    // In order of arrival, which lets desktopNotification() tell the runs apart by index.
    QList<Note> notes;

public slots:
    // The parameter types make up the D-Bus signature that callers address, so the unnamed ones
    // have to stay even though their values are dropped. The returned id is the count after the
    // append: 1 for the first note, and so not 0, which is no valid id.
    uint Notify(const QString& appName, uint, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int) {
        notes.append({appName, icon, summary, body});
        return uint(notes.size());
    }
};

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data supplies the rows for its
// namesake, and init() and cleanup() surround each row. A row therefore starts from new fixtures
// and cannot see files left by the row before. The helpers stand outside the slots section, where
// they would be run as tests.
class tst_split : public QObject {
    Q_OBJECT

private:
    // Owns everything a row puts on disk, the reference files of the window included; resetting it
    // deletes the whole tree. The three paths below point into it and mean nothing after
    // cleanup().
    std::unique_ptr<QTemporaryDir> m_sandbox;
    // Absolute paths without a closing slash, which callers add themselves. m_docs is also the
    // program's working directory, so documents can be given by bare name and come back that way
    // in its messages.
    QString m_out, m_docs, m_temp;

    QString docs(const QString& name) const { return m_docs + QLatin1Char('/') + name; }

    // The environment of a terminal with no display: no X, no Wayland, no Qt
    // platform; English; TMPDIR in the sandbox.
    QProcessEnvironment environment() const {
        // Starts from the test's own environment so that search paths and the like survive, and
        // then takes out what would change the result.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL and LC_MESSAGES outrank LANG, and LANGUAGE outranks it for translations. Were one
        // of them left in, the LANG set below would have no effect and the English patterns of the
        // rows would fail on a machine set to another language.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE",
                                 "LC_ALL", "LC_MESSAGES", "DBUS_SESSION_BUS_ADDRESS"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        // Gives the program a temporary folder that nothing else uses, so that a test can demand
        // that it be empty afterwards.
        env.insert(QStringLiteral("TMPDIR"), m_temp);
        // No session bus: a notification that was not asked for cannot go anywhere.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + m_sandbox->filePath(QStringLiteral("no-bus")));
        return env;
    }

    // Runs the program with arguments in folder, input on its standard input
    // (not a terminal).
    Ran run(const QStringList& arguments, const QByteArray& input = {},
            const QString& folder = {}) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.setWorkingDirectory(folder.isEmpty() ? m_docs : folder);
        p.start(Program, arguments);
        // Gives back a default Ran, whose status of -1 fails the caller's comparison.
        if (!p.waitForStarted())
            return {};
        // Closing the channel after the write makes the program see the end of its input once it
        // has read these bytes. With empty input it sees the end at once, so a program that reads
        // its input cannot hang here.
        p.write(input);
        p.closeWriteChannel();
        Ran ran;
        // After two minutes the result goes back with status -1 and no text; the process is killed
        // when p goes out of scope.
        if (!p.waitForFinished(120000))
            return ran;
        // exitCode() means something only after a normal exit, so a crash is turned into -1 here.
        ran.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        ran.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        ran.err = QString::fromLocal8Bit(p.readAllStandardError());
        return ran;
    }

    // The files the window writes for document with every page, or with the
    // pages ticked (combined into one file when combined), in their own
    // folder: the reference the command line is held to.
    QString windowFiles(const QString& document, const QList<int>& ticked, bool combined,
                        const QString& password = {}) {
        // The counter is raised before use, giving window-1, window-2 and so on, so that two calls
        // in one row do not share a folder.
        const QString out = m_sandbox->filePath(QStringLiteral("window-%1").arg(++m_windowRuns));
        QDir().mkpath(out);
        ScriptedServices services;
        // The answers are queued before the action that asks for them: the password ahead of
        // opening the document, the folder ahead of the click that starts the run.
        if (!password.isEmpty())
            services.passwordAnswers << password;
        frmStep1 window(services);
        window.show();
        // A document that does not open leaves the folder empty. The caller's comparison then
        // reports differing file lists, so the failure shows although nothing is asserted here.
        if (!openAndList(window, document))
            return out;
        // An empty list means all pages and picks the matching option; combined is not looked at
        // in that case.
        if (ticked.isEmpty()) {
            window.OptExtractAll->click();
        } else {
            // The ticks come first and the combined box after them, so the box is set with the
            // choice of pages already made.
            for (int page : ticked)
                setTicked(window, page);
            window.ChkAllinOne->setChecked(combined);
        }
        services.folderAnswers << out;
        // The click starts the run, and the wait after it keeps the window alive until the run is
        // over. Returning earlier would destroy the window and hand the caller a folder still
        // being filled.
        window.CmdProcess->click();
        waitForRun(window);
        return out;
    }
    // Counts the calls of windowFiles() over the life of the test object; init() does not set it
    // back, which does no harm as the sandbox is new each time.
    int m_windowRuns = 0;

    // The pages of the fixtures file shows, by the number each page's text
    // begins with ("Page n"), as pdftotext reads them.
    static QList<int> pagesShown(const QString& file) {
        // The dash sends the text to standard output. A tool that fails gives an empty list, which
        // then differs from the pages a row expects.
        QByteArray text;
        QString error;
        if (!runTool(tool("pdftotext"), {file, QStringLiteral("-")}, &text, &error))
            return {};
        QList<int> pages;
        // pdftotext puts a form feed between pages, and without the multiline option the caret
        // matches at the start of the whole text alone. A line "Page 3" further down a page is
        // thus not taken for the start of one. Text of the form "Page 2", more lines, a form feed,
        // "Page 3" gives 2 and 3.
        static const QRegularExpression first(QStringLiteral("(?:^|\f)Page (\\d+)\n"));
        for (auto it = first.globalMatch(QString::fromUtf8(text)); it.hasNext();)
            pages << it.next().captured(1).toInt();
        return pages;
    }

    // "Part(Chapter 1,Chapter 2),Index": the titles as they nest.
    static QString outlineText(const std::vector<OutlineEntry>& entries) {
        // Goes down the tree by calling itself: a leaf adds its title, an entry with children adds
        // its title with their text in brackets. No entries give an empty string, which is why
        // some rows of chapters_data() end right after the bar.
        QStringList parts;
        for (const OutlineEntry& entry : entries)
            parts << (entry.children.empty()
                          ? entry.title
                          : entry.title + u'(' + outlineText(entry.children) + u')');
        return parts.join(u',');
    }

    // Each file under cli is a whole PDF with the same pages, objects and
    // content as the file of the same name under window; empty when so.
    static QString sameAsWindow(const QString& cli, const QString& window,
                                const QString& password) {
        // The lists are compared before the contents, so a file that exists on one side alone is
        // reported by name and the loop can rely on each file having its counterpart.
        const QStringList files = filesUnder(cli);
        if (files != filesUnder(window))
            return QStringLiteral("files %1, the window's %2")
                .arg(files.join(u' '), filesUnder(window).join(u' '));
        for (const QString& file : files) {
            // An empty result counts as a difference. Otherwise two files that both could not be
            // read would compare equal and pass.
            const QByteArray mine = normalizedPdf(cli + QLatin1Char('/') + file, password);
            if (mine.isEmpty() || mine != normalizedPdf(window + QLatin1Char('/') + file, password))
                return file + QStringLiteral(" differs from the window's");
        }
        // The outcome is returned as text and checked by the caller, since a failed QVERIFY in a
        // helper would leave the helper alone and let the test go on.
        return {};
    }

private slots:
    // Runs once before everything else. If the program is missing, all tests are skipped with its
    // path in the message, instead of each failing for a reason that is harder to see.
    void initTestCase() { QVERIFY2(QFileInfo(Program).isExecutable(), qPrintable(Program)); }
    // Runs before each row, and builds all fixtures even if the row uses one of them. The order
    // matters: the folders have to exist before the fixtures are written into them.
    void init() {
        m_sandbox = std::make_unique<QTemporaryDir>();
        QVERIFY(m_sandbox->isValid());
        m_out = m_sandbox->filePath(QStringLiteral("out"));
        m_docs = m_sandbox->filePath(QStringLiteral("docs"));
        m_temp = m_sandbox->filePath(QStringLiteral("tmp"));
        for (const QString& folder : {m_out, m_docs, m_temp})
            QVERIFY(QDir().mkpath(folder));
        // The page counts of these documents are built into the expected names and messages
        // further down: Report has 5, One has 1, Other has 3 and Locked has 2. Changing one here
        // means changing the rows as well.
        fixtures::writeNumberedPages(docs(QStringLiteral("Report.pdf")), 5);
        fixtures::writeNumberedPages(docs(QStringLiteral("One.pdf")), 1);
        fixtures::writeSharedResources(docs(QStringLiteral("Other.pdf")), 3);
        // Opened in the tests with the first of the two passwords, which is also the first line of
        // pw.txt.
        fixtures::writeEncrypted(docs(QStringLiteral("Locked.pdf")), 2, QStringLiteral("user"),
                                 QStringLiteral("owner"));
        fixtures::writeDamaged(docs(QStringLiteral("Broken.pdf")), 3);
        writeBytes(docs(QStringLiteral("Bad.pdf")), "not a PDF at all");
        fixtures::writeMidPageChapters(docs(QStringLiteral("Mid.pdf")));
        // Three documents with the same file name in different folders, so that their output would
        // go to one folder, Report. The counts differ on purpose: 3 and 7 show whose files were
        // written, and 12 needs two digits where 3 needs one.
        for (const auto& [folder, pages] : {std::pair{"a", 3}, {"b", 7}, {"c", 12}}) {
            QVERIFY(QDir().mkpath(docs(QString::fromLatin1(folder))));
            fixtures::writeNumberedPages(docs(QStringLiteral("%1/Report.pdf").arg(folder)), pages);
        }
        // The second line shows that the password is the first line alone: were the whole file
        // taken, Locked.pdf would not open.
        writeBytes(docs(QStringLiteral("pw.txt")), "user\nsecond line\n");
    }
    // Qt Test calls this after a failed row too, so the sandbox goes away in either case.
    void cleanup() { m_sandbox.reset(); }

    // A command line, the files it leaves under the output folder, its exit
    // status and what it says on standard error (standard output stays
    // empty). "@out" stands for the output folder; "existing" files are the
    // user's own before the run (7-page PDFs), which stay unless replaced.
    void commandLines_data() {
        // Rows may use @out in the arguments and @out or @docs in the pattern. The test puts the
        // real paths in, as the sandbox has a different name in each row.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("replaced"); // existing files written anew
        // A regular expression searched for anywhere in the text. A row that has to rule out
        // further output anchors it at both ends, and an empty pattern accepts anything.
        QTest::addColumn<QString>("errPattern");

        const QStringList none;
        const QStringList allFive{"Report/Report1.pdf", "Report/Report2.pdf", "Report/Report3.pdf",
                                  "Report/Report4.pdf", "Report/Report5.pdf"};
        QTest::newRow("every page")
            << QStringList{"split", "-o", "@out", "Report.pdf"} << QByteArray() << none << 0
            << allFive << none << "^Report\\.pdf: 5 pages written into @out/Report/\\n$";
        // Covers two spellings at once: blanks inside the list of ranges, and the long option
        // joined to its value by an equals sign.
        QTest::newRow("a range") << QStringList{"split", "--pages", " 2-3, 5", "--output=@out",
                                                "Report.pdf"}
                                 << QByteArray() << none << 0
                                 << QStringList{"Report/Report2.pdf", "Report/Report3.pdf",
                                                "Report/Report5.pdf"}
                                 << none << "^Report\\.pdf: 3 pages written";
        // Here -q and -p share one dash, and p takes the next argument. The range 4- runs to the
        // last page, so a document of 5 gives pages 4 and 5. The pattern accepts nothing at all on
        // standard error.
        QTest::newRow("an open range, compacted options, quiet")
            << QStringList{"split", "-qp", "4-", "-o", "@out", "Report.pdf"} << QByteArray() << none
            << 0 << QStringList{"Report/Report4.pdf", "Report/Report5.pdf"} << none << "^$";
        QTest::newRow("combined") << QStringList{"split", "-c",   "-p",        "4,2",
                                                 "-o",    "@out", "Report.pdf"}
                                  << QByteArray() << none << 0
                                  << QStringList{"Report/Report_selected.pdf"} << none
                                  << "^Report\\.pdf: 2 pages in one file written into";
        // The file is called selected even when no pages were picked, so the name does not depend
        // on how the choice was made.
        QTest::newRow("combined, every page")
            << QStringList{"split", "--combined", "-o", "@out", "Report.pdf"} << QByteArray()
            << none << 0 << QStringList{"Report/Report_selected.pdf"} << none
            << "5 pages in one file written";
        // Five pages in twos leave one over. Its file still carries both numbers, 5-5, so all
        // names of a run have the same form.
        QTest::newRow("every two pages")
            << QStringList{"split", "-e", "2", "-o", "@out", "Report.pdf"} << QByteArray() << none
            << 0
            << QStringList{"Report/Report1-2.pdf", "Report/Report3-4.pdf", "Report/Report5-5.pdf"}
            << none << "5 pages in 3 files written";
        // The grouping counts chosen pages, not page numbers: 1, 3, 4, 5 become 1 with 3 and 4
        // with 5. A name like Report1-3 thus gives the first and last page in the file and does
        // not promise that page 2 is in it.
        QTest::newRow("every two of a range, named by first and last")
            << QStringList{"split", "-e", "2", "-p", "1,3-5", "-o", "@out", "Report.pdf"}
            << QByteArray() << none << 0
            << QStringList{"Report/Report1-3.pdf", "Report/Report4-5.pdf"} << none << "";
        // Without an output option the files go below the working directory, which here holds the
        // documents too; the test takes those out of the listing before comparing.
        QTest::newRow("the current folder, one worker")
            << QStringList{"split", "-j", "1", "Report.pdf"} << QByteArray() << none << 0 << allFive
            << none << "written into @docs/Report/";
        // Two of the four documents fail in different ways, and the messages still come in the
        // order of the command line. One failure is enough for status 1, although the other
        // documents were written.
        QTest::newRow("a batch with a bad file: the others still run")
            << QStringList{"split",   "-o",          "@out",     "Report.pdf",
                           "Bad.pdf", "Missing.pdf", "Other.pdf"}
            << QByteArray() << none << 1
            << QStringList{"Other/Other1.pdf", "Other/Other2.pdf", "Other/Other3.pdf"} + allFive
            << none
            << "^Report\\.pdf: 5 pages written[^\\n]*\\npagelift: Bad\\.pdf: not a PDF file\\n"
               "pagelift: Missing\\.pdf: no such file\\nOther\\.pdf: 3 pages written[^\\n]*\\n$";
        QTest::newRow("a damaged document, repaired first")
            << QStringList{"split", "-o", "@out", "Broken.pdf"} << QByteArray() << none << 0
            << QStringList{"Broken/Broken1.pdf", "Broken/Broken2.pdf", "Broken/Broken3.pdf"} << none
            << "3 pages written";
        QTest::newRow("password from a file")
            << QStringList{"split", "--password-file", "pw.txt", "-o", "@out", "Locked.pdf"}
            << QByteArray() << none << 0 << QStringList{"Locked/Locked1.pdf", "Locked/Locked2.pdf"}
            << none << "2 pages written";
        // A dash as the file name reads the password from standard input, which run() fills and
        // then closes.
        QTest::newRow("password from standard input")
            << QStringList{"split", "--password-file", "-", "-o", "@out", "Locked.pdf"}
            << QByteArray("user\n") << none << 0
            << QStringList{"Locked/Locked1.pdf", "Locked/Locked2.pdf"} << none << "2 pages written";
        QTest::newRow("a wrong password")
            << QStringList{"split", "--password-file", "-", "-o", "@out", "Locked.pdf"}
            << QByteArray("guess\n") << none << 1 << none << none
            << "^pagelift: Locked\\.pdf: the password of --password-file does not open it\\n$";
        QTest::newRow("a password and no terminal to ask it")
            << QStringList{"split", "-o", "@out", "Locked.pdf"} << QByteArray() << none << 1 << none
            << none << "^pagelift: Locked\\.pdf: a password is required[^\\n]*--password-file\\n$";
        QTest::newRow("--replace")
            << QStringList{"split", "--replace", "-o", "@out", "Report.pdf"} << QByteArray()
            << QStringList{"Report/Report2.pdf", "Report/Report5.pdf"} << 0 << allFive
            << QStringList{"Report/Report2.pdf", "Report/Report5.pdf"} << "5 pages written";
        // Five pages less the two files already there leave three to write. All five names are
        // expected on disk, and the two kept ones have to be unchanged.
        QTest::newRow("--keep")
            << QStringList{"split", "--keep", "-o", "@out", "Report.pdf"} << QByteArray()
            << QStringList{"Report/Report2.pdf", "Report/Report5.pdf"} << 0 << allFive << none
            << "^Report\\.pdf: 3 pages written into @out/Report/, 2 pages kept\\n$";
        // All or nothing: pages 1, 3 and 4 have no file in their way, yet they are not written
        // either while the question about the other two cannot be put.
        QTest::newRow("no terminal to ask: nothing written")
            << QStringList{"split", "-o", "@out", "Report.pdf"} << QByteArray()
            << QStringList{"Report/Report2.pdf", "Report/Report5.pdf"} << 1
            << QStringList{"Report/Report2.pdf", "Report/Report5.pdf"} << none
            << "^pagelift: Report\\.pdf: 2 files in @out/Report/ would be replaced; nothing "
               "was written\\. Use --replace or --keep\\.\\n$";
        // A range is held against each document by itself: 3-4 fits the five pages of Report.pdf
        // but not the three of Other.pdf. It is well formed, so this is a failure of one document
        // with status 1, not a usage error with status 2.
        QTest::newRow("a range beyond the document")
            << QStringList{"split", "-p", "3-4", "-o", "@out", "Report.pdf", "Other.pdf"}
            << QByteArray() << none << 1 << QStringList{"Report/Report3.pdf", "Report/Report4.pdf"}
            << none << "pagelift: Other\\.pdf: \"3-4\": the document has only 3 pages\\.\\n$";
        QTest::newRow("even pages, and a one-page document that has none")
            << QStringList{"split", "-p", "even", "-o", "@out", "Report.pdf", "One.pdf"}
            << QByteArray() << none << 1 << QStringList{"Report/Report2.pdf", "Report/Report4.pdf"}
            << none
            << "^Report\\.pdf: 2 pages written[^\\n]*\\npagelift: One\\.pdf: \"even\": the "
               "document has only 1 page\\.\\n$";
        // The number has twenty digits and is too large for a 64-bit integer. It must still count
        // as a page beyond the end, with the text quoted as it was typed, and neither wrap round
        // to a small number nor turn into a usage error.
        QTest::newRow("a page number too long for any document")
            << QStringList{"split", "-p", "1-99999999999999999999", "-o", "@out", "Report.pdf"}
            << QByteArray() << none << 1 << none << none
            << "^pagelift: Report\\.pdf: \"1-99999999999999999999\": the document has only 5 "
               "pages\\.\\n$";
        QTest::newRow("flat: straight into the output folder")
            << QStringList{"split", "--flat", "-p", "1-2", "-o", "@out", "Report.pdf", "Other.pdf"}
            << QByteArray() << none << 0
            << QStringList{"Other1.pdf", "Other2.pdf", "Report1.pdf", "Report2.pdf"} << none
            << "^Report\\.pdf: 2 pages written into @out/\\nOther\\.pdf: 2 pages written into "
               "@out/\\n$";
        // The number after the colon is a width with leading zeros, so page 1 gives 001 and page 5
        // gives 005.
        QTest::newRow("a name template, the page padded to a width")
            << QStringList{"split", "--name",    "{name}-{page:03}.pdf", "-p", "1,5", "-o",
                           "@out",  "Report.pdf"}
            << QByteArray() << none << 0
            << QStringList{"Report/Report-001.pdf", "Report/Report-005.pdf"} << none
            << "2 pages written";
        // Three pages in twos make files 1 and 2, the second holding page 3 alone, hence 3-3. The
        // template has no extension and the expected names have none either: nothing is added to
        // what it says.
        QTest::newRow("a template of files of pages, flat")
            << QStringList{"split",  "-e",     "2",
                           "--flat", "--name", "{n} {first}-{last} of {name}",
                           "-o",     "@out",   "a/Report.pdf"}
            << QByteArray() << none << 0 << QStringList{"1 1-2 of Report", "2 3-3 of Report"}
            << none << "";
        // With --keep alone to go by, the second document would find files 1 to 3 in place and add
        // its own 4 to 7, mixing two documents in one folder. It is therefore refused as a whole,
        // and the document after it still runs.
        QTest::newRow("two documents of one folder, --keep: the second fails alone")
            << QStringList{"split",        "--keep",       "-o",       "@out",
                           "a/Report.pdf", "b/Report.pdf", "Other.pdf"}
            << QByteArray() << none << 1
            << QStringList{"Other/Other1.pdf",   "Other/Other2.pdf",   "Other/Other3.pdf",
                           "Report/Report1.pdf", "Report/Report2.pdf", "Report/Report3.pdf"}
            << none
            << "^a/Report\\.pdf: 3 pages written into @out/Report/\\npagelift: b/Report\\.pdf: "
               "would write into the same folder as a/Report\\.pdf \\(the same files\\); nothing "
               "was written\\nOther\\.pdf: 3 pages written[^\\n]*\\n$";
        // The longer document comes first and writes seven files. The second would replace the
        // first three of them, and --replace does not allow that for files written by the same
        // command.
        QTest::newRow("two documents of one folder, --replace: nothing replaced")
            << QStringList{"split", "--replace", "-o", "@out", "b/Report.pdf", "a/Report.pdf"}
            << QByteArray() << none << 1
            << QStringList{"Report/Report1.pdf", "Report/Report2.pdf", "Report/Report3.pdf",
                           "Report/Report4.pdf", "Report/Report5.pdf", "Report/Report6.pdf",
                           "Report/Report7.pdf"}
            << none << "pagelift: a/Report\\.pdf: would write into the same folder as b/Report";
        // The page number is padded to the digits of the document's own page count: 3 pages give
        // Report-1, 12 pages give Report-01. No name is shared, so the common folder is no
        // obstacle here.
        QTest::newRow("one folder, names a template keeps apart")
            << QStringList{"split", "--name", "{name}-{page}.pdf", "-p",          "1-2",
                           "-o",    "@out",   "a/Report.pdf",      "c/Report.pdf"}
            << QByteArray() << none << 0
            << QStringList{"Report/Report-01.pdf", "Report/Report-02.pdf", "Report/Report-1.pdf",
                           "Report/Report-2.pdf"}
            << none << "";
        // Nothing to do is a success, with status 0. The message names the folder, so that the
        // user still learns where the files are.
        QTest::newRow("--keep with every file there: the folder is said")
            << QStringList{"split", "--keep", "-o", "@out", "a/Report.pdf"} << QByteArray()
            << QStringList{"Report/Report1.pdf", "Report/Report2.pdf", "Report/Report3.pdf"} << 0
            << QStringList{"Report/Report1.pdf", "Report/Report2.pdf", "Report/Report3.pdf"} << none
            << "^a/Report\\.pdf: nothing to write: the files of its 3 pages are in @out/Report/ "
               "already\\n$";
        // The number of threads depends on the machine, so the pattern captures it where it is
        // first named and requires the same number again in the second half of the sentence.
        QTest::newRow("more workers than the machine runs")
            << QStringList{"split", "-j", "100000", "-o", "@out", "a/Report.pdf"} << QByteArray()
            << none << 0
            << QStringList{"Report/Report1.pdf", "Report/Report2.pdf", "Report/Report3.pdf"} << none
            << "^pagelift split: --jobs 100000: this machine runs (\\d+) threads at once; \\1 are "
               "used\\.\\na/Report\\.pdf: 3 pages written";
        // The kernel allows no new folders there, not even to root, so the row behaves the same
        // whoever runs the tests. The system's reason in brackets is matched loosely.
        QTest::newRow("an output folder that takes no folders")
            << QStringList{"split", "-o", "/proc/sys", "Report.pdf"} << QByteArray() << none << 1
            << none << none
            << "^pagelift split: /proc/sys: no folder can be made in /proc/sys \\([^)]+\\)\\n$";
        // The name lacks a page number, which matters only from two files on: Report.pdf is
        // refused over pages 1 and 2, while One.pdf with its single page is written under the same
        // template.
        QTest::newRow("a template that gives two pages one name")
            << QStringList{"split", "--name", "{name}.pdf", "-o", "@out", "Report.pdf", "One.pdf"}
            << QByteArray() << none << 1 << QStringList{"One/One.pdf"} << none
            << "^pagelift: Report\\.pdf: --name gives the files of page 1 and of page 2 one name, "
               "Report\\.pdf; nothing was written\\.\\nOne\\.pdf: 1 page written";
        // The first file holds page 1, which lies before the first chapter, so {chapter} is empty
        // for it. That is found before anything is written: no file of the later chapters is left
        // either.
        QTest::newRow("a template that gives a file no name")
            << QStringList{"split", "--chapters", "--name", "{chapter}", "-o", "@out", "Mid.pdf"}
            << QByteArray() << none << 1 << none << none
            << "^pagelift: Mid\\.pdf: --name: the file of page 1: the name is empty\\.\\n$";
        QTest::newRow("a template with a folder: usage")
            << QStringList{"split", "--name", "x/{page}.pdf", "Report.pdf"} << QByteArray() << none
            << 2 << none << none
            << "^pagelift split: --name: a name cannot hold \"/\": the files go into one folder\\. "
               "Try";
        // The document has 8 pages but the files hold 9. Page 8 ends Part Two and begins Appendix,
        // so it goes into both: 1 + 3 + 4 + 1.
        QTest::newRow("chapters, the top level")
            << QStringList{"split", "--chapters", "-o", "@out", "Mid.pdf"} << QByteArray() << none
            << 0
            << QStringList{"Mid/Mid 00.pdf", "Mid/Mid 01 Part One.pdf", "Mid/Mid 02 Part Two.pdf",
                           "Mid/Mid 03 Appendix.pdf"}
            << none << "^Mid\\.pdf: 9 pages in 4 files written into @out/Mid/\\n$";
        // At level 2 pages 2, 6 and 8 are each shared by two files, which makes 1 + 1 + 2 + 1 + 2
        // + 3 + 1 = 11 pages. The document without an outline fails alone.
        QTest::newRow("chapters of a document without an outline")
            << QStringList{"split", "--chapters=2", "-o", "@out", "Report.pdf", "Mid.pdf"}
            << QByteArray() << none << 1
            << QStringList{"Mid/Mid 00.pdf",           "Mid/Mid 01 Part One.pdf",
                           "Mid/Mid 02 Chapter 1.pdf", "Mid/Mid 03 Chapter 2.pdf",
                           "Mid/Mid 04 Part Two.pdf",  "Mid/Mid 05 Chapter 3.pdf",
                           "Mid/Mid 06 Appendix.pdf"}
            << none
            << "^pagelift: Report\\.pdf: the document has no outline \\(bookmarks\\) to split it "
               "by "
               "chapters\\nMid\\.pdf: 11 pages in 7 files written";
        // The first part of the list is valid, and the message quotes just the part that is not. A
        // usage error ends with status 2 before any document is split.
        QTest::newRow("a bad range: usage")
            << QStringList{"split", "-p", "1-3, 5-2", "-o", "@out", "Report.pdf"} << QByteArray()
            << none << 2 << none << none
            << "^pagelift split: --pages: \"5-2\": the range ends before it starts\\. "
               "Try 'pagelift split --help'\\.\\n$";
        QTest::newRow("not a range: usage")
            << QStringList{"split", "-p", "first", "-o", "@out", "Report.pdf"} << QByteArray()
            << none << 2 << none << none << "^pagelift split: --pages: \"first\" is not a page";
        QTest::newRow("an unknown option: usage")
            << QStringList{"split", "--frobnicate", "Report.pdf"} << QByteArray() << none << 2
            << none << none
            << "^pagelift split: Unknown option 'frobnicate'\\. Try 'pagelift split --help'\\.\\n$";
        QTest::newRow("no PDF: usage")
            << QStringList{"split", "-o", "@out"} << QByteArray() << none << 2 << none << none
            << "^pagelift split: No PDF document given\\.";
        QTest::newRow("two ways at once: usage")
            << QStringList{"split", "-c", "-e", "3", "Report.pdf"} << QByteArray() << none << 2
            << none << none << "--combined and --every cannot go together";
        QTest::newRow("--replace and --keep: usage")
            << QStringList{"split", "--replace", "--keep", "Report.pdf"} << QByteArray() << none
            << 2 << none << none << "--replace and --keep cannot go together";
        // Zero is refused, unlike the far too large number above, which is lowered with a remark
        // and then used.
        QTest::newRow("no workers: usage")
            << QStringList{"split", "-j", "0", "Report.pdf"} << QByteArray() << none << 2 << none
            << none << "--jobs takes a number";
    }
    void commandLines() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QStringList, existing);
        QFETCH(int, status);
        QFETCH(QStringList, files);
        QFETCH(QStringList, replaced);
        QFETCH(QString, errPattern);
        // Replaces inside the strings as well, which the form --output=@out needs.
        arguments.replaceInStrings(QStringLiteral("@out"), m_out);
        // The paths go into a regular expression, so they are escaped; a dot in the sandbox's name
        // would otherwise match any character.
        errPattern.replace(QStringLiteral("@out"), QRegularExpression::escape(m_out))
            .replace(QStringLiteral("@docs"), QRegularExpression::escape(m_docs));
        QMap<QString, QByteArray> before;
        // The user's files are made from 7 pages and hashed before the run. The hash afterwards
        // tells whether a file was written anew or left alone.
        for (const QString& file : existing) {
            QVERIFY(QDir().mkpath(QFileInfo(m_out + QLatin1Char('/') + file).absolutePath()));
            fixtures::writeNumberedPages(m_out + QLatin1Char('/') + file, 7);
            before.insert(file, sha256Of(m_out + QLatin1Char('/') + file));
        }
        // Also true for usage rows that give no output folder. They are then checked in the
        // documents' folder, where a file written by mistake would turn up.
        const bool inDocs = !arguments.contains(QStringLiteral("-o")) &&
                            !arguments.filter(QStringLiteral("--output")).size();
        const QString out = inDocs ? m_docs : m_out;

        // Taken before the run, since afterwards the documents could no longer be told from the
        // files written next to them.
        const QStringList documents = filesUnder(m_docs);
        const Ran ran = run(arguments, input);

        QVERIFY2(ran.status == status, qPrintable(ran.err));
        QCOMPARE(ran.out, QString());
        QVERIFY2(QRegularExpression(errPattern).match(ran.err).hasMatch(), qPrintable(ran.err));
        QStringList written = filesUnder(out);
        // What was there beforehand is removed, so that the rows need to list new files only.
        if (inDocs)
            for (const QString& document : documents)
                written.removeOne(document);
        QCOMPARE(written, files);
        for (const QString& file : files) {
            const QString path = out + QLatin1Char('/') + file;
            if (before.contains(file)) {
                // Works in both directions: a file named as replaced has to differ from before,
                // and one that is not named has to be the same to the byte. The page checks below
                // are left out for the user's files.
                QCOMPARE(sha256Of(path) != before.value(file), replaced.contains(file));
                continue;
            }
            // Files split from the protected document are protected as well, so they need its
            // password to be opened. The qpdf check, which is given no password, is kept to the
            // others.
            const QString password =
                file.startsWith(QLatin1String("Locked")) ? QStringLiteral("user") : QString();
            QVERIFY2(pagesOf(path, password) > 0, qPrintable(file));
            if (password.isEmpty())
                QCOMPARE(qpdfCheck(path), 0);
        }
        // Nothing of its own stays in the temporary folder (a repaired copy).
        QCOMPARE(entriesUnder(m_temp), QStringList());
    }

    // --list, -0 and --json against the files on disk, and a dry run that
    // plans the same files and writes nothing: each way of telling them.
    void machineReadable_data() {
        QTest::addColumn<QStringList>("telling"); // the option(s) that tell the files
        QTest::addColumn<bool>("dryRun");
        QTest::newRow("--list") << QStringList{"--list"} << false;
        QTest::newRow("-0") << QStringList{"-0"} << false;
        QTest::newRow("--json") << QStringList{"--json"} << false;
        QTest::newRow("--list, dry run") << QStringList{"--list", "--dry-run"} << true;
        QTest::newRow("--json, dry run") << QStringList{"-n", "--json"} << true;
    }
    void machineReadable() {
        QFETCH(QStringList, telling);
        QFETCH(bool, dryRun);
        // One file there already and kept; a document that fails; one in
        // files of two pages.
        const QString folder = m_out + QStringLiteral("/Report/");
        QVERIFY(QDir().mkpath(folder));
        // Seven pages, where a written file has one: a file that was kept can be told by its page
        // count as well as by its hash.
        fixtures::writeNumberedPages(folder + QStringLiteral("Report2.pdf"), 7);
        const QByteArray kept = sha256Of(folder + QStringLiteral("Report2.pdf"));
        const QStringList arguments = QStringList{"split", "--keep", "-p", "1-3", "-o", m_out} +
                                      telling + QStringList{"Report.pdf", "Bad.pdf"};
        // A second command with another way of splitting. Its output is appended to that of the
        // first below, so that one list of expected files serves both.
        const QStringList chunked =
            QStringList{"split", "-e", "2", "-o", m_out} + telling + QStringList{"Other.pdf"};

        const Ran ran = run(arguments);
        const Ran second = run(chunked);

        // Bad.pdf causes this, in the dry run too: a plan reports the same failure that the real
        // run would.
        QCOMPARE(ran.status, 1);
        QCOMPARE(second.status, 0);
        QCOMPARE(sha256Of(folder + QStringLiteral("Report2.pdf")), kept);
        // The file put there beforehand is the one thing a dry run may leave under the output
        // folder.
        if (dryRun)
            QCOMPARE(filesUnder(m_out), QStringList{"Report/Report2.pdf"});
        // What would be, or was, written: the files and their pages.
        const QList<QPair<QString, QList<int>>> expected{{folder + "Report1.pdf", {1}},
                                                         {folder + "Report2.pdf", {2}},
                                                         {folder + "Report3.pdf", {3}},
                                                         {m_out + "/Other/Other1-2.pdf", {1, 2}},
                                                         {m_out + "/Other/Other3-3.pdf", {3}}};
        QStringList expectedPaths;
        // The kept file is expected in the list as well, since its page has a file on disk whoever
        // wrote it. Its count on disk is 7 and not the 1 that would have been written.
        for (const auto& [path, pages] : expected) {
            expectedPaths << path;
            if (!dryRun)
                QCOMPARE(pagesOf(path),
                         path.endsWith(QLatin1String("Report2.pdf")) ? 7 : int(pages.size()));
        }
        // The JSON is parsed rather than compared as text, so the order of keys and the spacing
        // are free to change.
        if (telling.contains(QStringLiteral("--json"))) {
            QJsonParseError error;
            const QJsonObject one = QJsonDocument::fromJson(ran.out.toUtf8(), &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            const QJsonObject two = QJsonDocument::fromJson(second.out.toUtf8()).object();
            QCOMPARE(one.value("dryRun").toBool(), dryRun);
            QCOMPARE(one.value("status").toInt(), 1);
            const QJsonArray documents = one.value("documents").toArray();
            QCOMPARE(documents.size(), 2);
            const QJsonObject report = documents.at(0).toObject();
            QCOMPARE(report.value("document").toString(), QStringLiteral("Report.pdf"));
            QCOMPARE(report.value("status").toString(), QStringLiteral("split"));
            QCOMPARE(report.value("folder").toString(), folder);
            // The pages of the document, not the three chosen from it.
            QCOMPARE(report.value("pages").toInt(), 5);
            // A dry run keeps and writes nothing, so both counts are 0. What would happen is told
            // by the state of each file further down. In the real run one page was kept and two
            // were written.
            QCOMPARE(report.value("pagesKept").toInt(), dryRun ? 0 : 1);
            QCOMPARE(report.value("pagesWritten").toInt(), dryRun ? 0 : 2);
            const QJsonObject bad = documents.at(1).toObject();
            QCOMPARE(bad.value("status").toString(), QStringLiteral("failed"));
            QCOMPARE(bad.value("error").toObject().value("kind").toString(),
                     QStringLiteral("not-pdf"));
            QCOMPARE(bad.value("error").toObject().value("message").toString(),
                     QStringLiteral("not a PDF file"));
            QCOMPARE(bad.value("files").toArray().size(), 0);
            // Gathers the files of both commands in the order they were told, so that a file
            // missing, added or out of place fails the comparison.
            QList<QPair<QString, QList<int>>> told;
            QStringList states;
            for (const QJsonValue& document :
                 {documents.at(0), two.value("documents").toArray().at(0)}) {
                for (const QJsonValue& file : document.toObject().value("files").toArray()) {
                    QList<int> pages;
                    for (const QJsonValue& page : file.toObject().value("pages").toArray())
                        pages << page.toInt();
                    told.append({file.toObject().value("path").toString(), pages});
                    states << file.toObject().value("state").toString();
                }
            }
            QCOMPARE(told, expected);
            // The second entry is the user's file, which is existing while nothing has been
            // decided and kept once the run has passed over it.
            const QStringList wanted =
                dryRun ? QStringList{"planned", "existing", "planned", "planned", "planned"}
                       : QStringList{"written", "kept", "written", "written", "written"};
            QCOMPARE(states, wanted);
        } else {
            // With -0 the paths end in a zero byte instead of a line break. Splitting leaves an
            // empty piece after the last one, which is skipped.
            const QChar end = telling.contains(QStringLiteral("-0")) ? QChar(0) : QChar(u'\n');
            const QStringList listed = (ran.out + second.out).split(end, Qt::SkipEmptyParts);
            QCOMPARE(listed, expectedPaths);
            // The separator not asked for must not appear at all; a stray line break would end up
            // inside a path for a reader that splits at zero bytes.
            QVERIFY(!(ran.out + second.out).contains(end == QChar(0) ? u'\n' : QChar(0)));
        }
        // The summaries and the failure on standard error, as ever.
        QVERIFY2(ran.err.contains(QLatin1String("pagelift: Bad.pdf: not a PDF file")),
                 qPrintable(ran.err));
        // The plan counts all 3 chosen pages, the one whose file is there already among them,
        // whereas the real run counts the 2 it wrote.
        QVERIFY2(ran.err.contains(dryRun ? QLatin1String("Report.pdf: would write 3 pages into 3 "
                                                         "files in ")
                                         : QLatin1String("Report.pdf: 2 pages written into ")),
                 qPrintable(ran.err));
    }

    // Documents split side by side in one command: the same files as each
    // split alone on one worker, and what each came to told in the order of
    // the command line, whatever order they end in.
    void batchAsOneByOne_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("the machine's workers") << QStringList{};
        QTest::newRow("three workers for all") << QStringList{"-j", "3"};
        QTest::newRow("files of three pages") << QStringList{"-e", "3"};
        QTest::newRow("chapters") << QStringList{"--chapters=2"};
    }
    void batchAsOneByOne() {
        QFETCH(QStringList, options);
        QStringList documents;
        // Fourteen documents of four kinds in turn, two of them with outlines. The number is
        // padded to two digits, as in Doc01 and Doc14.
        for (int i = 1; i <= 14; ++i) {
            const QString name = QStringLiteral("Doc%1.pdf").arg(i, 2, 10, QLatin1Char('0'));
            switch (i % 4) {
            case 0:
                fixtures::writeSharedResources(docs(name), 20 + i);
                break;
            case 1:
                fixtures::writeMidPageChapters(docs(name));
                break;
            case 2:
                fixtures::writeSelfContained(docs(name), i);
                break;
            default:
                fixtures::writeChapters(docs(name));
            }
            documents << name;
        }
        // A long one first: the short ones end before it.
        fixtures::writeNumberedPages(docs(QStringLiteral("Long.pdf")), 600);
        // Puts the failing and the damaged document among the good ones, so that a message out of
        // order would show. In the end the list holds 18 documents, with Bad.pdf sixth and
        // Broken.pdf tenth.
        documents.prepend(QStringLiteral("Long.pdf"));
        documents.insert(5, QStringLiteral("Bad.pdf"));
        documents.insert(9, QStringLiteral("Broken.pdf"));
        documents << QStringLiteral("Locked.pdf");
        const QStringList common = QStringList{"split", "--password-file", "pw.txt"} + options;
        const QString together = m_sandbox->filePath(QStringLiteral("together"));
        const QString alone = m_sandbox->filePath(QStringLiteral("alone"));

        const Ran ran = run(common + QStringList{"-o", together} + documents);
        QString aloneErr;
        // One process per document, in the order of the command line. Their messages joined
        // together are therefore exactly what the single command has to say.
        for (const QString& document : std::as_const(documents)) {
            const Ran one = run(common + QStringList{"-j", "1", "-o", alone, document});
            aloneErr += one.err;
        }

        QCOMPARE(ran.status, 1); // Bad.pdf
        // The two output folders are the one difference allowed between the texts, so both are
        // replaced by the same mark. Equal texts prove the order as well as the wording.
        QCOMPARE(QString(ran.err).replace(together, QStringLiteral("@out")),
                 aloneErr.replace(alone, QStringLiteral("@out")));
        // Locked.pdf's password opens the others too.
        const QString error = sameAsWindow(together, alone, QStringLiteral("user"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Guards against two empty or nearly empty folders comparing equal: more files than
        // documents means that splitting really took place.
        QVERIFY(filesUnder(together).size() > documents.size());
    }

    // Chapters at each level of an outline with nested entries, one of them
    // starting mid-page: each file's pages and the bookmarks it keeps.
    void chapters_data() {
        QTest::addColumn<QString>("level");     // empty: --chapters alone
        // One string per file: its name, the original numbers of its pages and the bookmarks left
        // in it.
        QTest::addColumn<QStringList>("files"); // "name: pages | outline"
        // Appendix begins partway down page 8, so page 8 closes Part Two and also forms the last
        // file. The bookmark to Appendix is kept in the Part Two file too, because the page it
        // points to is there.
        QTest::newRow("top level")
            << QString()
            << QStringList{
                   "Mid 00.pdf: 1 | ", "Mid 01 Part One.pdf: 2,3,4 | Part One(Chapter 1,Chapter 2)",
                   "Mid 02 Part Two.pdf: 5,6,7,8 | Part Two(Chapter 3(Section 3.1)),Appendix",
                   "Mid 03 Appendix.pdf: 8 | Appendix"};
        // Chapter 3 begins partway down page 6, so that page is in the file of Part Two's own
        // pages and in the chapter's. A bookmark keeps its parents: the file with page 4 still
        // shows Part One around Chapter 2, although Part One itself begins on page 2.
        QTest::newRow("level 2: a part's own pages, a chapter from mid-page")
            << "2"
            << QStringList{
                   "Mid 00.pdf: 1 | ",
                   "Mid 01 Part One.pdf: 2 | Part One(Chapter 1)",
                   "Mid 02 Chapter 1.pdf: 2,3 | Part One(Chapter 1)",
                   "Mid 03 Chapter 2.pdf: 4 | Part One(Chapter 2)",
                   "Mid 04 Part Two.pdf: 5,6 | Part Two(Chapter 3)",
                   "Mid 05 Chapter 3.pdf: 6,7,8 | Part Two(Chapter 3(Section 3.1)),Appendix",
                   "Mid 06 Appendix.pdf: 8 | Appendix"};
        // Section 3.1 starts a page of its own: Chapter 3 ends with page 6 and the section begins
        // with 7, with nothing shared between them.
        QTest::newRow("level 3")
            << "3"
            << QStringList{
                   "Mid 00.pdf: 1 | ",
                   "Mid 01 Part One.pdf: 2 | Part One(Chapter 1)",
                   "Mid 02 Chapter 1.pdf: 2,3 | Part One(Chapter 1)",
                   "Mid 03 Chapter 2.pdf: 4 | Part One(Chapter 2)",
                   "Mid 04 Part Two.pdf: 5,6 | Part Two(Chapter 3)",
                   "Mid 05 Chapter 3.pdf: 6 | Part Two(Chapter 3)",
                   "Mid 06 Section 3.1.pdf: 7,8 | Part Two(Chapter 3(Section 3.1)),Appendix",
                   "Mid 07 Appendix.pdf: 8 | Appendix"};
    }
    void chapters() {
        QFETCH(QString, level);
        QFETCH(QStringList, files);
        // The level is joined to the option by an equals sign. Without one the option stands alone
        // and means the top level.
        const Ran ran = run(
            {"split",
             level.isEmpty() ? QStringLiteral("--chapters") : QStringLiteral("--chapters=") + level,
             "-o", m_out, "Mid.pdf"});
        QVERIFY2(ran.status == 0, qPrintable(ran.err));
        const QString folder = m_out + QStringLiteral("/Mid/");
        QStringList found;
        // The pages are read from the text and the bookmarks by the engine, from the finished
        // files, so neither relies on what the program said about them.
        for (const QString& name : filesIn(folder)) {
            QStringList pages;
            for (int page : pagesShown(folder + name))
                pages << QString::number(page);
            PdfEngine engine(PdfEngine::Previews::None);
            engine.OpenDocument(folder + name, QString());
            found << QStringLiteral("%1: %2 | %3")
                         .arg(name, pages.join(u','), outlineText(engine.outline()));
        }
        QCOMPARE(found, files);
    }

    // Files of as many pages in a row as fit in a size; a page larger than
    // the size alone in its file, with a warning.
    void maxSize_data() {
        QTest::addColumn<QString>("size");
        // The names are listed only where the sizes leave no doubt; the other row would otherwise
        // depend on the exact number of bytes of small pages.
        QTest::addColumn<QStringList>("names"); // empty: only checked to fit
        QTest::addColumn<QString>("warning");
        // Page 6 alone exceeds the limit, so the files before and after it cannot run across it:
        // 1-5, 6-6 and 7-10.
        QTest::newRow("the large page alone")
            << "100k" << QStringList{"Big1-5.pdf", "Big6-6.pdf", "Big7-10.pdf"}
            << "pagelift: Big.pdf: warning: page 6 alone is [0-9.]+ kB, more than --max-size "
               "\\(100 kB\\); it has a file of its own\n";
        QTest::newRow("small pages in several files")
            << "3.5KB" << QStringList{} << "page 6 alone is";
    }
    void maxSize() {
        QFETCH(QString, size);
        QFETCH(QStringList, names);
        QFETCH(QString, warning);
        fixtures::writeOneLargePage(docs(QStringLiteral("Big.pdf")), 10, 6, 250000);
        // Uses the program's own reading of the size, so the test and the program mean the same
        // number of bytes by a unit.
        const qint64 limit = commandline::sizeOf(size);
        const Ran ran = run({"split", "--max-size", size, "--list", "-o", m_out, "Big.pdf"});
        QVERIFY2(ran.status == 0, qPrintable(ran.err));
        QVERIFY2(QRegularExpression(warning).match(ran.err).hasMatch(), qPrintable(ran.err));
        const QString folder = m_out + QStringLiteral("/Big/");
        if (!names.isEmpty())
            QCOMPARE(filesIn(folder), names);
        // In page order, every page once; each file fits, and would not with
        // the next page.
        PdfEngine engine(PdfEngine::Previews::None);
        engine.OpenDocument(docs(QStringLiteral("Big.pdf")), QString());
        const QStringList listed = ran.out.split(u'\n', Qt::SkipEmptyParts);
        // At least three: the pages before the large one, the large one, and those after it.
        QVERIFY(listed.size() >= 3);
        int next = 1;
        for (const QString& file : listed) {
            // Reads the range back from the name: Big1-5 without its first three letters is 1-5,
            // which splits into 1 and 5.
            const QStringList range = QFileInfo(file).completeBaseName().mid(3).split(u'-');
            const int first = range.at(0).toInt();
            const int last = range.at(1).toInt();
            // Each file has to begin where the last one ended, so a page that is missing, repeated
            // or out of order fails here.
            QCOMPARE(first, next);
            QCOMPARE(pagesOf(file), last - first + 1);
            next = last + 1;
            const qint64 bytes = QFileInfo(file).size();
            if (first != 6)
                QVERIFY2(bytes <= limit, qPrintable(file));
            // No next page can be tried in these cases: after page 10 there is none, after page 5
            // comes the large one, and the file of page 6 is over the limit already.
            if (last == 10 || last == 5 || first == 6)
                continue;
            // Builds the file that would have resulted from one page more, such as 1-3 for a file
            // of 1-2. It has to be over the limit, which shows that the program filled the file as
            // far as it goes.
            const QString longer = m_sandbox->filePath(QStringLiteral("longer.pdf"));
            engine.CopyPagesToFile(docs(QStringLiteral("Big.pdf")), QString(), longer,
                                   QStringLiteral("%1-%2").arg(first).arg(last + 1));
            QVERIFY2(QFileInfo(longer).size() > limit, qPrintable(file));
        }
        // One past the last page, so all ten were covered.
        QCOMPARE(next, 11);
    }

    // The same files, names and page content as the window for the same
    // choice; encryption kept as the window keeps it.
    void sameFilesAsTheWindow_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("options");
        // Has to name the same pages as the range in the options, as the two sides are told of the
        // choice separately: 1,3 there and the list 1, 3 here.
        QTest::addColumn<QList<int>>("ticked"); // the window's choice; empty: all pages
        QTest::addColumn<bool>("combined");
        QTest::addColumn<QString>("password");
        QTest::newRow("every page")
            << "Report.pdf" << QStringList{} << QList<int>{} << false << QString();
        QTest::newRow("a range, shared resources")
            << "Other.pdf" << QStringList{"-p", "1,3"} << QList<int>{1, 3} << false << QString();
        QTest::newRow("combined") << "Report.pdf" << QStringList{"-c", "-p", "2-4"}
                                  << QList<int>{2, 3, 4} << true << QString();
        QTest::newRow("damaged, repaired")
            << "Broken.pdf" << QStringList{} << QList<int>{} << false << QString();
        QTest::newRow("protected") << "Locked.pdf" << QStringList{"--password-file", "pw.txt"}
                                   << QList<int>{} << false << "user";
    }
    void sameFilesAsTheWindow() {
        QFETCH(QString, document);
        QFETCH(QStringList, options);
        QFETCH(QList<int>, ticked);
        QFETCH(bool, combined);
        QFETCH(QString, password);
        // Written to a folder of its own beside the output folder, so that neither side finds
        // files of the other in its way.
        const QString window = windowFiles(docs(document), ticked, combined, password);

        const Ran ran = run(QStringList{"split", "-o", m_out} + options + QStringList{document});

        QVERIFY2(ran.status == 0, qPrintable(ran.err));
        const QString error = sameAsWindow(m_out, window, password);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (!password.isEmpty())
            for (const QString& file : filesUnder(m_out))
                QCOMPARE(pagesOf(m_out + QLatin1Char('/') + file), -1); // not without it
    }

    void help_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("outPattern");
        // The lookaheads all start from the same place after the first line, so the options may
        // come in any order in the text. The s flag lets the dot run across lines.
        QTest::newRow("split --help")
            << QStringList{"split", "--help"}
            << "^Usage: pagelift split \\[options\\] PDF\\.\\.\\.\\n(?s)(?=.*-p, --pages <RANGES>)"
               "(?=.*-c, --combined)(?=.*-e, --every <N>)(?=.*-o, --output <FOLDER>)"
               "(?=.*--replace)(?=.*--keep)(?=.*--password-file <FILE>)(?=.*-j, --jobs <N>)"
               "(?=.*-q, --quiet)(?=.*130 after Ctrl\\+C)(?=.*--chapters\\[=LEVEL\\] )"
               "(?=.*--max-size <SIZE>)(?=.*--name <TEMPLATE>)(?=.*--flat)(?=.*--list)"
               "(?=.*\\n  -0 )(?=.*--json)(?=.*-n, --dry-run)(?=.*--version)";
        QTest::newRow("--help names split")
            << QStringList{"--help"} << "(?s)^Usage: .*pagelift split \\[options\\] PDF\\.\\.\\.";
    }
    void help() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, outPattern);
        const Ran ran = run(arguments);
        QCOMPARE(ran.status, 0);
        QVERIFY2(QRegularExpression(outPattern).match(ran.out).hasMatch(), qPrintable(ran.out));
        // Help that was asked for belongs on standard output; standard error stays empty.
        QCOMPARE(ran.err, QString());
    }

    // On a terminal (a pseudo-terminal that script(1) gives it): the replace
    // question, the password read with no echo, the progress line redrawn in
    // place, then the summary of where the files went.
    void onATerminal_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("existing");
        // The text to wait for before typing. It is a question in some rows and a line of progress
        // or summary in others, where the answer is empty and nothing is typed.
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("written"); // files in the document folder at the end
        QTest::addColumn<QStringList>("options");
        QTest::newRow("replace question, yes")
            << "Report.pdf" << QStringList{"Report2.pdf", "Report3.pdf"}
            << "2 files in @folder will be replaced. Replace them? [y/N] " << QByteArray("y\n") << 0
            << 5 << QStringList{};
        // An empty line takes the default, which is no. The run ends with status 1 and the user's
        // file is the only one in the folder.
        QTest::newRow("replace question, one file, no")
            << "Report.pdf" << QStringList{"Report4.pdf"}
            << "1 file in @folder will be replaced. Replace it? [y/N] " << QByteArray("\n") << 1
            << 1 << QStringList{};
        QTest::newRow("password, no echo")
            << "Locked.pdf" << QStringList{} << "Password for Locked.pdf: " << QByteArray("user\n")
            << 0 << 2 << QStringList{};
        QTest::newRow("one page, said as one")
            << "One.pdf" << QStringList{} << "One.pdf: 0 of 1 page" << QByteArray() << 0 << 1
            << QStringList{};
        QTest::newRow("every file kept: no count of nothing, where they are")
            << "One.pdf" << QStringList{"One1.pdf"}
            << "One.pdf: nothing to write: the files of its 1 page are in @folder already"
            << QByteArray() << 0 << 1 << QStringList{"--keep"};
    }
    void onATerminal() {
        QFETCH(QString, document);
        QFETCH(QStringList, existing);
        QFETCH(QString, prompt);
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(int, written);
        QFETCH(QStringList, options);
        if (tool("script").isEmpty())
            QSKIP("script(1) is not installed");
        // Cuts off ".pdf", leaving the name of the folder that the files go into.
        const QString base = document.chopped(4);
        const QString folder = m_out + QLatin1Char('/') + base + QLatin1Char('/');
        prompt.replace(QStringLiteral("@folder"), folder);
        for (const QString& name : existing) {
            QVERIFY(QDir().mkpath(folder));
            fixtures::writeNumberedPages(folder + name, 7);
        }

        QProcess terminal;
        terminal.setProcessEnvironment(environment());
        terminal.setWorkingDirectory(m_docs);
        // script(1) passes this to a shell, hence the quotes round the paths. The options are left
        // unquoted so that the shell splits them, or finds nothing when there are none.
        const QString command = QStringLiteral("'%1' split %4 -o '%2' '%3'")
                                    .arg(Program, m_out, document, options.join(u' '));
        // In these flags e hands on the exit status of the command, which is checked below, and f
        // writes output out at once, without which the prompt could stay in a buffer. The
        // transcript itself is not wanted and goes to /dev/null.
        terminal.start(tool("script"),
                       {QStringLiteral("-qefc"), command, QStringLiteral("/dev/null")});
        QVERIFY(terminal.waitForStarted());
        QByteArray shown;
        // Typed once the question is there: the terminal drops what was typed before.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         // Reading empties the process's buffer and a prompt may arrive in pieces,
                         // so the output is gathered and the whole of it searched each time.
                         shown += terminal.readAllStandardOutput();
                         return shown.contains(prompt.toUtf8());
                     },
                     60000),
                 shown.constData());
        terminal.write(answer);
        QVERIFY(terminal.waitForFinished(120000));
        shown += terminal.readAllStandardOutput();

        QCOMPARE(terminal.exitCode(), status);
        // Hidden files are not counted by this listing.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), written);
        const QString lines = QString::fromUtf8(shown);
        if (options.contains(QStringLiteral("--keep"))) {
            // Nothing to count: no line of 0 of 0 pages.
            QVERIFY2(!lines.contains(QLatin1String(" of 0 page")), qPrintable(lines));
        } else if (status == 0) {
            // The line redrawn in place, ending on the whole count.
            const QString pages = written == 1 ? QStringLiteral("page") : QStringLiteral("pages");
            // Files stand for pages here, as these rows write one page to a file. Five files give
            // "Report.pdf: 5 of 5 pages" after a carriage return, and one file takes the singular.
            const QString last =
                QStringLiteral("\r%1: %2 of %2 %3").arg(document).arg(written).arg(pages);
            QVERIFY2(lines.contains(last), qPrintable(lines));
            QVERIFY2(lines.contains(
                         QStringLiteral("\r%1: 0 of %2 %3").arg(document).arg(written).arg(pages)),
                     qPrintable(lines));
            // Then where the files went, on a line of its own.
            QVERIFY2(lines.contains(QRegularExpression(
                         QStringLiteral("\r%1: %2 of %2 %4[^\n]*\r?\n%1: %2 %4 written "
                                        "into %3\r?\n$")
                             .arg(QRegularExpression::escape(document))
                             .arg(written)
                             .arg(QRegularExpression::escape(folder), pages))),
                     qPrintable(lines));
        }
        if (document == QLatin1String("Locked.pdf")) {
            QVERIFY2(!shown.contains("user"), shown.constData()); // never echoed
            QCOMPARE(pagesOf(folder + QStringLiteral("Locked1.pdf"), QStringLiteral("user")), 1);
        }
        // The user's files have 7 pages and written ones have 1, so the count shows whether an
        // answer of yes replaced them or a no or --keep left them alone.
        const bool replaced = status == 0 && !options.contains(QStringLiteral("--keep"));
        for (const QString& name : existing)
            QCOMPARE(pagesOf(folder + name), replaced ? 1 : 7);
    }

    // Several documents on a terminal: the progress line counts documents as
    // well as pages and says the time left; Ctrl+C stops the one under way,
    // and each is told in the order of the command line.
    void batchOnATerminal() {
        if (tool("script").isEmpty())
            QSKIP("script(1) is not installed");
        // Long enough that the run is still going when its progress line has been seen and the key
        // is sent.
        fixtures::writeNumberedPages(docs(QStringLiteral("Long.pdf")), 15000);
        QProcess terminal;
        terminal.setProcessEnvironment(environment());
        terminal.setWorkingDirectory(m_docs);
        terminal.start(tool("script"),
                       {QStringLiteral("-qefc"),
                        QStringLiteral("'%1' split -j 1 -o '%2' Report.pdf Long.pdf Other.pdf")
                            .arg(Program, m_out),
                        QStringLiteral("/dev/null")});
        QVERIFY(terminal.waitForStarted());
        QByteArray shown;
        // Stopped once the long one's pages are under way.
        static const QRegularExpression line(QStringLiteral(
            "\r\\d of 3 documents, \\d+ of 1500\\d pages, \\d+ pages/s, about \\d+ (s|min) left"));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         shown += terminal.readAllStandardOutput();
                         return line.match(QString::fromUtf8(shown)).hasMatch();
                     },
                     60000),
                 shown.constData());
        // The terminal turns this byte into SIGINT for the program in its foreground, as a key
        // press would; no signal is sent by the test itself.
        terminal.write("\x03"); // Ctrl+C
        QVERIFY(terminal.waitForFinished(60000));
        shown += terminal.readAllStandardOutput();
        const QString lines = QString::fromUtf8(shown);
        // 128 plus the number of SIGINT, which is 2.
        QCOMPARE(terminal.exitCode(), 130);
        // The places of the messages in the output are compared, since the progress lines between
        // them make an exact text impractical.
        const qsizetype report = lines.indexOf(QLatin1String("Report.pdf: 5 pages written into "));
        const qsizetype stopped = lines.indexOf(QLatin1String("pagelift: Long.pdf: stopped; "));
        QVERIFY2(report >= 0 && stopped > report, qPrintable(lines));
        // Split while the long one was (it began first, as the largest), and
        // told after it.
        QVERIFY2(lines.indexOf(QLatin1String("Other.pdf: 3 pages written")) > stopped,
                 qPrintable(lines));
    }

    // Ctrl+C (SIGINT) or SIGTERM during a long split: the run ends after the
    // pages in hand, with 130 or 143; whole files only, nothing hidden or
    // temporary left; no page renderer was ever started.
    void signalDuringALongSplit_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }
    void signalDuringALongSplit() {
        QFETCH(int, signal);
        // Many more than can be written between the moment twenty files are seen and the moment
        // the process is stopped.
        constexpr int pages = 10000;
        fixtures::writeNumberedPages(docs(QStringLiteral("Long.pdf")), pages);
        const QString folder = m_out + QStringLiteral("/Long");
        QProcess p;
        p.setProcessEnvironment(environment());
        p.setWorkingDirectory(m_docs);
        p.start(Program, {QStringLiteral("split"), QStringLiteral("-j"), QStringLiteral("2"),
                          QStringLiteral("-o"), m_out, QStringLiteral("Long.pdf")});
        QVERIFY(p.waitForStarted());
        // Files under their final names show that the run is well under way, past opening the
        // document.
        QVERIFY(QTest::qWaitFor([&] { return QDir(folder).entryList(QDir::Files).size() >= 20; },
                                60000));
        // Held still while the signal is sent, so that it comes mid-run
        // however fast the pages go; it is delivered once the run goes on.
        const pid_t pid = pid_t(p.processId());
        // SIGSTOP cannot be caught or put off by the program, so no further pages are begun while
        // the test looks at it.
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        // The kernel's list of processes that the main thread has started and that still exist. It
        // is read now, as it is gone once the program has ended.
        const QByteArray children = readBytes(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
        // Makes sure that the run had not finished already, in which case the signal would prove
        // nothing.
        QVERIFY(QDir(folder).entryList(QDir::Files).size() < pages);
        QCOMPARE(::kill(pid, signal), 0);
        QCOMPARE(::kill(pid, SIGCONT), 0);
        QVERIFY(p.waitForFinished(60000));

        // The program has to end by itself. Had the signal killed it, this would be a crash exit
        // and the code below would not count.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // 128 + 2 = 130 for SIGINT and 128 + 15 = 143 for SIGTERM.
        QCOMPARE(p.exitCode(), 128 + signal);
        QCOMPARE(children.trimmed(), QByteArray());
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(QLatin1String("pagelift: Long.pdf: stopped;")), qPrintable(err));
        const QStringList written = filesIn(folder);
        QVERIFY2(written.size() >= 20 && written.size() < pages, qPrintable(err));
        // A leading dot would mark a file that never got its proper name; one page in each shows
        // that no file was cut off halfway.
        for (const QString& name : written) {
            QVERIFY2(!name.startsWith(u'.'), qPrintable(name));
            QCOMPARE(pagesOf(folder + QLatin1Char('/') + name), 1);
        }
        QCOMPARE(entriesUnder(m_temp), QStringList());
    }

    // --notify tells the result over the session bus; where no service
    // answers there is none, and the split is not the worse for it.
    void desktopNotification() {
        if (tool("dbus-daemon").isEmpty())
            QSKIP("dbus-daemon is not installed");
        QProcess bus;
        // The daemon stays in the foreground so that it can be killed through this object, and it
        // prints the address it chose, which is read from the first line.
        bus.start(tool("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                        QStringLiteral("--print-address")});
        QVERIFY(bus.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return bus.canReadLine(); }, 30000));
        const QString address = QString::fromLocal8Bit(bus.readLine()).trimmed();
        // Set up before the first check that can fail, so that the daemon is also stopped when a
        // QVERIFY leaves the test early. The guard is declared after the bus and therefore runs
        // while it still exists.
        const auto stopBus = qScopeGuard([&] {
            QDBusConnection::disconnectFromBus(QStringLiteral("test"));
            bus.kill();
            bus.waitForFinished();
        });

        // Does not use run(), which blocks in waitForFinished(): the notification service lives in
        // this thread and could not answer the program meanwhile.
        const auto splitWithBus = [&](const QStringList& documents) {
            QProcess p;
            QProcessEnvironment env = environment();
            // Takes the place of the dead address that environment() puts in.
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
            p.setProcessEnvironment(env);
            p.setWorkingDirectory(m_docs);
            // With --keep, Other.pdf can be split a second time into the same folder. Without it
            // the files of the first run would raise a question that nobody can answer, and the
            // run would fail for the wrong reason.
            p.start(Program, QStringList{"split", "--notify", "--keep", "-o", m_out} + documents);
            // The loop runs meanwhile: the service answers the program.
            const bool ended =
                QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000);
            return ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        // No service yet: nothing to tell it to.
        QCOMPARE(splitWithBus({"Report.pdf"}), 0);
        // The missing service did not cost any of the files.
        QCOMPARE(filesIn(m_out + QStringLiteral("/Report")).size(), 5);

        QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("test"));
        QVERIFY(connection.isConnected());
        FakeNotifications service;
        // The object is in place before the name is claimed, so that a caller who finds the name
        // also finds something to answer it.
        QVERIFY(connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                          &service, QDBusConnection::ExportAllSlots));
        QVERIFY(connection.registerService(QStringLiteral("org.freedesktop.Notifications")));

        QCOMPARE(splitWithBus({"Other.pdf"}), 0);
        QCOMPARE(splitWithBus({"Other.pdf", "Bad.pdf"}), 1);

        // One note for each run and not for each document, and none from the first run, which had
        // no service to tell.
        QCOMPARE(service.notes.size(), 2);
        QCOMPARE(service.notes.at(0).appName, QStringLiteral("Brambleton Pagelift"));
        QCOMPARE(service.notes.at(0).icon, QStringLiteral("io.github.brambleton.Pagelift"));
        QCOMPARE(service.notes.at(0).summary,
                 QStringLiteral("Other.pdf is split into one-page PDF files"));
        // After a success the body is the folder with the files.
        QCOMPARE(service.notes.at(0).body, m_out + QStringLiteral("/Other/"));
        // With a failure the summary counts the documents that failed out of all of them, and the
        // body gives the reason for the one that did.
        QCOMPARE(service.notes.at(1).summary,
                 QStringLiteral("1 of 2 documents could not be split"));
        QCOMPARE(service.notes.at(1).body, QStringLiteral("Bad.pdf: not a PDF file"));
    }
};

// The window class driven by windowFiles() needs a full QApplication in this process. The display
// that the program is denied is missing from its own environment only.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Keeps fonts and sizes in the window independent of the resolution of the screen the tests
    // run on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_split test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_split.moc"
