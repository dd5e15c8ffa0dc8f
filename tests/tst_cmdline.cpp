/*
 * Checks at two levels how a command line is turned into an action. The reading functions of
 * commandline are called directly with argument lists, and the built program is started as a child
 * process and judged by its exit status and its two output streams. Each test takes its cases from
 * the _data function of the same name, whose column names and types have to match the QFETCH lines
 * of the test. The class has no fields, so a row builds its own request, environment or process
 * and leaves nothing for the next one.
 */
#include "CommandLine.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using commandline::Action;

// The command line read on its own, then the built program run as a terminal
// runs it: no display at all, so any answer that needs the window fails.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its _data slot by name alone and runs the data function first.
    // Rename both together, or QFETCH finds no column.
    void parse_data();
    void parse();
    void program_data();
    void program();
    void windowCanOpen_data();
    void windowCanOpen();
    void parseSplit_data();
    void parseSplit();
};

void TestCommandLine::parse_data() {
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("pdf"); // what follows the program in startArguments
    // Empty asks for an empty error, not for any error. The pdf column counts only in rows that
    // open the window; elsewhere it just fills the cell.
    QTest::addColumn<QString>("errorPattern");

    // A row needs a value of the column's exact type, so an empty list is passed as a named
    // QStringList; a bare {} would not compile after <<.
    const QStringList none;
    QTest::newRow("nothing: the window alone") << none << Action::OpenWindow << none << "";
    QTest::newRow("one PDF") << QStringList{"Report.pdf"} << Action::OpenWindow
                             << QStringList{"Report.pdf"} << "";
    // The -- itself is dropped from startArguments, while the name keeps its dash.
    QTest::newRow("a name like an option, after --")
        << QStringList{"--", "-notes.pdf"} << Action::OpenWindow << QStringList{"-notes.pdf"} << "";
    // Qt reads these itself; their values are no PDF.
    QTest::newRow("Qt's style option and its value before the PDF")
        << QStringList{"-style", "Fusion", "Report.pdf"} << Action::OpenWindow
        << QStringList{"Report.pdf"} << "";
    // The value sits in the same argument, so one argument is dropped and not two; dropping two
    // would swallow Report.pdf.
    QTest::newRow("Qt's platform option with = and two dashes")
        << QStringList{"--platform=offscreen", "Report.pdf"} << Action::OpenWindow
        << QStringList{"Report.pdf"} << "";
    // -session takes the argument after it and -reverse takes none. One stands before the PDF and
    // one after it, so Qt's options have to be left out on both sides.
    QTest::newRow("a session restart, Qt's switch after the PDF")
        << QStringList{"-session", "10a1b2c3", "Report.pdf", "-reverse"} << Action::OpenWindow
        << QStringList{"Report.pdf"} << "";

    QTest::newRow("--help") << QStringList{"--help"} << Action::ShowHelp << none << "";
    QTest::newRow("-h") << QStringList{"-h"} << Action::ShowHelp << none << "";
    QTest::newRow("--version") << QStringList{"--version"} << Action::ShowVersion << none << "";
    QTest::newRow("-v") << QStringList{"-v"} << Action::ShowVersion << none << "";
    // Help comes last here, so it wins by rank and not by being read first.
    QTest::newRow("help wins over version, and over a PDF")
        << QStringList{"Report.pdf", "--version", "--help"} << Action::ShowHelp << none << "";

    // The message names the option without its dashes, and the program as pagelift although
    // parse() is given /usr/bin/pagelift.
    QTest::newRow("unknown long option")
        << QStringList{"--frobnicate", "Report.pdf"} << Action::Refuse << none
        << "^pagelift: Unknown option 'frobnicate'\\. Try 'pagelift --help'\\.$";
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << Action::Refuse << none << "^pagelift: Unknown option 'x'\\.";
    // A refusal outranks help, even when --help is read first. The pattern has no anchors, so it
    // only asks that the wrong option is named.
    QTest::newRow("a wrong option beside --help")
        << QStringList{"--help", "--frobnicate"} << Action::Refuse << none << "'frobnicate'";
    QTest::newRow("two PDFs") << QStringList{"a.pdf", "b.pdf"} << Action::Refuse << none
                              << "^pagelift: One PDF document at most, 2 given\\.";
    QTest::newRow("help, as a command") << QStringList{"help"} << Action::ShowHelp << none << "";
    QTest::newRow("help split") << QStringList{"help", "split"} << Action::ShowSplitHelp << none
                                << "";
    QTest::newRow("help of an unknown command")
        << QStringList{"help", "splti"} << Action::Refuse << none
        << "^pagelift: Unknown command \"splti\" \\(did you mean \"split\"\\?\\)\\.";
    QTest::newRow("a mistyped command")
        << QStringList{"splti"} << Action::Refuse << none
        << "^pagelift: Unknown command \"splti\" \\(did you mean \"split\"\\?\\)\\. Try "
           "'pagelift --help'\\.$";
    // Two words are given, yet the answer is about the command and not about the number of
    // documents, so the check for a mistyped command has to speak before the count.
    QTest::newRow("a mistyped command before a PDF")
        << QStringList{"spilt", "Report.pdf"} << Action::Refuse << none
        << "^pagelift: Unknown command \"spilt\" \\(did you mean \"split\"\\?\\)";
    // The full stop and "Try" follow the quoted word directly, so a suggestion for a word this far
    // from "split" would break the match.
    QTest::newRow("a word like no command") << QStringList{"frobnicate"} << Action::Refuse << none
                                            << "^pagelift: Unknown command \"frobnicate\"\\. Try";
    // The same word is refused as a mistyped command above; after -- it is a file's name and goes
    // through unchanged.
    QTest::newRow("a file of any name, after --")
        << QStringList{"--", "splti"} << Action::OpenWindow << QStringList{"splti"} << "";
    QTest::newRow("Qt's option without its value")
        << QStringList{"-style"} << Action::Refuse << none << "^pagelift: Missing value";
}

void TestCommandLine::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QStringList, pdf);
    QFETCH(QString, errorPattern);

    // The program's own path leads the list, as in argv, and has to come back unchanged as the
    // first entry of startArguments.
    const QString program = QStringLiteral("/usr/bin/pagelift");
    const commandline::Request request = commandline::parse(QStringList{program} + arguments);
    QCOMPARE(request.action, action);
    if (action == Action::OpenWindow)
        QCOMPARE(request.startArguments, QStringList{program} + pdf);
    // An empty regular expression matches any text, so without this branch a row that expects no
    // error would pass with one.
    if (errorPattern.isEmpty()) {
        QCOMPARE(request.error, QString());
    } else {
        QVERIFY2(QRegularExpression(errorPattern).match(request.error).hasMatch(),
                 qPrintable(request.error));
        // Checked apart from the patterns, because $ also matches before a line end that closes
        // the text.
        QVERIFY(!request.error.contains(QLatin1Char('\n')));
    }
}

// The status tells the outcomes apart: 0 for help and version, 1 when the window has no display, 2
// for a command line that is refused. The two patterns also pin the stream: answers go to standard
// output, errors to standard error.
void TestCommandLine::program_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outPattern");
    QTest::addColumn<QString>("errPattern");

    // The version is written out in three rows of this table, which have to change together with
    // the program's version.
    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << "^Brambleton Pagelift 1\\.2\\.0\\n$"
                               << "^$";
    QTest::newRow("-v beside Qt's option")
        << QStringList{"-style", "Fusion", "-v"} << 0 << "^Brambleton Pagelift 1\\.2\\.0\\n$"
        << "^$";
    // The usage names the program, its argument and both options; Qt's own
    // options stay out of it.
    QTest::newRow("--help") << QStringList{"--help"} << 0
                            << "^Usage: \\S*pagelift \\[options\\] \\[PDF\\]\\n"
                               "(?s)(?=.*-h, --help)(?=.*-v, --version)(?!.*platform)"
                            << "^$";
    // The sentence is the one expected of parse(), plus a line end: the request carries the bare
    // text, and the line end appears only in what the program prints.
    QTest::newRow("unknown option: one line, status 2")
        << QStringList{"--frobnicate"} << 2 << "^$"
        << "^pagelift: Unknown option 'frobnicate'\\. Try 'pagelift --help'\\.\\n$";
    QTest::newRow("two PDFs: status 2") << QStringList{"a.pdf", "b.pdf"} << 2 << "^$"
                                        << "^pagelift: One PDF document at most";
    // Without a display the window cannot open: said, never Qt's abort.
    QTest::newRow("a PDF and no display")
        << QStringList{"Report.pdf"} << 1 << "^$"
        << "^pagelift: no display: the window cannot open\\. To split PDF documents from a "
           "terminal use \"pagelift split\"[^\\n]*\\n$";
    QTest::newRow("no argument and no display") << QStringList{} << 1 << "^$"
                                                << "^pagelift: no display";
    QTest::newRow("a mistyped command: status 2")
        << QStringList{"splti"} << 2 << "^$"
        << "^pagelift: Unknown command \"splti\" \\(did you mean \"split\"\\?\\)\\. Try "
           "'pagelift --help'\\.\\n$";
    // This pattern leaves no room for a path before the name, unlike the \S* in the row for
    // --help.
    QTest::newRow("help split") << QStringList{"help", "split"} << 0
                                << "^Usage: pagelift split \\[options\\] PDF\\.\\.\\.\\n"
                                << "^$";
    QTest::newRow("split --version")
        << QStringList{"split", "--version"} << 0 << "^Brambleton Pagelift 1\\.2\\.0\\n$"
        << "^$";
}

// Whether the window can open, from the arguments and the environment: the
// display of the platform Qt will use.
void TestCommandLine::windowCanOpen_data() {
    QTest::addColumn<QStringList>("arguments");   // after the program's name
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<bool>("canOpen");
    const QStringList none;
    // The environment still holds XDG_RUNTIME_DIR, but it points to an empty folder, so there is
    // no socket to find either.
    QTest::newRow("nothing: no display") << none << none << false;
    // No X server is started for this row: naming a display has to be enough, whereas Wayland
    // needs a socket that exists.
    QTest::newRow("X11") << none << QStringList{"DISPLAY=:0"} << true;
    QTest::newRow("X11 given by Qt's option")
        << QStringList{"-display", ":1", "a.pdf"} << none << true;
    QTest::newRow("offscreen") << none << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
    QTest::newRow("offscreen by Qt's option")
        << QStringList{"--platform=offscreen"} << none << true;
    // The platform asked for decides: xcb needs an X display, and a Wayland variable does not
    // stand in for it.
    QTest::newRow("xcb asked for, no display")
        << none << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=/nowhere"} << false;
    // The @ is this table's own mark, not Wayland's: the test creates a file named "socket" in the
    // runtime folder and sets WAYLAND_DISPLAY to "socket".
    QTest::newRow("Wayland with its socket")
        << none << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=@socket"} << true;
    QTest::newRow("Wayland without its socket")
        << none << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=/no/such/socket"}
        << false;
    // Qt tries the platforms of the list in turn. xcb has no display here, but offscreen needs
    // none, so one usable entry makes the answer true.
    QTest::newRow("a fallback that needs none")
        << none << QStringList{"QT_QPA_PLATFORM=xcb;offscreen"} << true;
    // Read as an option this would give true, as in the row for --platform=offscreen; after -- it
    // must not choose the platform.
    QTest::newRow("an option after -- is a file's name")
        << QStringList{"--", "-platform", "offscreen"} << none << false;
}

void TestCommandLine::windowCanOpen() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, canOpen);
    // Starts empty rather than as a copy of the system's, so the answer does not depend on the
    // desktop or build machine the test runs on.
    QProcessEnvironment env;
    // Has to outlive the call below: the folder and any socket file in it are deleted when this
    // object goes, which also gives the next row a fresh one.
    QTemporaryDir runtime;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const QString& variable : environment) {
        // Takes all that follows the first =, so a value may hold further = signs: "DISPLAY=:0"
        // gives ":0" here and "DISPLAY" as the name below.
        QString value = variable.section(u'=', 1);
        // A socket that exists: a file of that name in the runtime folder.
        if (value.startsWith(u'@')) {
            value = value.mid(1);
            // A plain file that nobody listens on. Opening it for writing creates it, and it stays
            // in the folder after the QFile closes at the end of this block.
            QFile socket(runtime.filePath(value));
            QVERIFY(socket.open(QIODevice::WriteOnly));
        }
        env.insert(variable.section(u'=', 0, 0), value);
    }
    QCOMPARE(commandline::windowCanOpen(QStringList{QStringLiteral("pagelift")} + arguments, env),
             canOpen);
}

void TestCommandLine::program() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, outPattern);
    QFETCH(QString, errPattern);

    // Here the system's environment is the base, so that the program keeps what it needs to start,
    // such as library paths; only what points to a display is taken out.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    // The patterns are English, so the child must not translate its messages. LANGUAGE is removed
    // as well because it can name a preferred translation apart from LANG.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
    QProcess process;
    process.setProcessEnvironment(environment);
    // PAGELIFT_PROGRAM has to be defined by the build as a string literal, since QStringLiteral
    // accepts nothing else. The arguments go to the program as a list, with no shell to split or
    // expand them.
    process.start(QStringLiteral(PAGELIFT_PROGRAM), arguments);
    // Waits up to a minute, and is false too when the program could not be started. On failure the
    // test returns, and the QProcess destructor kills a child that still runs.
    QVERIFY2(process.waitForFinished(60000), "the program did not end: did it start the window?");
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());

    // Comes before the exit code, which means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Compared by hand instead of with QCOMPARE, so that a failure shows what the program wrote to
    // standard error.
    QVERIFY2(process.exitCode() == status, qPrintable(err));
    QVERIFY2(QRegularExpression(outPattern).match(out).hasMatch(), qPrintable(out));
    QVERIFY2(QRegularExpression(errPattern).match(err).hasMatch(), qPrintable(err));
}

// "pagelift split": the options as the command reads them (the command
// itself is run by tst_split).
void TestCommandLine::parseSplit_data() {
    QTest::addColumn<QStringList>("arguments"); // after "pagelift split"
    QTest::addColumn<Action>("action");
    // Empty means that this text is not compared, whereas an empty "more" still demands the
    // defaults. Rows that do not expect Action::Split have neither column looked at.
    QTest::addColumn<QString>("options"); // the options read, as "field=value ..."
    // The options of names, chapters, sizes and what is told, likewise;
    // empty: none of them.
    QTest::addColumn<QString>("more");

    QTest::newRow("documents only")
        << QStringList{"a.pdf", "b.pdf"} << Action::Split
        << "documents=a.pdf,b.pdf pages= combined=0 every=0 output= beside=0 existing=ask "
           "passwordFile= jobs=0 quiet=0 notify=0"
        << QString();
    // In -qp the q is a switch and the p takes the next argument, spaces included, which is kept
    // as typed. The lone "-" is the value of --password-file, not an option.
    QTest::newRow("every option, compacted short ones")
        << QStringList{"-qp",    "1-5, 8, 10-",     "-e", "10", "-o", "out",
                       "--keep", "--password-file", "-",  "-j", "3",  "--notify",
                       "--",     "-x.pdf"}
        << Action::Split
        << "documents=-x.pdf pages=1-5, 8, 10- combined=0 every=10 output=out beside=0 "
           "existing=keep passwordFile=- jobs=3 quiet=1 notify=1"
        << QString();
    QTest::newRow("long forms with =")
        << QStringList{"--pages=2", "--combined", "--replace", "--beside", "a.pdf"} << Action::Split
        << "documents=a.pdf pages=2 combined=1 every=0 output= beside=1 existing=replace "
           "passwordFile= jobs=0 quiet=0 notify=0"
        << QString();
    QTest::newRow("help") << QStringList{"a.pdf", "--help"} << Action::ShowSplitHelp << ""
                          << QString();
    // parse() drops -style and its value for the window; parseSplit() has to refuse them.
    QTest::newRow("the window's options are not the command's")
        << QStringList{"-style", "Fusion", "a.pdf"} << Action::Refuse << "" << QString();
    // The last page has twenty digits and does not fit a 64-bit integer, so the text has to pass
    // without being turned into a number first.
    QTest::newRow("even, and a page beyond any document: each document's to judge")
        << QStringList{"-p", "even, 3-99999999999999999999", "a.pdf"} << Action::Split
        << "documents=a.pdf pages=even, 3-99999999999999999999 combined=0 every=0 output= "
           "beside=0 existing=ask passwordFile= jobs=0 quiet=0 notify=0"
        << QString();
    // Pages count from 1, so a 0 is wrong for any document and can be refused before one is
    // opened.
    QTest::newRow("a page 0") << QStringList{"-p", "0-3", "a.pdf"} << Action::Refuse << ""
                              << QString();
    // every=0 is how the options say that -e was not given, so an explicit 0 would look the same
    // as no option.
    QTest::newRow("every 0") << QStringList{"-e", "0", "a.pdf"} << Action::Refuse << ""
                             << QString();
    QTest::newRow("an empty password file")
        << QStringList{"--password-file=", "a.pdf"} << Action::Refuse << "" << QString();
    QTest::newRow("names, flat, told as JSON, a dry run")
        << QStringList{"--name", "{name}-{page:04}.pdf", "--flat", "--json", "-n", "a.pdf"}
        << Action::Split << ""
        << "name={name}-{page:04}.pdf flat=1 chapters=0 maxSize=0 list=0 nul=0 json=1 dryRun=1";
    // --chapters takes a level only after =, so the -0 next to it is read as an option, and that
    // one sets both list and nul. Without a level chapters becomes 1.
    QTest::newRow("chapters without a level: the top one, a list with NUL ends")
        << QStringList{"--chapters", "-0", "a.pdf", "--", "--chapters"} << Action::Split << ""
        << "name= flat=0 chapters=1 maxSize=0 list=1 nul=1 json=0 dryRun=0";
    QTest::newRow("chapters of a level, a file of its title")
        << QStringList{"--chapters=2", "--name", "{n} {chapter}.pdf", "--list", "a.pdf"}
        << Action::Split << ""
        << "name={n} {chapter}.pdf flat=0 chapters=2 maxSize=0 list=1 nul=0 json=0 dryRun=0";
    // 1.5M is 1.5 x 1024 x 1024 = 1572864 bytes.
    QTest::newRow("sizes 1024-based")
        << QStringList{"--max-size", "1.5M", "a.pdf"} << Action::Split << ""
        << "name= flat=0 chapters=0 maxSize=1572864 list=0 nul=0 "
           "json=0 dryRun=0";
    // With the B the unit is decimal: 10MB is 10 x 1000 x 1000 = 10000000 bytes.
    QTest::newRow("sizes 1000-based")
        << QStringList{"--max-size=10MB", "a.pdf"} << Action::Split << ""
        << "name= flat=0 chapters=0 maxSize=10000000 list=0 nul=0 "
           "json=0 dryRun=0";
    QTest::newRow("a size that is none")
        << QStringList{"--max-size", "ten", "a.pdf"} << Action::Refuse << "" << QString();
    QTest::newRow("a level 0") << QStringList{"--chapters=0", "a.pdf"} << Action::Refuse << ""
                               << QString();
    // Both options are accepted alone in rows above, so it is the pair that is refused. The same
    // holds for --json with --list and for -o with --beside.
    QTest::newRow("chapters and sizes") << QStringList{"--chapters", "--max-size", "1M", "a.pdf"}
                                        << Action::Refuse << "" << QString();
    QTest::newRow("chapters of some pages")
        << QStringList{"--chapters", "-p", "1-3", "a.pdf"} << Action::Refuse << "" << QString();
    // The field itself is known: the row with --chapters=2 accepts it. It is refused here because
    // nothing asks for chapters.
    QTest::newRow("a chapter's title without chapters")
        << QStringList{"--name", "{chapter}.pdf", "a.pdf"} << Action::Refuse << "" << QString();
    QTest::newRow("a template of an unknown field")
        << QStringList{"--name", "{title}.pdf", "a.pdf"} << Action::Refuse << "" << QString();
    QTest::newRow("JSON and a list")
        << QStringList{"--json", "--list", "a.pdf"} << Action::Refuse << "" << QString();
    QTest::newRow("version") << QStringList{"--version"} << Action::ShowVersion << "" << QString();
    QTest::newRow("--output with --beside")
        << QStringList{"-o", "x", "--beside", "a.pdf"} << Action::Refuse << "" << QString();
}

void TestCommandLine::parseSplit() {
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, options);
    QFETCH(QString, more);

    // The same for all rows: isSplit() has to recognise the command from the full argument list,
    // which parseSplit() then also gets with the program and "split" still in front.
    QVERIFY(commandline::isSplit({QStringLiteral("pagelift"), QStringLiteral("split")}));
    const commandline::Request request = commandline::parseSplit(
        QStringList{QStringLiteral("/usr/bin/pagelift"), QStringLiteral("split")} + arguments);
    QCOMPARE(request.action, action);
    // A refused request has no options worth reading, so only its message is checked: one line
    // that begins with the command's name and ends by pointing to the command's own help.
    if (action == Action::Refuse) {
        QVERIFY2(request.error.startsWith(QLatin1String("pagelift split: ")) &&
                     request.error.endsWith(QLatin1String("Try 'pagelift split --help'.")) &&
                     !request.error.contains(u'\n'),
                 qPrintable(request.error));
        return;
    }
    if (action != Action::Split)
        return;
    const commandline::SplitOptions& o = request.split;
    // Indexed by the enumerator's number, so the words have to stay in the order of the enum
    // behind o.existing, and a new enumerator needs a word here.
    const char* existing[] = {"ask", "replace", "keep"};
    // Puts the options into one line of text, so that a failed row shows all fields at once. arg()
    // fills the lowest marker left, so the calls have to follow the order of the fields, as does
    // the text in the rows.
    const QString read =
        QStringLiteral("documents=%1 pages=%2 combined=%3 every=%4 output=%5 beside=%6 "
                       "existing=%7 passwordFile=%8 jobs=%9 quiet=%10 notify=%11")
            .arg(o.documents.join(u','), o.pages)
            .arg(int(o.combined))
            .arg(o.every)
            .arg(o.output)
            .arg(int(o.beside))
            .arg(QLatin1String(existing[int(o.existing)]), o.passwordFile)
            .arg(o.jobs)
            .arg(int(o.quiet))
            .arg(int(o.notify));
    // An empty cell compares the text with itself, which passes; such rows are about the second
    // text only.
    QCOMPARE(read, options.isEmpty() ? read : options);
    const QString readMore =
        QStringLiteral("name=%1 flat=%2 chapters=%3 maxSize=%4 list=%5 nul=%6 json=%7 dryRun=%8")
            .arg(o.nameTemplate)
            .arg(int(o.flat))
            .arg(o.chapters)
            .arg(o.maxSize)
            .arg(int(o.list))
            .arg(int(o.nulEnds))
            .arg(int(o.json))
            .arg(int(o.dryRun));
    // An empty cell stands for the defaults instead of skipping the check, so a row about
    // documents and pages fails if one of these options is set by mistake.
    QCOMPARE(readMore, more.isEmpty() ? QStringLiteral("name= flat=0 chapters=0 maxSize=0 list=0 "
                                                       "nul=0 json=0 dryRun=0")
                                      : more);
}

// Creates a QCoreApplication only, so the test itself needs no display; a window could come only
// from the child process.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_cmdline.moc"
