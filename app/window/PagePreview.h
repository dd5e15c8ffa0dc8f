#pragma once

#include "PreviewFiles.h"

#include <QObject>
#include <QString>

#include <memory>

class Inbox;
class PageDrawer;
class PrivateTempFolder;
class QLabel;

// The preview: the picture of the page the user chose, drawn by the page
// renderer off the window's thread into a file of the window's temporary
// folder and shown in pdfPreview, with LblPreviewStatus saying what is going
// on. The page asked for last is the one shown: a picture still being drawn
// for a page the user has left is dropped. Pictures shown lately and those
// drawn ahead for the rows next to the one shown are kept (PreviewFiles), so
// that going back, Down and Up show their pages at once. Drawing ahead has a
// helper program of its own, so it never holds a click up.
class PagePreview : public QObject {
    Q_OBJECT

public:
    // The preview's picture box and its status line; temp holds the files.
    PagePreview(QLabel* pdfPreview, QLabel* LblPreviewStatus, PrivateTempFolder& temp,
                QObject* parent = nullptr);
    ~PagePreview() override; // end()

    // The document whose pages are shown from now on; its helper opens the
    // file at once.
    void setDocument(const QString& path, const QString& password, int pageCount);

    // No picture, no status, no files kept: another document comes, or none.
    void clear();

    // Shows page (1-based; 0 shows nothing new): a kept picture at once,
    // else drawn, the status saying so meanwhile.
    void showPage(int page);

    // While the window is busy (a list being filled, a run) nothing is drawn
    // ahead.
    void setBusy(bool busy);

    // A run wants the memory: the helper drawing ahead lets go of the
    // document (the next picture drawn ahead starts one again); the one that
    // draws the rows chosen stays, so that a row chosen during the run shows
    // at once.
    void releaseHelpers();

    // The window goes: nothing more is drawn or shown, and nothing more is
    // written into the temporary folder once this returns.
    void end();

    // Whether the rows next to the one shown are drawn ahead while the user
    // looks at a picture (so that Down or Up shows its page at once). Off,
    // the helper for drawing ahead ends, and none opens the next document.
    void setDrawAhead(bool on);
    // How long a page may take to draw before its status says so.
    void setRenderTimeout(int milliseconds);

    // The pictures kept, with their files (the one shown first).
    const PreviewFiles& previewFiles() const { return m_files; }
    // The page being drawn for the preview now, and the one drawn ahead; 0
    // for none.
    int pageDrawing() const { return m_drawing.page; }
    int pageDrawingAhead() const { return m_ahead.page; }

signals:
    // The picture of page is shown, its status cleared.
    void pictureShown(int page);
    // Page could not be shown; the status says why.
    void failed(int page, const QString& reason);

private:
    struct Drawing {
        quint64 ticket = 0; // of the drawer; 0 for none
        int page = 0;
    };
    struct Mailbox;

    bool showKeptPicture(int page);
    void shown(int page);
    void showFailure(int page, const QString& reason, const QString& message);
    // A new picture's files in the temporary folder; the picture has no
    // files when none can be made there.
    PreviewFiles::Picture newPicture(int page);
    void drawn(quint64 ticket, const PreviewFiles::Picture& picture, const QString& error,
               const QString& message);
    void scheduleDrawAhead();
    void drawAhead();
    void aheadDrawn(quint64 ticket, const PreviewFiles::Picture& picture, bool drawn);
    void stopDrawing(Drawing& drawing, PageDrawer* drawer);

    QLabel* pdfPreview;
    QLabel* LblPreviewStatus;
    PrivateTempFolder& m_temp;
    std::unique_ptr<PageDrawer> m_drawer;  // the pictures asked for
    std::unique_ptr<PageDrawer> m_aheader; // the pictures drawn ahead
    Inbox* m_inbox;                        // where the drawing threads hand their answers over
    std::shared_ptr<Mailbox> m_mailbox;
    PreviewFiles m_files;
    int m_document = 0; // tells the pictures of one document from the next
    int m_pageCount = 0;
    int m_wanted = 0; // the page asked for last
    Drawing m_drawing;
    Drawing m_ahead;
    bool m_drawAhead = true;
    bool m_aheadQueued = false;
    bool m_busy = false;
    bool m_ended = false;
};
