#pragma once

#include "ExtractionRun.h"
#include "RunServices.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <thread>

class DocumentSession;
class Inbox;
class PrivateTempFolder;

// One extraction run on a thread of its own, for a host whose thread must
// never wait (the window): it reports by queued signals, and its questions
// come to the host's thread as signals, which the host answers
// (answerExisting(), answerFile()) while the run's thread waits for the
// answer. The session and the temporary folder are the run's from start()
// until finished() (the host touches neither meanwhile); all three outlive
// this object, whose end waits for the run's thread (which ends at once once
// the host is ending, after the page in hand).
class RunThread : public QObject {
    Q_OBJECT

public:
    RunThread(DocumentSession& session, PrivateTempFolder& temp, const RunChoice& choice,
              QObject* parent = nullptr);
    ~RunThread() override; // end(), then waits for the thread
    RunThread(const RunThread&) = delete;
    RunThread& operator=(const RunThread&) = delete;

    // Starts the run. Once.
    void start();

    // The run ends after the page in hand: the pages written stay, whole.
    void requestStop();
    bool stopRequested() const;

    // While held, the run waits once it has written the page in hand, until
    // let go (or ended): a host holds it while it asks whether to stop, so
    // that a stop ends it where it was when the question came.
    void setHeld(bool held);

    // The host is ending: from the moment this returns the run names no
    // file, asks nothing (a question waiting is answered Cancel) and ends,
    // touching nothing more; finished() then says Closed, if this object
    // still lives to say it. Only a file of several pages being written
    // then, which the engine names as it ends writing it, still gets its
    // name, whole: the run's thread ends after it.
    void end();

    // Whether the run has started and finished() has not been emitted.
    bool isRunning() const { return m_running; }

    // The answers to existingFound() and fileFound().
    void answerExisting(RunServices::Existing answer);
    void answerFile(bool replace);

    // Test seam: called on the run's thread at each step it reports, before
    // the host is told of it (a test may hold the run there).
    std::function<void(const RunServices::Progress&)> onRunThread;

signals:
    // The run has begun to write, or counted a page as written.
    void progressed(const RunServices::Progress& progress);
    // Before anything is written: taken are the files of the run that exist
    // in documentFolder. Answer with answerExisting().
    void existingFound(const QStringList& taken, const QString& documentFolder);
    // Before a file exists that the first answer did not cover. Answer with
    // answerFile().
    void fileFound(const QString& file);
    // The run's end.
    void finished(const RunOutcome& outcome);

private:
    class Bridge;
    // What the run's thread tells the host's goes through here.
    Inbox* m_inbox;
    std::unique_ptr<Bridge> m_bridge;
    std::unique_ptr<ExtractionRun> m_run;
    std::thread m_thread;
    bool m_running = false;
};
