#include "AppInfo.h"
#include "CommandLine.h"
#include "DocumentOpening.h"
#include "EndSignals.h"
#include "PdfEngine.h"
#include "PrivateTempFolder.h"
#include "QtWindowServices.h"
#include "SplitCommand.h"
#include "Translations.h"
#include "WindowProgram.h"
#include "frmStep1.h"

#include <QApplication>
#include <QProcessEnvironment>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// "pagelift split ...": the split without the window, to its exit status.
int runSplit(int& argc, char* argv[], const QStringList& arguments) {
    // No display, no window, no page renderer: Qt Core alone.
    EndSignals::catchEarly();
    QCoreApplication core(argc, argv);
    translations::install(QLocale());
    PrivateTempFolder::removeStale();
    PdfEngine::tuneProcessHeap();
    // It ends when its runs have: the memory goes back with the process.
    PdfEngine::keepMemoryAfterRuns();
    const int status = SplitCommand::main(arguments);
#ifndef __SANITIZE_ADDRESS__
    // The parses of the documents split last are still being freed: they
    // go with the process, every file it wrote whole and named by then.
    // (A sanitizer build waits for them, to check what they leave.)
    if (intake::underWay() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
#endif
    return status;
}

// The exit status of a request the terminal answers alone (the version, the
// help, a wrong command line); none when the window is to open.
std::optional<int> answerOnTerminal(const commandline::Request& request, int& argc, char* argv[]) {
    switch (request.action) {
    case commandline::Action::ShowVersion:
        print(stdout, commandline::versionText() + QLatin1Char('\n'));
        return 0;
    case commandline::Action::ShowHelp:
    case commandline::Action::ShowSplitHelp: {
        // The usage line names the program from the application's arguments.
        QCoreApplication core(argc, argv);
        translations::install(QLocale());
        print(stdout, request.action == commandline::Action::ShowHelp
                          ? commandline::helpText()
                          : commandline::splitHelpText());
        return 0;
    }
    case commandline::Action::Refuse:
        print(stderr, request.error + QLatin1Char('\n'));
        return commandline::UsageErrorStatus;
    case commandline::Action::OpenWindow:
    case commandline::Action::Split:
        break;
    }
    return std::nullopt;
}

// The window, opening startArguments' document, until it is closed.
int runWindow(int& argc, char* argv[], const QStringList& startArguments) {
    // A signal while the window comes up ends it once it is up.
    EndSignals::catchEarly();
    // What instances killed earlier left behind (pictures of pages).
    PrivateTempFolder::removeStale();
    PdfEngine::tuneProcessHeap();
    // Started while the window comes up and the user picks a document.
    PdfEngine::keepRendererReady();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(AppInfo::Title));
    QApplication::setApplicationVersion(QString::fromUtf8(AppInfo::Version));
    // Lets the desktop match the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(AppInfo::AppId));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/pagelift.svg")));
    // The window in the language of the user's locale (LANGUAGE, else LC_ALL,
    // LC_MESSAGES or LANG).
    translations::install(QLocale());

    QtWindowServices services;
    int status = 0;
    {
        frmStep1 window(services);
        if (const QScreen* screen = window.screen()) {
            const QRect area = screen->availableGeometry();
            window.move(area.center() - window.rect().center());
        }
        window.show();

        window.openStartArguments(startArguments);
        status = execWindow(app, window);
    }
    // Closed while a document was still being read, or with one open whose
    // parse is still being freed: the program ends now, without waiting for
    // either, and without the destructors of static objects that their
    // thread may still use. Nothing is left to save by then.
    if (intake::underWay() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    const QStringList arguments = commandline::argumentsOf(argc, argv);
    if (commandline::isSplit(arguments))
        return runSplit(argc, argv, arguments);

    // Read before QApplication, which needs a display: --help, --version and
    // a wrong option answer on the terminal alone.
    const commandline::Request request = commandline::parse(arguments);
    if (const std::optional<int> status = answerOnTerminal(request, argc, argv))
        return *status;
    // Qt aborts the program when its platform finds no display: a terminal
    // without one is told what to use instead.
    if (!commandline::windowCanOpen(arguments, QProcessEnvironment::systemEnvironment())) {
        QCoreApplication core(argc, argv);
        translations::install(QLocale());
        print(stderr, commandline::noDisplayText() + QLatin1Char('\n'));
        return 1;
    }
    return runWindow(argc, argv, request.startArguments);
}
