#include "DocumentIntake.h"

#include "DocumentSession.h"
#include "Inbox.h"
#include "PageListModel.h"
#include "PasswordPrompt.h"
#include "WindowServices.h"
#include "registry.h"

#include <QDir>
#include <QLabel>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

// Rows listed in one turn of the event loop: the count climbs while the
// window goes on painting and answering clicks.
constexpr int kRowsPerTurn = 2000;

} // namespace

// A password asked for by the intake thread and answered on the window's:
// the thread waits here, and an intake that goes, or is overtaken by
// another, answers Cancel.
struct DocumentIntake::PromptState {
    std::mutex mutex;
    std::condition_variable answered;
    DocumentIntake* intake = nullptr;      // none once the reading is let go
    std::shared_ptr<Inbox::Address> inbox; // the intake's
    bool asking = false;
    std::optional<QString> answer; // the password; none: Cancel

    void give(std::optional<QString> password) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            answer = std::move(password);
            asking = false;
        }
        answered.notify_all();
    }
    void letGo() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            intake = nullptr;
            answer.reset();
            asking = false;
        }
        answered.notify_all();
    }
};

class DocumentIntake::Prompt : public PasswordPrompt {
public:
    explicit Prompt(std::shared_ptr<PromptState> state) : m_state(std::move(state)) {}

    bool askPassword(const QString& document, bool wrongBefore, QString& password) override {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        DocumentIntake* intake = m_state->intake;
        if (!intake)
            return false;
        m_state->asking = true;
        m_state->answer.reset();
        if (!m_state->inbox->post([intake, state = m_state, document, wrongBefore] {
                intake->askPassword(state, document, wrongBefore);
            }))
            return false; // the window is going
        m_state->answered.wait(lock, [this] { return !m_state->asking || !m_state->intake; });
        if (!m_state->intake || !m_state->answer)
            return false;
        password = *m_state->answer;
        m_state->answer->fill(QLatin1Char('\0'));
        m_state->answer.reset();
        return true;
    }

private:
    std::shared_ptr<PromptState> m_state;
};

DocumentIntake::DocumentIntake(WindowServices& services, DocumentSession& session,
                               PageListModel& rows, QLabel* pdfLabel, QLabel* countLabel,
                               QWidget* dialogParent)
    : m_services(services), m_session(session), m_rows(rows), LblPDF(pdfLabel),
      lblCount(countLabel), m_dialogParent(dialogParent), m_inbox(new Inbox(this)) {}

DocumentIntake::~DocumentIntake() {
    abandon();
}

void DocumentIntake::abandon() {
    m_abandoned = true;
    ++m_generation;
    if (m_prompt)
        m_prompt->letGo();
    m_prompt.reset();
    // The reading's thread frees what it read once nobody waits for it.
    m_inbox->close();
    m_busy = false;
}

void DocumentIntake::setBusy(bool busy) {
    m_busy = busy;
    emit busyChanged(busy);
}

void DocumentIntake::open(const QString& path) {
    if (m_abandoned)
        return;
    // A reading or listing under way is overtaken: its answer is dropped.
    const int generation = ++m_generation;
    if (m_prompt)
        m_prompt->letGo();

    m_lastChosen = path;
    m_hasDocument = false;
    m_rowsListed = m_adopted = false;
    m_rows.clear();
    m_session.close();
    emit opening();
    LblPDF->setText(QDir::toNativeSeparators(path));
    LblPDF->setToolTip(LblPDF->text()); // a long path does not fit the line
    setBusy(true);

    m_prompt = std::make_shared<PromptState>();
    m_prompt->intake = this;
    m_prompt->inbox = m_inbox->address();
    intake::read(
        path, std::make_shared<Prompt>(m_prompt),
        [this, inbox = m_inbox->address(), generation](const intake::Listing& listing) {
            inbox->post([this, generation, listing] { listingRead(generation, listing); });
        },
        [this, inbox = m_inbox->address(), generation](std::shared_ptr<intake::Reading> reading) {
            // Not taken once the window is going: freed here, on the
            // reading's thread, as the last share of it goes.
            inbox->post([this, generation, reading] { readingDone(generation, *reading); });
        },
        beforeParse);
}

void DocumentIntake::askPassword(const std::shared_ptr<PromptState>& state, const QString& document,
                                 bool wrongBefore) {
    if (state != m_prompt || m_abandoned) {
        state->give(std::nullopt);
        return;
    }
    const QString fileName = QDir::toNativeSeparators(registry::FileNameFromPath(document));
    const QString reason = wrongBefore ? tr("The password is not correct.\n\n") : QString();
    const QString prompt =
        reason + tr("\"%1\" is protected by a password.\nPassword:").arg(fileName);
    QString password;
    const bool given = m_services.askPassword(m_dialogParent, prompt, password);
    // The prompt was modal; a close or a signal may have come meanwhile.
    if (!given || state != m_prompt || m_abandoned)
        state->give(std::nullopt);
    else
        state->give(password);
    password.fill(QLatin1Char('\0'));
}

void DocumentIntake::readingDone(int generation, intake::Reading& reading) {
    if (generation != m_generation) {
        // Overtaken by another document: this one's parse is freed off this
        // thread.
        if (reading.document)
            intake::release(std::shared_ptr<PdfEngine>(std::move(reading.document->engine)));
        return;
    }
    m_prompt.reset();
    if (!reading.document) {
        const QString path = m_lastChosen;
        forget();
        if (reading.error)
            m_services.message(
                m_dialogParent, QMessageBox::Warning,
                tr("The file \"%1\" cannot be opened.\n\n%2")
                    .arg(QDir::toNativeSeparators(path), QString::fromUtf8(reading.error->what())));
        return;
    }
    m_session.adopt(std::move(*reading.document));
    m_adopted = true;
    emit chaptersRead(reading.chapters);
    finishWhenAllThere();
}

void DocumentIntake::listingRead(int generation, const intake::Listing& listing) {
    if (generation != m_generation)
        return;
    m_pageCount = listing.pageCount;
    m_rows.clear(registry::FileNameFromPath(listing.path));
    emit documentRead(listing);
    listRows(generation);
}

void DocumentIntake::listRows(int generation) {
    if (generation != m_generation)
        return;
    // A row costs nothing until it is shown: the list asks the model for the
    // rows it paints.
    const int listed = std::min(m_rows.rowCount() + kRowsPerTurn, m_pageCount);
    m_rows.listUpTo(listed);
    if (listed < m_pageCount) {
        lblCount->setText(tr("Reading Page... %1").arg(listed));
        QTimer::singleShot(0, this, [this, generation] { listRows(generation); });
        return;
    }
    // %n is the count in plain digits, as the rows show it.
    lblCount->setText(tr("%n Pages Found", nullptr, m_pageCount));
    m_rowsListed = true;
    finishWhenAllThere();
}

void DocumentIntake::finishWhenAllThere() {
    if (!m_rowsListed || !m_adopted)
        return;
    m_hasDocument = true;
    setBusy(false);
}

void DocumentIntake::forget() {
    m_rows.clear();
    m_session.close();
    m_hasDocument = false;
    m_rowsListed = m_adopted = false;
    m_pageCount = 0;
    LblPDF->clear();
    LblPDF->setToolTip(QString());
    emit forgotten();
    setBusy(false);
}
