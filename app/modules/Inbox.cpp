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
    // Held here: work may end the inbox itself.
    const std::shared_ptr<Address> address = m_address;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(address->m_mutex);
            if (address->m_work.empty() || !address->m_inbox) {
                address->m_woken = false;
                return;
            }
            work = std::move(address->m_work.front());
            address->m_work.pop_front();
        }
        work();
    }
}
