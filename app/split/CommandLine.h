#pragma once

#include <QString>
#include <QStringList>

class QProcessEnvironment;

// The program's command line, read before any application object exists so
// that --help, --version and a wrong option answer without a display and
// without starting the window. "pagelift split ..." is the split without the
// window (isSplit, parseSplit): its texts are translated, so it is read once
// the application object and its translations are there.
namespace commandline {

enum class Action {
    OpenWindow,    // start the window with startArguments
    ShowHelp,      // print helpText() and end
    ShowVersion,   // print versionText() and end
    Refuse,        // print error on standard error and end with UsageErrorStatus
    Split,         // split the documents of split without the window
    ShowSplitHelp, // print splitHelpText() and end ("pagelift help split" too)
};

// The exit status of a wrong command line, as other command-line tools use it.
inline constexpr int UsageErrorStatus = 2;

// What "pagelift split" is asked to do.
struct SplitOptions {
    QStringList documents; // as given
    // The pages in the grammar of "Tick Pages..." ("1-5, 8, 10-"); empty:
    // every page. Its form is checked; pages beyond a document are not.
    QString pages;
    bool combined = false; // the pages in one file
    int every = 0;         // files of this many pages; 0: one file per page
    QString output;        // the folder for the document folders; empty: the current one
    bool beside = false;   // each document folder beside its document
    enum class Existing { Ask, Replace, Keep };
    Existing existing = Existing::Ask;
    QString passwordFile; // the password's file; "-" standard input; empty: none
    int jobs = 0;         // worker threads; 0: the engine's choice
    bool quiet = false;
    bool notify = false; // the result in a desktop notification
    // The files' names (plan::NameTemplate); empty: as the window names them.
    QString nameTemplate;
    bool flat = false;    // the files straight into the output folder, no document folder
    int chapters = 0;     // one file per outline entry of this level (1: the top); 0: no
    qint64 maxSize = 0;   // files of as many pages as fit in this many bytes; 0: no
    bool list = false;    // every file written or kept on standard output, one a line
    bool nulEnds = false; // the list's lines end with NUL (-0)
    bool json = false;    // one JSON document of the whole command on standard output
    bool dryRun = false;  // what would be written, writing nothing
};

struct Request {
    Action action = Action::OpenWindow;
    // For frmStep1::openStartArguments: the program, then the PDF to open at
    // start when one was given.
    QStringList startArguments;
    // One line without its line end, naming the program first.
    QString error;
    SplitOptions split; // for Split
};

// The arguments as the program received them, in the local encoding, as
// QCoreApplication::arguments() reads them.
QStringList argumentsOf(int argc, const char* const* argv);

// Reads arguments, the program's name first. Qt's own options (-platform,
// -style, -session, ...) are accepted and left in place for QApplication,
// which reads them from the same arguments. "help" and "help split" are
// the help; a first word that names no file and can only be meant as a
// command is refused as an unknown one.
Request parse(const QStringList& arguments);

// Whether the window can open where the program runs: the platform Qt will
// use (-platform, else QT_QPA_PLATFORM, else the desktop's) finds a display
// (DISPLAY or -display for X11, the Wayland socket for Wayland; any other
// platform is taken at its word). Without one Qt would abort the program.
bool windowCanOpen(const QStringList& arguments, const QProcessEnvironment& environment);

// What a terminal is told when the window cannot open (a QCoreApplication
// must exist).
QString noDisplayText();

// The usage for --help. It names the program by the application's first
// argument, so a QCoreApplication must exist.
QString helpText();

// True when arguments (the program's name first) ask for "split".
bool isSplit(const QStringList& arguments);

// Reads the arguments of "pagelift split" (the program's name first, then
// "split"): Split, ShowSplitHelp, or Refuse with an error that names what is
// wrong (an unknown option, a bad page range, no PDF given).
Request parseSplit(const QStringList& arguments);

// The bytes a size such as "10M", "500k", "1.5G" (1024-based), "10MB"
// (1000-based) or "2000000" stands for; 0 when text is none.
qint64 sizeOf(const QString& text);

// The usage for "pagelift split --help" (a QCoreApplication must exist).
QString splitHelpText();

// "Brambleton Pagelift 1.2.0".
QString versionText();

} // namespace commandline
