#include "Inbox.h"

#include <QMetaObject>

Inbox::Inbox(QObject* parent) : QObject(parent), m_address(std::make_shared<Address>()) {
    m_address->m_inbox = this;
}

Inbox::~Inbox() {
    close();
}

void Inbox::close() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_address->m_mutex);
        m_address->m_inbox = nullptr;
        dropped.swap(m_address->m_work);
    }
    // Destroyed outside the lock: what they hold may post again.
}

bool Inbox::Address::isOpen() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inbox != nullptr;
}

bool Inbox::Address::post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_inbox)
        return false;
    m_work.push_back(std::move(work));
    if (!m_woken) {
        m_woken = true;
        // By name: the call carries nothing of the program's, whose
        // hand-over only the lock above makes.
        QMetaObject::invokeMethod(m_inbox, "runPosted", Qt::QueuedConnection);
    }
    return true;
}

void Inbox::runPosted() {
    // What was posted up to now, in order: work posted while it runs wakes
    // the inbox again, behind the events posted meanwhile (a queued call of
    // another object's, posted before it, runs before it).
    const std::shared_ptr<Address> address = m_address; // work may end the inbox
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(address->m_mutex);
        batch.swap(address->m_work);
        address->m_woken = false;
    }
    for (std::function<void()>& work : batch) {
        {
            std::lock_guard<std::mutex> lock(address->m_mutex);
            if (!address->m_inbox)
                return;
        }
        work();
    }
}
