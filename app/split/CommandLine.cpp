/*
 * Turns the program's arguments into a Request that says what to do, and builds the help, version
 * and no-display texts. There are two separate grammars: parse reads the window's options,
 * parseSplit those that follow the word "split". isSplit has to choose between them first, because
 * parse treats a leading "split" as an unknown command unless a file has that name. parseSplit
 * hands one SplitOptions through a chain of readers, where later ones rely on fields set by
 * earlier ones and the first mistake ends the reading. Nothing is printed here and the program is
 * not ended: the caller acts on the Request.
 */
#include "CommandLine.h"

#include "AppInfo.h"
#include "NameTemplate.h"
#include "PageRanges.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace commandline {

namespace {

// The translation context of the texts.
struct Text {
    // Gives the free functions here a static tr(), which they would otherwise lack, having no
    // QObject class around them.
    Q_DECLARE_TR_FUNCTIONS(commandline)
};

// configure registers the options under these names and parse asks for them by the same ones, so
// the two cannot drift apart.
const QString HelpName = QStringLiteral("help");
const QString VersionName = QStringLiteral("version");

// The options QGuiApplication and QApplication read themselves (Qt's
// --help-all, the X11 ones and the widget style): a desktop's session manager
// restarts the program with -session, a user may choose a -style. Accepted
// here, hidden from the help, and read by Qt from the arguments.
struct QtOption {
    const char* name;
    // Decides whether the parser takes the next argument as the option's value. If it were nullptr
    // for "style", the "fusion" of "-style fusion" would be left over as a PDF to open.
    const char* valueName; // nullptr for a switch
};
constexpr QtOption QtOptions[] = {
    {"platform", "platformName[:options]"},
    {"platformpluginpath", "path"},
    {"platformtheme", "theme"},
    {"plugin", "plugin"},
    {"qmljsdebugger", "value"},
    {"qwindowgeometry", "geometry"},
    {"qwindowicon", "icon"},
    {"qwindowtitle", "title"},
    {"reverse", nullptr},
    {"session", "session"},
    {"display", "display"},
    {"geometry", "geometry"},
    {"style", "style"},
    {"stylesheet", "stylesheet"},
    {"widgetcount", nullptr},
};

void configure(QCommandLineParser& parser) {
    // Qt's options are single-dash words ("-platform"); ours take one or two
    // dashes ("-h", "--help").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // arg() applies to the translated text alone, where it fills both places of %1; the
    // description in front of it is not searched for markers.
    parser.setApplicationDescription(
        QString::fromUtf8(AppInfo::Description) + QStringLiteral(".\n") +
        Text::tr("A window lists the pages of a PDF document and writes the chosen\n"
                 "pages as one-page PDF files, or as one combined file.\n"
                 "\"%1 split [options] PDF...\" does it without the window; see\n"
                 "\"%1 split --help\".")
            .arg(QStringLiteral("pagelift")));
    // Help and version are ordinary options here: the parser only records that they were given,
    // and parse turns them into an action.
    parser.addOption(
        QCommandLineOption({QStringLiteral("h"), HelpName}, Text::tr("Show this help and quit.")));
    parser.addOption(QCommandLineOption({QStringLiteral("v"), VersionName},
                                        Text::tr("Show the program's version and quit.")));
    // This only feeds the help text. QCommandLineParser does not limit the number of positional
    // arguments, so parse counts them itself.
    parser.addPositionalArgument(QStringLiteral("PDF"),
                                 Text::tr("A PDF document to open at start."),
                                 QStringLiteral("[PDF]"));
    for (const QtOption& qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.valueName)
            option.setValueName(QString::fromLatin1(qt.valueName));
        // Hidden options are still accepted. An option missing from the table would make parse
        // refuse the command line as having an unknown option.
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QString programName(const QStringList& arguments) {
    // Only the last part of the path is kept, so "/usr/bin/pagelift" gives "pagelift". An empty
    // list or a path without a file name falls back to the fixed name below.
    const QString name =
        arguments.isEmpty() ? QString() : QFileInfo(arguments.constFirst()).fileName();
    return name.isEmpty() ? QStringLiteral("pagelift") : name;
}

const QString SplitName = QStringLiteral("split");

// The options of "pagelift split".
struct SplitParser {
    // The options are members so that the readers ask for them by object, as in
    // isSet(split.pages), and not by repeated strings. Their initializers run before the
    // constructor's body, which registers them with the parser. The parser keeps Qt's default mode
    // for single dashes, unlike the window's: "-nq" means -n and -q, and "-j4" gives 4 to -j.
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            Text::tr("Show this help and quit.")};
    QCommandLineOption version{QStringLiteral("version"),
                               Text::tr("Show the program's version and quit.")};
    QCommandLineOption pages{{QStringLiteral("p"), QStringLiteral("pages")},
                             Text::tr("The pages to write, as \"Tick Pages...\" takes them: pages "
                                      "and ranges such as 1-5, 8, 10- (default: every page)."),
                             Text::tr("RANGES")};
    QCommandLineOption combined{{QStringLiteral("c"), QStringLiteral("combined")},
                                Text::tr("Write the pages into one file, Name_selected.pdf.")};
    QCommandLineOption every{{QStringLiteral("e"), QStringLiteral("every")},
                             Text::tr("Write the pages into files of N pages each, in page order, "
                                      "named after their first and last page: Name1-10.pdf, "
                                      "Name11-20.pdf, ..."),
                             QStringLiteral("N")};
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              Text::tr("Make the document folders in FOLDER (default: the current "
                                       "folder)."),
                              Text::tr("FOLDER")};
    QCommandLineOption beside{QStringLiteral("beside"),
                              Text::tr("Make each document folder beside its document.")};
    QCommandLineOption replace{QStringLiteral("replace"),
                               Text::tr("Replace the files that are there already.")};
    QCommandLineOption keep{QStringLiteral("keep"),
                            Text::tr("Keep the files that are there already and write the "
                                     "others. With neither option the terminal asks; without "
                                     "a terminal nothing is written for that document.")};
    QCommandLineOption passwordFile{QStringLiteral("password-file"),
                                    Text::tr("Read the password of protected documents from the "
                                             "first line of FILE (\"-\": standard input). "
                                             "Without it the terminal asks."),
                                    Text::tr("FILE")};
    // Reading checks only that N is at least 1; the upper limit named in the help is not applied
    // in this code.
    QCommandLineOption jobs{{QStringLiteral("j"), QStringLiteral("jobs")},
                            Text::tr("Copy the pages with N worker threads, shared by the "
                                     "documents split side by side (default, and at most: as "
                                     "many as the machine runs at once)."),
                            QStringLiteral("N")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")},
                             Text::tr("Show no progress and no summary; failures are still "
                                      "told.")};
    QCommandLineOption notify{QStringLiteral("notify"),
                              Text::tr("Tell the result in a desktop notification as well.")};
    // The value name makes the parser insist on a value. withChapterLevels supplies one where it
    // was left out, and splitHelpText shows the level as optional.
    QCommandLineOption chapters{
        QStringLiteral("chapters"),
        Text::tr("Write one file per chapter: per entry of the outline at LEVEL (1, the "
                 "default: the top level; --chapters=2 their sections), from its page to the "
                 "page before the next entry (that page too where the next entry starts below "
                 "its top), named \"Name NN Title.pdf\"; the pages before the first entry go "
                 "into a file of their own."),
        Text::tr("LEVEL")};
    QCommandLineOption maxSize{
        QStringLiteral("max-size"),
        Text::tr("Write files of as many pages in a row as fit in SIZE bytes (10M, 500k, 2G: "
                 "1024-based; 10MB: 1000-based), named as --every names them; a page larger "
                 "than SIZE gets a file of its own, with a warning."),
        Text::tr("SIZE")};
    QCommandLineOption name{
        QStringLiteral("name"),
        Text::tr("Name the files by TEMPLATE: text and the fields {name} (the document's "
                 "name), {page} (the page number, as wide as the page count, or {page:04} "
                 "four digits), {first} and {last} (a file's first and last page), {n} (the "
                 "file's number), {chapter} (its chapter's title); e.g. "
                 "'{name}-{page:04}.pdf'."),
        Text::tr("TEMPLATE")};
    QCommandLineOption flat{QStringLiteral("flat"),
                            Text::tr("Write the files straight into the output folder (or beside "
                                     "the document), with no document folder.")};
    QCommandLineOption list{QStringLiteral("list"),
                            Text::tr("Print every file written or kept on standard output, one "
                                     "path a line.")};
    QCommandLineOption nulEnds{QStringLiteral("0"),
                               Text::tr("As --list, each path ending with a NUL character (for "
                                        "xargs -0).")};
    QCommandLineOption json{
        QStringLiteral("json"),
        Text::tr("Print one JSON document on standard output: for each document its folder, its "
                 "files with their pages, the pages kept, and on failure the error's kind and "
                 "message.")};
    QCommandLineOption dryRun{{QStringLiteral("n"), QStringLiteral("dry-run")},
                              Text::tr("Say what would be written (as --list or --json show it), "
                                       "writing nothing.")};

    SplitParser() {
        parser.setApplicationDescription(
            Text::tr("Splits each PDF document into one-page PDF files, in a folder named after "
                     "the document, as the window does; without a display.\nExit status: 0 when "
                     "every document was split, 1 when any failed, 2 for a wrong command line, "
                     "130 after Ctrl+C and 143 after SIGTERM."));
        // The order of this list is the order of the options in the help. A new option member must
        // be added here too, or the parser refuses it as unknown.
        parser.addOptions({help,   version, pages,   combined, every,   chapters, maxSize,
                           output, beside,  flat,    name,     replace, keep,     passwordFile,
                           jobs,   list,    nulEnds, json,     dryRun,  quiet,    notify});
        parser.addPositionalArgument(QStringLiteral("PDF"), Text::tr("The PDF documents to split."),
                                     QStringLiteral("PDF..."));
    }
};

// "--chapters" without its level is the top level; QCommandLineParser knows
// no option whose value may be left out.
QStringList withChapterLevels(const QStringList& arguments) {
    // Only the bare word is rewritten, so a level has to be joined with "=". In "--chapters 2
    // a.pdf" the option becomes "--chapters=1", and "2" is left as a document beside a.pdf.
    QStringList read = arguments;
    for (qsizetype i = 1; i < read.size(); ++i) {
        // Everything after "--" is a file name, so a document that is really called "--chapters"
        // keeps its name.
        if (read.at(i) == QLatin1String("--"))
            break;
        if (read.at(i) == QLatin1String("--chapters"))
            read[i] = QStringLiteral("--chapters=1");
    }
    return read;
}

// A count of at least 1 given to option, or 0 when value is not one.
int countOf(const QString& value) {
    // toInt clears ok for text that is no number and for one too large for an int, so both give 0,
    // as "0" and "-3" do. Since 0 also means "not given" in SplitOptions, the readers ask isSet
    // before they treat it as a mistake.
    bool ok = false;
    const int count = value.trimmed().toInt(&ok);
    return ok && count >= 1 ? count : 0;
}

const QString HelpCommand = QStringLiteral("help");

// How many single-character edits turn a into b.
int editDistance(const QString& a, const QString& b) {
    // One row of the edit distance table, reused for each character of a: row[j] is the distance
    // from the part of a read so far to the first j characters of b. It starts with a read to
    // nothing, where j insertions are needed. Two swapped letters count as two edits, so "splti"
    // is 2 away from "split".
    QList<int> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value at j - 1, which the row itself no longer has once that
        // place is overwritten.
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            // The cheapest of dropping a's character, inserting b's, and replacing one by the
            // other, which costs nothing when they are equal. At this point row[j] is still from
            // the previous row, while row[j - 1] is already from this one.
            row[j] = std::min(
                {row[j] + 1, row[j - 1] + 1, diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A word that can only be meant as a command: no file of that name, no
// folder or extension in it, letters first.
bool looksLikeCommand(const QString& word) {
    // "report.pdf", "docs/a" and "2024" do not match, so they stay file names even when no such
    // file exists, and the mistake is not reported as an unknown command.
    static const QRegularExpression command(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*$"));
    // The disk is asked only when the pattern matches. A file called "report" in the current
    // folder is therefore opened, while the same word without such a file is refused.
    return command.match(word).hasMatch() && !QFileInfo::exists(word);
}

// "unknown command "splti" (did you mean "split"?); ..."
QString unknownCommand(const QString& word) {
    QString text = QStringLiteral("Unknown command \"%1\"").arg(word);
    for (const QString& known : {SplitName, HelpCommand}) {
        // Up to two edits are allowed, enough for one swapped pair: "hlep" still suggests "help".
        // Case is ignored for the suggestion only; the commands themselves are matched exactly.
        if (editDistance(word.toLower(), known) <= 2) {
            text += QStringLiteral(" (did you mean \"%1\"?)").arg(known);
            break;
        }
    }
    return text + QLatin1Char('.');
}

} // namespace

QStringList argumentsOf(int argc, const char* const* argv) {
    QStringList arguments;
    // The program's name stays at index 0; the functions that take this list rely on that and look
    // for options from index 1.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The order of the checks decides which answer wins. An unknown option is refused even beside
// --help, help comes before version, and both come before anything said about the files. Only when
// nothing has returned earlier does the request keep its default action, OpenWindow.
Request parse(const QStringList& arguments) {
    QCommandLineParser parser;
    configure(parser);
    const QString program = programName(arguments);
    const auto refuse = [&program](const QString& reason) {
        Request request;
        request.action = Action::Refuse;
        // Both values go into one arg() call, so a "%1" typed by the user and repeated in reason
        // is left as it is and not replaced by the program's name.
        request.error = QStringLiteral("%1: %2 Try '%1 --help'.").arg(program, reason);
        return request;
    };

    // parse() returns false on a mistake, where process() would print the message and exit by
    // itself.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    Request request;
    if (parser.isSet(HelpName)) {
        request.action = Action::ShowHelp;
        return request;
    }
    if (parser.isSet(VersionName)) {
        request.action = Action::ShowVersion;
        return request;
    }
    const QStringList files = parser.positionalArguments();
    // What follows "--" is a file, whatever its name.
    const qsizetype endOfOptions = arguments.indexOf(QStringLiteral("--"), 1);
    // Compares places in the raw arguments, since the parser's list no longer shows where "--"
    // stood. For "pagelift -- help" the word is at 2 and "--" at 1, so help is a file; for
    // "pagelift help --" it is a command.
    const bool fileFirst = !files.isEmpty() && endOfOptions >= 0 &&
                           arguments.indexOf(files.constFirst(), 1) > endOfOptions;
    if (!files.isEmpty() && !fileFirst && files.constFirst() == HelpCommand) {
        if (files.size() == 1) {
            request.action = Action::ShowHelp;
            return request;
        }
        // A single "help" has returned above, so a second word exists here.
        if (files.size() == 2 && files.at(1) == SplitName) {
            request.action = Action::ShowSplitHelp;
            return request;
        }
        return refuse(unknownCommand(files.at(1)));
    }
    // Without this a mistyped command would reach the window as the name of a PDF that does not
    // exist.
    if (!files.isEmpty() && !fileFirst && looksLikeCommand(files.constFirst()))
        return refuse(unknownCommand(files.constFirst()));
    if (files.size() > 1)
        return refuse(QStringLiteral("One PDF document at most, %1 given.").arg(files.size()));
    // value(0) gives an empty string for an empty list, where at(0) would be out of range. Qt's
    // options and their values are gone from files, so "pagelift -style fusion a.pdf" becomes
    // "pagelift", "a.pdf".
    request.startArguments = QStringList{arguments.value(0)} + files;
    return request;
}

// Works out the platform first and then looks for a display for each candidate, stopping at the
// first that has one. It connects to nothing: for X11 a display name is enough, for Wayland the
// socket's path must exist.
bool windowCanOpen(const QStringList& arguments, const QProcessEnvironment& environment) {
    // Qt's own options, as QGuiApplication reads them: -platform, -display.
    QString platform;
    // The environment's display is the starting value; a -display option replaces it below.
    QString display = environment.value(QStringLiteral("DISPLAY"));
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        // Each option is accepted with one or two dashes, and with its value joined by "=" or as
        // the next argument. If it is repeated, the last value that is not empty counts.
        for (const QString& name : {QStringLiteral("platform"), QStringLiteral("display")}) {
            QString value;
            for (const QString& dashes : {QStringLiteral("-"), QStringLiteral("--")}) {
                if (argument == dashes + name && i + 1 < arguments.size())
                    value = arguments.at(i + 1);
                else if (argument.startsWith(dashes + name + QLatin1Char('=')))
                    value = argument.mid(dashes.size() + name.size() + 1);
            }
            // An empty value, also that of an unrelated argument, must not wipe out what an
            // earlier argument or DISPLAY gave.
            if (value.isEmpty())
                continue;
            (name == QLatin1String("platform") ? platform : display) = value;
        }
    }
    // The environment is asked only when no option named a platform, and the session type only
    // when that variable is empty too.
    if (platform.isEmpty())
        platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (platform.isEmpty())
        platform = environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland")
                       ? QStringLiteral("wayland;xcb")
                       : QStringLiteral("xcb");
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    // The platform may be a list in order of preference. With "wayland;xcb" a missing Wayland
    // socket is no failure yet, as long as an X11 display is named.
    for (const QString& candidate : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Options after a colon belong to the platform plugin and would spoil the comparison of
        // the name.
        const QString name = candidate.section(QLatin1Char(':'), 0, 0);
        if (name == QLatin1String("xcb")) {
            if (!display.isEmpty())
                return true;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            // A relative socket name is looked up in the runtime folder: with XDG_RUNTIME_DIR set
            // to "/run/user/1000" and WAYLAND_DISPLAY unset, that is "/run/user/1000/wayland-0".
            // An absolute path is taken as it is.
            const QString socket =
                environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
            if (QFileInfo::exists(
                    QDir::isAbsolutePath(socket) ? socket : runtime + QLatin1Char('/') + socket))
                return true;
        } else {
            // offscreen, vnc, eglfs, ...: no display to look for.
            return true;
        }
    }
    return false;
}

QString noDisplayText() {
    return Text::tr("%1: no display: the window cannot open. To split PDF documents from a "
                    "terminal use \"%1 split\" (see \"%1 split --help\").")
        .arg(programName(QCoreApplication::arguments()));
}

QString helpText() {
    // A fresh parser set up by the same configure that parse uses, so the help lists the options
    // that are really accepted.
    QCommandLineParser parser;
    configure(parser);
    return parser.helpText();
}

bool isSplit(const QStringList& arguments) {
    // Only the exact word right after the program's name counts. "pagelift -- split" is not the
    // command, which leaves a way to open a file of that name in the window.
    return arguments.size() >= 2 && arguments.at(1) == SplitName;
}

namespace {

// The readers of "pagelift split"'s options, each of a few that belong
// together, in the order their mistakes are told. Each returns what is wrong
// (the first it finds), empty when nothing is.

// --pages, --combined and --every.
QString readPages(const SplitParser& split, SplitOptions& options) {
    const QCommandLineParser& parser = split.parser;
    if (parser.isSet(split.pages)) {
        options.pages = parser.value(split.pages);
        const QString error = plan::PageRangesFormError(options.pages);
        if (!error.isEmpty())
            return Text::tr("--pages: %1").arg(error);
    }
    options.combined = parser.isSet(split.combined);
    if (parser.isSet(split.every)) {
        options.every = countOf(parser.value(split.every));
        if (options.every == 0)
            return Text::tr("--every takes a number of pages, 1 or more, not \"%1\".")
                .arg(parser.value(split.every));
    }
    // readChaptersAndSizes would catch this pair as well, but its message names all four options;
    // this one names just the two that were given.
    if (options.combined && options.every > 0)
        return Text::tr("--combined and --every cannot go together.");
    return QString();
}

// --output, --beside, --replace and --keep: where the files go, and what
// becomes of those there already.
QString readDestination(const SplitParser& split, SplitOptions& options) {
    const QCommandLineParser& parser = split.parser;
    // value() is empty when the option was not given, which SplitOptions reads as the current
    // folder.
    options.output = parser.value(split.output);
    options.beside = parser.isSet(split.beside);
    if (options.beside && parser.isSet(split.output))
        return Text::tr("--output and --beside cannot go together.");
    if (parser.isSet(split.replace) && parser.isSet(split.keep))
        return Text::tr("--replace and --keep cannot go together.");
    // Both options together have been refused above, so the order of these tests does not matter.
    options.existing = parser.isSet(split.replace) ? SplitOptions::Existing::Replace
                       : parser.isSet(split.keep)  ? SplitOptions::Existing::Keep
                                                   : SplitOptions::Existing::Ask;
    return QString();
}

// --password-file, --jobs, --quiet and --notify: how the documents are
// opened and run, and what is told of them.
QString readRun(const SplitParser& split, SplitOptions& options) {
    const QCommandLineParser& parser = split.parser;
    options.passwordFile = parser.value(split.passwordFile);
    // An empty name would later look like no password file at all, so "--password-file=" with
    // nothing behind it is refused here and not silently ignored.
    if (parser.isSet(split.passwordFile) && options.passwordFile.isEmpty())
        return Text::tr("--password-file takes a file, or \"-\" for standard input.");
    if (parser.isSet(split.jobs)) {
        options.jobs = countOf(parser.value(split.jobs));
        if (options.jobs == 0)
            return Text::tr("--jobs takes a number of threads, 1 or more, not \"%1\".")
                .arg(parser.value(split.jobs));
    }
    options.quiet = parser.isSet(split.quiet);
    options.notify = parser.isSet(split.notify);
    return QString();
}

// --chapters and --max-size, and the ways of making files that exclude each
// other (readPages has read the others).
QString readChaptersAndSizes(const SplitParser& split, SplitOptions& options) {
    const QCommandLineParser& parser = split.parser;
    if (parser.isSet(split.chapters)) {
        options.chapters = countOf(parser.value(split.chapters));
        if (options.chapters == 0)
            return Text::tr("--chapters takes a level of the outline, 1 or more, not "
                            "\"%1\".")
                .arg(parser.value(split.chapters));
    }
    if (parser.isSet(split.maxSize)) {
        // sizeOf gives 0 for text that is no size, and 0 in maxSize means no limit; without the
        // check below a mistyped size would turn the option off.
        options.maxSize = sizeOf(parser.value(split.maxSize));
        if (options.maxSize <= 0)
            return Text::tr("--max-size takes a size such as 10M, 500k or 2000000, not "
                            "\"%1\".")
                .arg(parser.value(split.maxSize));
    }
    // Each way of grouping pages counts as 1 when chosen. "--every 10 --max-size 10M" gives 0 + 1
    // + 0 + 1 = 2 and is refused; a sum of 0 is the default of one file per page.
    const int ways = int(options.combined) + int(options.every > 0) + int(options.chapters > 0) +
                     int(options.maxSize > 0);
    if (ways > 1)
        return Text::tr("--combined, --every, --chapters and --max-size cannot go "
                        "together.");
    if (options.chapters > 0 && !options.pages.isEmpty())
        return Text::tr("--chapters and --pages cannot go together.");
    return QString();
}

// --flat and --name: the files' names (after --chapters, which {chapter}
// needs).
QString readNames(const SplitParser& split, SplitOptions& options) {
    const QCommandLineParser& parser = split.parser;
    options.flat = parser.isSet(split.flat);
    if (parser.isSet(split.name)) {
        options.nameTemplate = parser.value(split.name);
        // Built only to check the text; what the request carries on is the template string itself.
        const plan::NameTemplate names(options.nameTemplate);
        if (!names.error().isEmpty())
            return Text::tr("--name: %1").arg(names.error());
        // Depends on readChaptersAndSizes having run: before it chapters is still 0, and every
        // template with {chapter} would be refused.
        if (names.uses(plan::NameTemplate::Field::Chapter) && options.chapters == 0)
            return Text::tr("--name: {chapter} names chapters, which only --chapters "
                            "writes.");
    }
    return QString();
}

// --list, -0, --json and --dry-run: what goes to standard output.
QString readListing(const SplitParser& split, SplitOptions& options) {
    const QCommandLineParser& parser = split.parser;
    options.nulEnds = parser.isSet(split.nulEnds);
    // -0 switches the list on by itself, so the check below also refuses -0 together with --json.
    options.list = parser.isSet(split.list) || options.nulEnds;
    options.json = parser.isSet(split.json);
    if (options.json && options.list)
        return Text::tr("--json and --list cannot go together.");
    options.dryRun = parser.isSet(split.dryRun);
    return QString();
}

} // namespace

// Expects arguments for which isSplit is true, since the second one is dropped without a look:
// "pagelift split -n a.pdf" is parsed as "pagelift -n a.pdf". The result is ShowSplitHelp,
// ShowVersion, Refuse, or Split with every option read and checked.
Request parseSplit(const QStringList& arguments) {
    SplitParser split;
    QCommandLineParser& parser = split.parser;
    const QString program = programName(arguments);
    const auto refuse = [&program](const QString& reason) {
        Request request;
        request.action = Action::Refuse;
        request.error =
            Text::tr("%1 split: %2 Try '%1 split --help'.").arg(program, reason.trimmed());
        return request;
    };
    // The program's name, then what follows "split".
    if (!parser.parse(withChapterLevels(QStringList{arguments.value(0)} + arguments.mid(2))))
        return refuse(parser.errorText());
    Request request;
    // Answered before the documents are counted, so "pagelift split --help" works without naming a
    // PDF.
    if (parser.isSet(split.help)) {
        request.action = Action::ShowSplitHelp;
        return request;
    }
    if (parser.isSet(split.version)) {
        request.action = Action::ShowVersion;
        return request;
    }
    // A reference into the request: what the readers store here is what the caller receives.
    SplitOptions& options = request.split;
    options.documents = parser.positionalArguments();
    if (options.documents.isEmpty())
        return refuse(Text::tr("No PDF document given."));
    using Reader = QString (*)(const SplitParser&, SplitOptions&);
    // The order is needed, not only tidy: the check for exclusive ways uses what readPages stored,
    // and readNames uses the chapters level. On a mistake the half-filled options are dropped,
    // because refuse builds a new Request.
    for (const Reader read :
         {readPages, readDestination, readRun, readChaptersAndSizes, readNames, readListing}) {
        const QString error = read(split, options);
        if (!error.isEmpty())
            return refuse(error);
    }
    request.action = Action::Split;
    return request;
}

qint64 sizeOf(const QString& text) {
    // Captures the number, an optional unit letter and an optional suffix. A sign, a decimal comma
    // or a space inside the number does not match and gives 0.
    static const QRegularExpression size(
        QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)\\s*([kKmMgG]?)(i?[bB]?)\\s*$"));
    const QRegularExpressionMatch match = size.match(text);
    if (!match.hasMatch())
        return 0;
    const QString unit = match.captured(2).toUpper();
    const QString suffix = match.captured(3);
    // "10MB" counts in thousands, "10M" and "10MiB" in 1024s; a plain "B" is bytes.
    const bool decimal =
        !unit.isEmpty() && suffix.compare(QLatin1String("b"), Qt::CaseInsensitive) == 0;
    // An "i" makes sense only after a unit letter, so "10iB" is no size, while "10B" and "10" are
    // both ten bytes.
    if (unit.isEmpty() && suffix.startsWith(QLatin1Char('i')))
        return 0;
    const double base = decimal ? 1000.0 : 1024.0;
    // K, M and G give the powers 1, 2 and 3. The empty unit needs its own case because indexOf
    // finds an empty string at 0, which would make "500" count as 500k.
    const int power = unit.isEmpty() ? 0 : QStringLiteral("KMG").indexOf(unit) + 1;
    // "1.5G" gives 1.5 * 1024^3 = 1610612736, "10M" 10485760 and "10MB" 10000000. With power 0 the
    // factor is 1 whatever the base.
    const double bytes = match.captured(1).toDouble() * std::pow(base, power);
    // The conversion drops a fraction of a byte, so "1.5" is 1 and "0.5" is refused. The upper
    // bound lies well inside the range of qint64, where converting a larger double would be
    // undefined.
    return bytes >= 1 && bytes < 1e15 ? qint64(bytes) : 0;
}

QString splitHelpText() {
    SplitParser split;
    // The parser's own text is adjusted in two places. The option's entry is found by its exact
    // wording with the same translated LEVEL that the option was declared with; if the two
    // differed, the replacement would find nothing and leave the text unchanged.
    QString text = split.parser.helpText();
    // Qt's first line names the program alone: the command comes first.
    const QString program = programName(QCoreApplication::arguments());
    // Replaces up to the first line end but not the line end itself, so the rest of the help keeps
    // its layout.
    text.replace(0, text.indexOf(QLatin1Char('\n')),
                 Text::tr("Usage: %1 split [options] PDF...").arg(program));
    // Its level may be left out: QCommandLineParser writes it as needed.
    text.replace(QStringLiteral("--chapters <%1>").arg(Text::tr("LEVEL")),
                 QStringLiteral("--chapters[=%1]").arg(Text::tr("LEVEL")));
    return text;
}

// Uses only the program's constants, so unlike the help texts it needs no application object.
QString versionText() {
    return QString::fromUtf8(AppInfo::Title) + QLatin1Char(' ') +
           QString::fromUtf8(AppInfo::Version);
}

} // namespace commandline
