/*
 * Puts questions, the password prompt and the progress line on standard error and reads answers
 * byte by byte from standard input. Each wait for an answer polls EndSignals' descriptor beside
 * the input, so a signal ends it like the end of the input. None of these functions takes the
 * mutex of lock() itself: callers hold it around them, and it also guards the flag that says
 * whether a progress line is on show.
 */
#include "Terminal.h"

#include "EndSignals.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace terminal {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(terminal)
};

// Reads one line of fd into *line (without its end); false at the end of
// the input, or when a signal arrives first.
bool readLine(int fd, QByteArray* line) {
    line->clear();
    for (;;) {
        // The second entry is polled only when EndSignals has a descriptor; the timeout of -1
        // waits without limit.
        pollfd waits[2] = {{fd, POLLIN, 0}, {EndSignals::waitFd(), POLLIN, 0}};
        const int ready = ::poll(waits, EndSignals::waitFd() >= 0 ? 2 : 1, -1);
        // Tested before poll's own result: a signal that interrupts poll gives EINTR, and the
        // retry below would otherwise go on waiting.
        if (EndSignals::arrived())
            return false;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // POLLHUP and POLLERR count as ready too, so that read() reports the closed input instead
        // of the loop spinning on it.
        if (!(waits[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char c = 0;
        // One byte at a time, so that whatever follows the line end stays in the descriptor for
        // the next question.
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // A last line without a line end still counts: "y" and then the end of the input is an
        // answer, the end alone is not.
        if (got <= 0)
            return !line->isEmpty();
        if (c == '\n')
            return true;
        line->append(c);
    }
}

} // namespace

bool canAsk() {
    return ::isatty(STDIN_FILENO) == 1;
}

bool showsProgress() {
    return ::isatty(STDERR_FILENO) == 1;
}

void tell(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

namespace {
bool g_progressShown = false;
}

std::mutex& lock() {
    static std::mutex terminal;
    return terminal;
}

void drawProgress(const QString& line) {
    tell(QLatin1Char('\r') + line + QStringLiteral("\033[K"));
    g_progressShown = true;
}

void clearProgress() {
    if (g_progressShown)
        tell(QStringLiteral("\r\033[K"));
    g_progressShown = false;
}

void endProgress() {
    if (g_progressShown)
        tell(QStringLiteral("\n"));
    g_progressShown = false;
}

bool askYes(const QString& question) {
    tell(question + QLatin1Char(' '));
    QByteArray answer;
    const bool read = readLine(STDIN_FILENO, &answer);
    if (!read)
        tell(QStringLiteral("\n"));
    const QString word = QString::fromLocal8Bit(answer).trimmed().toLower();
    //: The letter that answers yes to a question that ends in [y/N].
    const QString yes = Text::tr("y");
    return read && !word.isEmpty() &&
           (word.startsWith(yes.toLower()) || word.startsWith(QLatin1Char('y')));
}

bool askPassword(const QString& prompt, QString* password) {
    termios saved = {};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // ECHONL still echoes the Enter, so the cursor moves down by itself; only a wait that
        // ended without a line needs the newline written below.
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    // Asked only once the echo is off: switching it drops what was typed
    // before, and an answer typed as soon as the question shows is kept.
    tell(prompt);
    QByteArray line;
    const bool read = readLine(STDIN_FILENO, &line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        if (!read)
            tell(QStringLiteral("\n"));
    }
    if (line.endsWith('\r'))
        line.chop(1);
    *password = QString::fromLocal8Bit(line);
    // Not kept any longer than needed.
    line.fill('\0');
    return read && !password->isEmpty();
}

bool readFirstLine(const QString& path, QString* line, QString* error) {
    QFile file;
    const bool opened = path == QLatin1String("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        *error = file.errorString();
        return false;
    }
    QByteArray bytes = file.readLine();
    // readLine() gives an empty array at the end of the file as well as on failure; only error()
    // tells them apart. An empty file thus succeeds with an empty line.
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    *line = QString::fromLocal8Bit(bytes);
    bytes.fill('\0');
    return true;
}

} // namespace terminal
