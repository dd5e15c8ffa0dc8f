#pragma once

#include <QString>
#include <QStringList>

// The program's command line, read before any application object exists so
// that --help, --version and a wrong option answer without a display and
// without starting the window.
namespace commandline {

enum class Action {
    OpenWindow,  // start the window with startArguments
    ShowHelp,    // print helpText() and end
    ShowVersion, // print versionText() and end
    Refuse,      // print error on standard error and end with UsageErrorStatus
};

// The exit status of a wrong command line, as other command-line tools use it.
inline constexpr int UsageErrorStatus = 2;

struct Request {
    Action action = Action::OpenWindow;
    // For frmStep1::openStartArguments: the program, then the PDF to open at
    // start when one was given.
    QStringList startArguments;
    // One line without its line end, naming the program first.
    QString error;
};

// The arguments as the program received them, in the local encoding, as
// QCoreApplication::arguments() reads them.
QStringList argumentsOf(int argc, const char* const* argv);

// Reads arguments, the program's name first. Qt's own options (-platform,
// -style, -session, ...) are accepted and left in place for QApplication,
// which reads them from the same arguments.
Request parse(const QStringList& arguments);

// The usage for --help. It names the program by the application's first
// argument, so a QCoreApplication must exist.
QString helpText();

// "Brambleton Pagelift 1.02".
QString versionText();

} // namespace commandline
