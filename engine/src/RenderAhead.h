#pragma once

#include "Renderer.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Pages drawn ahead of the user: while one picture is looked at, the next
// one is drawn on a thread and a renderer of its own (a helper program of its
// own, see RenderProcess.h), so that the caller's thread never waits for it
// and its own renders never queue behind it. Stopping it ends only its own
// helper.
//
// Used by one thread (the caller's), which may destroy it; its worker thread
// touches nothing of the caller's but what a request carries.
namespace engine {

class RenderAhead {
public:
    // One page to draw into path as a JPEG (readable by its owner only).
    struct Request {
        RenderSource source;
        int page = 0;
        int dpi = 72;
        int longestSide = 0;
        std::chrono::milliseconds timeout{5000};
        QString path;
    };
    // Called once for every request, on the worker thread (or on the caller's,
    // for a request dropped before it started): true when the picture is at
    // path. It must only hand the answer on.
    using Done = std::function<void(bool drawn)>;

    // makeRenderer makes the renderer on the worker thread, at its first request.
    explicit RenderAhead(std::function<std::unique_ptr<Renderer>()> makeRenderer);
    ~RenderAhead(); // stop(), then the worker ends with its helper
    RenderAhead(const RenderAhead&) = delete;
    RenderAhead& operator=(const RenderAhead&) = delete;

    // Draws request, stopping the one under way (and dropping one that waits).
    void draw(Request request, Done done);

    // Stops the drawing under way and drops the one that waits; their done
    // get false.
    void stop();

    // stop(), and the renderer lets go of its document (its helper ends).
    void release();

private:
    struct Job {
        Request request;
        Done done;
    };
    void work();
    // The job that waits, taken out under the lock; its done is the caller's to call.
    std::optional<Job> takeWaiting();

    std::function<std::unique_ptr<Renderer>()> m_makeRenderer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_waiting;
    bool m_stopInHand = false; // the job in hand is to stop
    bool m_release = false;    // the renderer is to let go of its document
    bool m_quit = false;
    std::thread m_worker; // started by the first request
};

} // namespace engine
