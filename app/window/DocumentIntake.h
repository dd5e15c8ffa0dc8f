#pragma once

#include "DocumentOpening.h"
#include "PdfEngine.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DocumentSession;
class Inbox;
class PageListModel;
class QLabel;
class QWidget;
class WindowServices;

// What the window lists of a document once it is read.
struct ListedDocument {
    QString path;
    QString password; // never shown or logged
    int pageCount = 0;
    std::vector<OutlineEntry> outline;
    PageLabels labels;
};

// Opening a document and listing its pages: the document is read on an
// intake thread (the password asked for, with a masked entry, while it
// wants one) while the window handles its events; the answer comes back as
// a queued signal, the session takes the document, and the rows of the page
// list are listed a share at a time from the event loop, lblCount counting
// them. A document chosen while another is read or listed wins: the other
// one's answer is dropped when it comes.
class DocumentIntake : public QObject {
    Q_OBJECT

public:
    // The intake fills session and rows and writes LblPDF and lblCount; its
    // message boxes and prompts open over dialogParent.
    DocumentIntake(WindowServices& services, DocumentSession& session, PageListModel& rows,
                   QLabel* LblPDF, QLabel* lblCount, QWidget* dialogParent);
    ~DocumentIntake() override; // abandon()

    // Opens path as if it had been chosen in the open dialog.
    void open(const QString& path);

    // The window is closing: a reading under way is no longer waited for, a
    // password prompt waiting is answered Cancel, and nothing more is shown.
    void abandon();

    // A document is being read or listed.
    bool isBusy() const { return m_busy; }
    // A document is listed, its rows all there.
    bool hasDocument() const { return m_hasDocument; }
    // The path open() was given last.
    QString lastChosen() const { return m_lastChosen; }

    // Test seam: called on the intake thread before it reads a document (it
    // must not touch the window).
    std::function<void()> beforeParse;

signals:
    // A document's reading begins: what was shown of the one before goes.
    void opening();
    // The document is read, its rows about to be listed.
    void documentRead(const ListedDocument& document);
    // Busy (reading or listing) or not any more; hasDocument() says how it ended.
    void busyChanged(bool busy);
    // No document is open any more: it could not be read, or no password was given.
    void forgotten();

private:
    class Prompt;
    struct PromptState;

    void readingDone(int generation, intake::Reading& reading);
    void listRows(int generation);
    void forget();
    void setBusy(bool busy);
    // On the window's thread: asks for the password a reading wants.
    void askPassword(const std::shared_ptr<PromptState>& state, const QString& document,
                     bool wrongBefore);

    WindowServices& m_services;
    DocumentSession& m_session;
    PageListModel& m_rows;
    QLabel* LblPDF;
    QLabel* lblCount;
    QWidget* m_dialogParent;
    int m_generation = 0; // bumped by every open(): the answers of older ones are dropped
    bool m_busy = false;
    bool m_hasDocument = false;
    bool m_abandoned = false;
    QString m_lastChosen;
    Inbox* m_inbox; // where the reading's thread hands over what it read, and asks
    std::shared_ptr<PromptState> m_prompt; // of the reading under way
    int m_pageCount = 0;                   // of the document being listed
};
