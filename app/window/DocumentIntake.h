#pragma once

#include "Chapters.h"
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

// What the window lists of a document once its pages are counted.
using ListedDocument = intake::Listing;

// Opening a document and listing its pages: the document is read on an
// intake thread (the password asked for, with a masked entry, while it
// wants one) while the window handles its events. Once its pages are
// counted, the rows of the page list are listed a share at a time from the
// event loop, lblCount counting them, while the thread goes on to the
// outline's chapters; then the session takes the document. A document
// chosen while another is read or listed wins: the other one's answers are
// dropped when they come.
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
    // The document's pages are counted, its rows about to be listed.
    void documentRead(const ListedDocument& document);
    // The outline's chapters of the document listed, their ends not set
    // (none without an outline); the session has the document now.
    void chaptersRead(const QList<plan::Chapter>& chapters);
    // Busy (reading or listing) or not any more; hasDocument() says how it ended.
    void busyChanged(bool busy);
    // No document is open any more: it could not be read, or no password was given.
    void forgotten();

private:
    class Prompt;
    struct PromptState;

    void listingRead(int generation, const intake::Listing& listing);
    void readingDone(int generation, intake::Reading& reading);
    void listRows(int generation);
    void finishWhenAllThere();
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
    bool m_rowsListed = false;             // all of its rows
    bool m_adopted = false;                // the session has it
};
