#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT, SIGTERM and SIGHUP (Ctrl+C, a shutdown or logout, a closed
// terminal) turned into a Qt notification, so that the program ends as it
// would end on its own: the handler only writes the signal's number into a
// pipe, which a QSocketNotifier reads on the thread that made this object,
// once its event loop runs. One object at a time; while it lives the three
// signals no longer end the process at once, and its end puts back what was
// there before. The handler restarts interrupted system calls, so that no
// read or write of the program fails because of a signal; a wait that must
// end on one polls waitFd().
class EndSignals : public QObject {
    Q_OBJECT

public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // The first signal that arrived, 0 before any.
    int received() const { return m_received; }

    // Catches the three signals from now on, before any event loop exists:
    // one that arrives meanwhile is told once an object lives and its loop
    // runs. The object's end lets them go again. Making an object does it too.
    static void catchEarly();

    // The exit status of a program that a signal ended: 128 + its number
    // (130 after SIGINT, 143 after SIGTERM), as a shell reports it.
    static int exitStatus(int signal) { return 128 + signal; }

    // True once a signal has arrived, also before the notification is read:
    // for a wait outside the event loop (a question on the terminal).
    static bool arrived();
    // The number of the first signal that arrived, 0 before any; as
    // arrived(), also on another thread than the object's.
    static int firstArrived();

    // A descriptor that becomes readable when a signal arrives (for poll()),
    // -1 while no object lives. Not to be read: the notification reads it.
    static int waitFd();

signals:
    // Each signal as it arrives (the first one also sets received()).
    void ended(int signal);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
    int m_received = 0;
};
