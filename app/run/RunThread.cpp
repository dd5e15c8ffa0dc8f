#include "RunThread.h"

#include "Inbox.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The host as the run's thread sees it: what it reports is posted to the
// host's thread, and a question waits there for its answer.
class RunThread::Bridge : public RunServices {
public:
    explicit Bridge(RunThread& owner) : m_owner(owner) {}

    bool isEnding() const override { return m_ending.load(); }

    std::unique_lock<std::mutex> naming() override { return std::unique_lock(m_naming); }

    Existing replaceExisting(const QStringList& taken, const QString& documentFolder) override {
        const std::optional<int> answer =
            ask([=](RunThread& owner) { emit owner.existingFound(taken, documentFolder); });
        return answer ? Existing(*answer) : Existing::Cancel;
    }

    bool replaceFile(const QString& file) override {
        const std::optional<int> answer =
            ask([=](RunThread& owner) { emit owner.fileFound(file); });
        return answer && *answer != 0;
    }

    void progress(const Progress& progress) override {
        if (m_owner.onRunThread)
            m_owner.onRunThread(progress);
        post([progress](RunThread& owner) { emit owner.progressed(progress); });
        // A host asking whether to stop holds the run here, the page in hand
        // written, until it has its answer.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_held || m_ending.load(); });
    }

    // Called on the host's thread.
    void answer(int value) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_answer = value;
        }
        m_wake.notify_all();
    }
    void hold(bool held) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_held = held;
        }
        m_wake.notify_all();
    }
    void end() {
        // Waits for a name being given to be given; none is given after.
        {
            const std::lock_guard<std::mutex> naming(m_naming);
            m_ending.store(true);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake.notify_all();
    }

    // Runs what on the host's thread, with the owner, if it still lives
    // (its inbox goes with it).
    void post(std::function<void(RunThread&)> what) {
        m_owner.m_inbox->post([owner = &m_owner, what = std::move(what)] { what(*owner); });
    }

private:
    // Puts a question to the host and waits for its answer; none once the
    // host is ending.
    template <typename F> std::optional<int> ask(F question) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_answer.reset();
        }
        if (m_ending.load())
            return std::nullopt;
        post(question);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_answer.has_value() || m_ending.load(); });
        if (m_ending.load())
            return std::nullopt;
        return m_answer;
    }

    RunThread& m_owner;
    std::atomic<bool> m_ending{false};
    std::mutex m_naming;
    std::mutex m_mutex;             // for what follows
    std::condition_variable m_wake; // an answer, a hold let go, the end
    std::optional<int> m_answer;
    bool m_held = false;
};

RunThread::RunThread(DocumentSession& session, PrivateTempFolder& temp, const RunChoice& choice,
                     QObject* parent)
    : QObject(parent), m_inbox(new Inbox(this)), m_bridge(std::make_unique<Bridge>(*this)),
      m_run(std::make_unique<ExtractionRun>(session, temp, *m_bridge, choice)) {}

RunThread::~RunThread() {
    end();
    if (m_thread.joinable())
        m_thread.join();
}

void RunThread::start() {
    Q_ASSERT(!m_thread.joinable());
    m_running = true;
    m_thread = std::thread([this] {
        const RunOutcome outcome = m_run->run();
        m_bridge->post([outcome](RunThread& owner) {
            owner.m_thread.join();
            owner.m_running = false;
            emit owner.finished(outcome);
        });
    });
}

void RunThread::requestStop() {
    m_run->requestStop();
}

bool RunThread::stopRequested() const {
    return m_run->stopRequested();
}

void RunThread::setHeld(bool held) {
    m_bridge->hold(held);
}

void RunThread::end() {
    m_bridge->end();
}

void RunThread::answerExisting(RunServices::Existing answer) {
    m_bridge->answer(int(answer));
}

void RunThread::answerFile(bool replace) {
    m_bridge->answer(replace ? 1 : 0);
}
