#pragma once

#include "CommandLine.h"
#include "DocumentSplit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

class SplitBatch;

// "pagelift split": each document through the run the window uses
// (ExtractionRun, on a DocumentSession that draws no pages), with the
// terminal in the window's place. Several documents are split side by side,
// each on a thread of its own (DocumentSplit), within the workers of one:
// what each comes to is told in the order of the command line, a document's
// lines together (one line per document that fails, "pagelift: FILE:
// reason", a summary of each split, --list's paths, --json's document), and
// the exit status. A signal stops the runs after the pages in hand. It needs
// no display and starts no page renderer. A QCoreApplication must exist.
class SplitCommand {
    Q_DECLARE_TR_FUNCTIONS(SplitCommand)

public:
    explicit SplitCommand(const commandline::SplitOptions& options);
    ~SplitCommand();
    SplitCommand(const SplitCommand&) = delete;
    SplitCommand& operator=(const SplitCommand&) = delete;

    // Splits every document; the exit status: 0 when every one was split, 1
    // when any failed, 128 + the signal's number after a signal.
    int run();

    // Reads arguments (the program's name first, then "split") and runs the
    // command: the exit status, 2 for a wrong command line.
    static int main(const QStringList& arguments);

private:
    // The steps of run(), in its order.
    // Reads --password-file; false, having said why, when it cannot.
    bool readPassword();
    // The settings every document reads, and the batch that shares the
    // workers among them: the documents' folders, in the order of the command
    // line.
    QStringList setUp();
    // Whether the folder for the document folders can take them; false,
    // having said why, when it cannot.
    bool destinationTakesFolders();
    // Splits the documents in order's order, on threads that take them in
    // turn, telling each as it ends, until every one has run or the batch
    // has stopped.
    void splitAll(const std::vector<size_t>& order);
    // The exit status, with --json's document and --notify's notification.
    int finish() const;

    // Tells what the documents that have ended came to, up to the first one
    // still under way, in the order of the command line.
    void tellEnded(bool last);
    void drawProgress(bool force);
    QString progressLine() const;
    void notifyResult() const;

    commandline::SplitOptions m_options;
    QString m_program; // the program's name, for the failure lines
    DocumentSplit::Settings m_settings;
    std::unique_ptr<SplitBatch> m_batch;
    std::vector<std::unique_ptr<DocumentSplit>> m_documents;
    std::atomic<int> m_told{0}; // the documents told so far
    int m_signal = 0;           // the first signal that arrived
    bool m_showProgress = false;
    QElapsedTimer m_clock; // since the command began
    QElapsedTimer m_drawn; // since the progress line was drawn (the terminal's lock held)
};
