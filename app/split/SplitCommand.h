#pragma once

#include "CommandLine.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class PrivateTempFolder;

// "pagelift split": each document through the run the window uses
// (ExtractionRun, on a DocumentSession that draws no pages), with the
// terminal in the window's place. The run's outcome becomes one line per
// document that fails ("pagelift: FILE: reason") and the exit status; a
// signal stops the run after the page in hand. It needs no display and
// starts no page renderer. A QCoreApplication must exist.
class SplitCommand {
    Q_DECLARE_TR_FUNCTIONS(SplitCommand)

public:
    explicit SplitCommand(const commandline::SplitOptions& options);
    ~SplitCommand();
    SplitCommand(const SplitCommand&) = delete;
    SplitCommand& operator=(const SplitCommand&) = delete;

    // Splits every document in turn; the exit status: 0 when every one was
    // split, 1 when any failed, 128 + the signal's number after a signal.
    int run();

    // Reads arguments (the program's name first, then "split") and runs the
    // command: the exit status, 2 for a wrong command line.
    static int main(const QStringList& arguments);

private:
    class Host;
    class Prompt;
    // Splits one document; false, having said why, when it was not split.
    bool split(const QString& document, PrivateTempFolder& temp);
    // Opens document into session: with the password given, else asking for
    // it on the terminal; false, having said why, when it cannot be opened.
    bool open(const QString& document, class DocumentSession& session);
    // "pagelift: FILE: reason" on standard error, kept for the notification.
    void fail(const QString& document, const QString& reason);
    // A line of the summary (not on a terminal, not quiet), kept too.
    void report(const QString& line);
    void notifyResult(int documents) const;

    commandline::SplitOptions m_options;
    QString m_program;     // the program's name, for the failure lines
    QString m_destination; // the folder for the document folders, ending with "/"
    QString m_password;    // read from --password-file; never shown
    bool m_havePassword = false;
    int m_signal = 0;               // the first signal that arrived
    int m_failed = 0;
    QStringList m_failures; // the failure lines, for the notification
    QStringList m_done;     // the documents split, for the notification
    QString m_lastFolder;   // the document folder written last
};
