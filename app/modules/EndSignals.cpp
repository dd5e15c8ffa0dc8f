/*
 * Carries a signal from its handler to the event loop through a pipe. catchEarly() makes the pipe
 * and installs the handler; the constructor calls it too, then watches the read end, so bytes
 * written before the object existed still reach readPipe(). Two atomics answer arrived() and
 * firstArrived() without the pipe.
 */
#include "EndSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The pipe of the one object that lives: written by the handler, read by the
// notifier.
int g_pipe[2] = {-1, -1};
std::atomic<bool> g_arrived{false};
std::atomic<int> g_first{0}; // the first signal's number
bool g_owned = false; // an object lives
struct sigaction g_previous[3];

void onSignal(int signal) {
    // The write may change errno under the code the signal interrupted.
    const int saved = errno;
    int none = 0;
    // Succeeds only from 0: SIGTERM (15) after SIGINT (2) leaves 2.
    g_first.compare_exchange_strong(none, signal);
    g_arrived.store(true);
    const unsigned char number = static_cast<unsigned char>(signal);
    // Non-blocking: a full pipe already says that a signal came.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

} // namespace

void EndSignals::catchEarly() {
    // A second installation would save onSignal itself in g_previous.
    if (g_pipe[0] >= 0)
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return; // the signals keep their usual effect
    }
    // Cleared before the handlers go in, so that a signal caught at once is not forgotten.
    g_arrived.store(false);
    g_first.store(0);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    Q_ASSERT(!g_owned);
    g_owned = true;
    catchEarly();
    if (g_pipe[0] < 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::readPipe);
}

EndSignals::~EndSignals() {
    g_owned = false;
    if (g_pipe[0] < 0)
        return;
    // Before the pipe closes: onSignal must not write to a closed descriptor.
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool EndSignals::arrived() {
    return g_arrived.load();
}

int EndSignals::firstArrived() {
    return g_arrived.load() ? g_first.load() : 0;
}

int EndSignals::waitFd() {
    return g_pipe[0];
}

void EndSignals::readPipe() {
    unsigned char number = 0;
    // Non-blocking, so the loop ends once the pipe is empty.
    while (::read(g_pipe[0], &number, 1) == 1) {
        if (m_received == 0)
            m_received = number;
        emit ended(number);
    }
}
