#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Work handed to the thread an object lives on, from any thread: post()
// queues it and the object's event loop runs it, in the order posted, once
// the events posted before it are handled (those of other objects included). What the work carries
// is handed over under a lock of the program's own, which ThreadSanitizer sees (it cannot see Qt's:
// Qt is not built with it), so the hand-over is checked too.
//
// Work posted after the inbox is closed (close(), or its owner's end) is
// dropped, never run: a thread may post to an owner that has gone.
class Inbox : public QObject {
    Q_OBJECT

public:
    explicit Inbox(QObject* parent = nullptr);
    ~Inbox() override;

    // What the threads hold to post: it outlives the inbox.
    class Address {
    public:
        // Queues work for the inbox's thread; false (the work dropped) when
        // the inbox is closed.
        bool post(std::function<void()> work);
        bool isOpen() const;

    private:
        friend class Inbox;
        mutable std::mutex m_mutex;
        Inbox* m_inbox = nullptr; // none once closed
        std::deque<std::function<void()>> m_work;
        bool m_woken = false; // a run of the queue is asked for already
    };

    std::shared_ptr<Address> address() const { return m_address; }
    bool post(std::function<void()> work) { return m_address->post(std::move(work)); }

    // Nothing posted from now on is run (what waits is dropped).
    void close();

private:
    Q_INVOKABLE void runPosted();

    std::shared_ptr<Address> m_address;
};
