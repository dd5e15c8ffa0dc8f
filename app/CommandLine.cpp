/*
 * Turns the raw command line into a Request that says whether to open the window, print help or
 * the version, or refuse. argumentsOf decodes argv, and parse checks the result against the
 * options set by configure. helpText runs the same configure on a parser of its own, so the usage
 * lists the options that parse accepts. Nothing here prints or exits; the caller acts on the
 * Request.
 */
#include "CommandLine.h"

#include "AppInfo.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace commandline {

namespace {

const QString HelpName = QStringLiteral("help");
const QString VersionName = QStringLiteral("version");

// The options QGuiApplication and QApplication read themselves (Qt's
// --help-all, the X11 ones and the widget style): a desktop's session manager
// restarts the program with -session, a user may choose a -style. Accepted
// here, hidden from the help, and read by Qt from the arguments.
struct QtOption {
    const char* name;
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
    parser.setApplicationDescription(
        QString::fromUtf8(AppInfo::Description) +
        QStringLiteral(".\nA window lists the pages of a PDF document and writes the chosen\n"
                       "pages as one-page PDF files, or as one combined file."));
    parser.addOption(QCommandLineOption({QStringLiteral("h"), HelpName},
                                        QStringLiteral("Show this help and quit.")));
    parser.addOption(QCommandLineOption({QStringLiteral("v"), VersionName},
                                        QStringLiteral("Show the program's version and quit.")));
    parser.addPositionalArgument(QStringLiteral("PDF"),
                                 QStringLiteral("A PDF document to open at start."),
                                 QStringLiteral("[PDF]"));
    for (const QtOption& qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        // A value name makes the option take the next argument. Without one, "-style fusion" would
        // leave "fusion" among the positional arguments, where parse counts it as a document.
        if (qt.valueName)
            option.setValueName(QString::fromLatin1(qt.valueName));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QString programName(const QStringList& arguments) {
    // "/opt/bin/pagelift" gives "pagelift"; an empty list or a path ending in a slash has no file
    // name and gets the fixed name below.
    const QString name =
        arguments.isEmpty() ? QString() : QFileInfo(arguments.constFirst()).fileName();
    return name.isEmpty() ? QStringLiteral("pagelift") : name;
}

} // namespace

QStringList argumentsOf(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

Request parse(const QStringList& arguments) {
    QCommandLineParser parser;
    configure(parser);
    const QString program = programName(arguments);
    const auto refuse = [&program](const QString& reason) {
        Request request;
        request.action = Action::Refuse;
        // Both values go into one arg call, so a "%1" the user typed that comes back in reason is
        // not replaced in turn.
        request.error = QStringLiteral("%1: %2 Try '%1 --help'.").arg(program, reason);
        return request;
    };

    // QCommandLineParser::parse only reports failure, where process would print and end the
    // program. It comes first, so a wrong option is refused even beside --help.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    Request request;
    // Help wins over version, and both come before the count of documents: "--help a.pdf b.pdf"
    // still shows the help.
    if (parser.isSet(HelpName)) {
        request.action = Action::ShowHelp;
        return request;
    }
    if (parser.isSet(VersionName)) {
        request.action = Action::ShowVersion;
        return request;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return refuse(QStringLiteral("One PDF document at most, %1 given.").arg(files.size()));
    // Options are left out: "pagelift -style fusion a.pdf" gives "pagelift", "a.pdf". The action
    // keeps its default, OpenWindow.
    request.startArguments = QStringList{arguments.value(0)} + files;
    return request;
}

QString helpText() {
    QCommandLineParser parser;
    configure(parser);
    return parser.helpText();
}

QString versionText() {
    return QString::fromUtf8(AppInfo::Title) + QLatin1Char(' ') +
           QString::fromUtf8(AppInfo::Version);
}

} // namespace commandline
