#include "RenderProcess.h"

#include "Errors.h"
#include "RenderProtocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;
namespace proto = renderprotocol;

// From SIGTERM to SIGKILL.
constexpr std::chrono::milliseconds kGrace{100};
// Between calls of the caller's wait.
constexpr std::chrono::milliseconds kSlice{10};

std::atomic<int> endedWhileDrawing{0};

// The error of a render whose helper ended under it, counted.
PdfError helperEnded(const QString& shown, int page) {
    endedWhileDrawing.fetch_add(1, std::memory_order_relaxed);
    return errors::rendererEnded(shown, page);
}

bool sameFile(const RenderSource& a, const RenderSource& b) {
    return a.path == b.path && a.password == b.password && a.stamp == b.stamp;
}

// One running pagelift-render, serving one document once it is opened.
class Helper {
public:
    // Starts a helper, without a document. Throws PdfError (RenderFailed,
    // naming shown) when the program cannot be started.
    static std::unique_ptr<Helper> spawn(const QString& shown) {
        const QString program = renderHelperProgram();
        if (program.isEmpty())
            throw errors::rendererUnavailable(shown, QStringLiteral("pagelift-render"),
                                              QStringLiteral("the program's own file is unknown"));
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            throw errors::rendererUnavailable(shown, program, errors::systemError(errno));

        // The helper's end becomes its standard input; beside standard output
        // and error it gets no other descriptor of the program (a library's
        // open file without close-on-exec included).
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        // No signal blocked, and none ignored that the helper relies on.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        QByteArray path = QFile::encodeName(program);
        char* argv[] = {path.data(), nullptr};
        pid_t pid = -1;
        const int failed =
            ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(ends[1]);
        if (failed != 0) {
            ::close(ends[0]);
            throw errors::rendererUnavailable(shown, program, errors::systemError(failed));
        }
        ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        return std::unique_ptr<Helper>(new Helper(pid, ends[0]));
    }

    // Asks the helper to open source (its one document).
    void open(const RenderSource& document) {
        source = document;
        proto::Message open;
        open.type = proto::Type::Open;
        open.path = source.path;
        open.password = source.password;
        send(open); // a helper gone already fails the render
    }

    // True while the process runs; one that has ended is reaped (and its
    // process id, free for another process now, forgotten).
    bool running() {
        if (m_pid <= 0)
            return false;
        int status = 0;
        const pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
        if (reaped == 0 || (reaped < 0 && errno == EINTR))
            return true;
        m_pid = -1;
        return false;
    }

    ~Helper() { end(); }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    RenderSource source;                 // the document it opened
    std::optional<proto::Status> opened; // the answer to Open, once it came

    // Sends message whole; false when the helper is gone.
    bool send(const proto::Message& message) {
        const QByteArray bytes = proto::encode(message);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n > 0) {
                done += n;
            } else if (n < 0 && errno == EAGAIN) {
                // Requests are small and answered one by one: a full pipe is a
                // helper that stopped reading.
                pollfd p{m_fd, POLLOUT, 0};
                if (::poll(&p, 1, 1000) <= 0)
                    return false;
            } else if (!(n < 0 && errno == EINTR)) {
                return false;
            }
        }
        return true;
    }

    enum class Got { Message, Ended, Late, Stopped };

    // Waits for the next message until deadline, calling wait about every
    // kSlice. What has come is read before the clock is looked at: a message
    // that came while wait ran counts, however long wait took.
    Got receive(proto::Message& message, Clock::time_point deadline, const RenderWait& wait) {
        auto lastWait = Clock::now();
        for (;;) {
            const bool open = readAvailable();
            bool broken = false;
            if (proto::takeMessage(m_input, message, broken))
                return Got::Message;
            if (broken || !open)
                return Got::Ended;
            const auto now = Clock::now();
            if (now >= deadline)
                return Got::Late;
            if (wait && now - lastWait >= kSlice) {
                if (!wait())
                    return Got::Stopped;
                lastWait = Clock::now();
                continue;
            }
            auto until = deadline;
            if (wait)
                until = std::min(until, lastWait + kSlice);
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
            pollfd p{m_fd, POLLIN, 0};
            ::poll(&p, 1, int(std::clamp<long long>(left.count(), 0, 1000)));
        }
    }

private:
    Helper(pid_t pid, int fd) : m_pid(pid), m_fd(fd) {}

    // Reads what the helper has sent; false once its end is closed.
    bool readAvailable() {
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n > 0) {
                m_input.append(chunk, qsizetype(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    // Ends the helper: its input closed, SIGTERM, SIGKILL when it has not
    // ended after kGrace, and reaped.
    void end() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        const auto giveUp = Clock::now() + kGrace;
        for (;;) {
            int status = 0;
            const pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
            if (reaped == m_pid || (reaped < 0 && errno != EINTR))
                break; // ended (or reaped by someone else)
            if (reaped == 0 && Clock::now() >= giveUp) {
                ::kill(m_pid, SIGKILL);
                while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
                }
                break;
            }
            if (reaped == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        m_pid = -1;
    }

    pid_t m_pid;
    int m_fd;
    QByteArray m_input;
};

// One helper started ahead, without a document, for the next document that
// wants one (see keepHelperReady()): the first render after opening a
// document then pays neither the start of a program nor its first drawing.
class Standby {
public:
    static Standby& instance() {
        static Standby standby;
        return standby;
    }

    void keep() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_kept = true;
        refill();
    }

    // The helper waiting, if there is one and it still runs, and another
    // started for the next time; null when none is kept.
    std::unique_ptr<Helper> take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::unique_ptr<Helper> taken = std::move(m_waiting);
        if (taken && !taken->running())
            taken.reset(); // ended meanwhile (killed, or the thread that started it went)
        if (m_kept)
            refill();
        return taken;
    }

private:
    void refill() {
        if (m_waiting)
            return;
        try {
            m_waiting = Helper::spawn(QString());
        } catch (const PdfError&) {
            // Said by the render that cannot start one either.
        }
    }

    std::mutex m_mutex;
    bool m_kept = false;
    std::unique_ptr<Helper> m_waiting;
};

// A helper with source opened: the one kept ready (when takeReady), else a new one.
std::unique_ptr<Helper> startFor(const RenderSource& source, bool takeReady) {
    std::unique_ptr<Helper> helper = takeReady ? Standby::instance().take() : nullptr;
    if (!helper)
        helper = Helper::spawn(source.shown);
    helper->open(source);
    return helper;
}

PdfError openFailure(proto::Status status, const QString& shown) {
    switch (status) {
    case proto::Status::NeedsPassword:
        return errors::password(shown, false);
    case proto::Status::WrongPassword:
        return errors::password(shown, true);
    default:
        return errors::notRenderable(shown);
    }
}

class ProcessRenderer : public Renderer {
public:
    explicit ProcessRenderer(bool takeReady) : m_takeReady(takeReady) {}

    void preload(const RenderSource& source) override {
        if (m_rendering) {
            m_next = source; // once the render in hand ends
            return;
        }
        if (m_helper && sameFile(m_helper->source, source))
            return;
        m_helper.reset();
        if (!source.stamp.valid)
            return;
        try {
            m_helper = startFor(source, m_takeReady);
        } catch (const PdfError&) {
            // Said by the render that needs it.
        }
    }

    QByteArray render(const RenderSource& source, int page, int dpi, int longestSide,
                      std::chrono::milliseconds timeout, const RenderWait& wait) override {
        const auto deadline = Clock::now() + timeout;
        if (m_rendering)
            throw errors::renderFailed(source.shown, page);
        Rendering rendering(*this);
        // One that ended while it waited (killed, or gone with the thread
        // that started it) is replaced, unseen.
        if (m_helper && !m_helper->running())
            m_helper.reset();
        if (!(m_helper && sameFile(m_helper->source, source))) {
            m_helper.reset();
            m_helper = startFor(source, m_takeReady);
        }
        Helper& helper = *m_helper;
        if (helper.opened && *helper.opened != proto::Status::Ok)
            throw openFailure(*helper.opened, source.shown);

        proto::Message request;
        request.type = proto::Type::Render;
        request.page = page;
        request.dpi = dpi;
        request.longestSide = longestSide;
        if (!helper.send(request)) {
            m_helper.reset();
            throw helperEnded(source.shown, page);
        }
        for (;;) {
            proto::Message reply;
            switch (helper.receive(reply, deadline, wait)) {
            case Helper::Got::Message:
                break;
            case Helper::Got::Late:
                m_helper.reset();
                throw errors::renderTimeout(source.shown, page, int(timeout.count()));
            case Helper::Got::Stopped:
                m_helper.reset();
                throw errors::renderStopped(source.shown, page);
            case Helper::Got::Ended:
                m_helper.reset();
                throw helperEnded(source.shown, page);
            }
            if (reply.type == proto::Type::Opened && !helper.opened) {
                helper.opened = reply.status;
                continue;
            }
            if (reply.type != proto::Type::Drawn || !helper.opened) {
                m_helper.reset();
                throw helperEnded(source.shown, page);
            }
            if (*helper.opened != proto::Status::Ok)
                throw openFailure(*helper.opened, source.shown);
            switch (reply.status) {
            case proto::Status::Ok:
                return reply.jpeg;
            case proto::Status::JpegFailed:
                throw errors::jpegFailed(source.shown);
            default:
                throw errors::renderFailed(source.shown, page);
            }
        }
    }

    void release() override {
        if (m_rendering)
            m_next = RenderSource();
        else
            m_helper.reset();
    }

private:
    // Marks a render under way; at its end, a preload or release asked for
    // meanwhile takes effect.
    struct Rendering {
        explicit Rendering(ProcessRenderer& r) : renderer(r) { renderer.m_rendering = true; }
        ~Rendering() {
            renderer.m_rendering = false;
            if (std::optional<RenderSource> next = std::move(renderer.m_next)) {
                renderer.m_next.reset();
                renderer.preload(*next);
            }
        }
        ProcessRenderer& renderer;
    };

    const bool m_takeReady; // the helper kept ready may be taken
    std::unique_ptr<Helper> m_helper;
    bool m_rendering = false;
    std::optional<RenderSource> m_next; // asked for during a render
};

} // namespace

QString renderHelperProgram() {
    static const QString program = [] {
        char self[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0)
            return QString();
        const QString folder = QFileInfo(QFile::decodeName(QByteArray(self, n))).absolutePath();
        return QDir::cleanPath(folder + QStringLiteral("/../libexec/pagelift/pagelift-render"));
    }();
    return program;
}

void keepHelperReady() {
    Standby::instance().keep();
}

int helpersEndedWhileDrawing() {
    return endedWhileDrawing.load(std::memory_order_relaxed);
}

std::unique_ptr<Renderer> makeProcessRenderer(HelperStart start) {
    return std::make_unique<ProcessRenderer>(start == HelperStart::ReadyOrNew);
}

} // namespace engine
