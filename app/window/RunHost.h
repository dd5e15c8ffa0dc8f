#pragma once

#include "ExtractionRun.h"
#include "RunServices.h"

#include <QMetaObject>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DocumentSession;
class PageListModel;
class PageTicks;
class PrivateTempFolder;
class QLabel;
class QWidget;
class RunThread;
class WindowServices;

// The extraction run as the window shows it: the folder picker, the run on a
// thread of its own (RunThread), its questions as message boxes, its progress
// in LblExtractProgress, and its end as the completion message and the
// document folder opened in the file manager. The pages to write are the
// list's ticks when Extract is pressed, and the boxes ticked or unticked
// later as the run reaches their rows.
class RunHost : public QObject {
    Q_OBJECT

public:
    // The run works on session and temp; rows are the list's, whose ticks it
    // takes; LblExtractProgress shows its progress, beside Image2; its
    // dialogs open over dialogParent.
    RunHost(WindowServices& services, DocumentSession& session, PrivateTempFolder& temp,
            const PageListModel& rows, QLabel* LblExtractProgress, QLabel* Image2,
            QWidget* dialogParent);
    ~RunHost() override; // end(), and the run's thread waited for

    // Extract was pressed with choice (its folder and ticks still to be
    // filled in): says so when there is nothing to extract, asks for the
    // folder (starting in the folder chosen last, else in startFolder) and
    // starts the run. False when no run was started.
    bool extract(RunChoice choice, const QString& startFolder);

    bool isRunning() const { return bool(m_run); }

    // Escape during a run: asks whether to stop after the page in hand. The
    // run waits while the question is open.
    void askStop();

    // The window is closing: the run ends after the page in hand, writing
    // and asking nothing more, and nothing more is shown.
    void end();

    // The progress caption of no run ("0 (of 0)") beside the design's tick:
    // another document is open.
    void clearProgress();

    // The document folder of the latest run, ending with "/"; empty before.
    QString outFolder() const { return sOutFolder; }
    // The folder chosen last for a run; empty before.
    QString lastDestination() const { return m_lastDestination; }

    // How many worker threads a run copies its pages with: 0, the default,
    // leaves it to the engine. Set by the tests and the benchmark to compare
    // one worker with several.
    void setWorkers(int workers) { m_workers = workers; }

    // Test seam: called on the run's thread at each step the run reports,
    // before the window is told of it (a test may hold the run there).
    std::function<void(const RunServices::Progress&)> onRunThread;

signals:
    // A run has started (the folder is chosen).
    void started();
    // The run has ended, and its message, if any, been read.
    void ended(const RunOutcome& outcome);

private:
    void progressed(const RunServices::Progress& progress);
    void askExisting(const QStringList& taken, const QString& documentFolder);
    void askFile(const QString& file);
    void finished(const RunOutcome& outcome);
    // Shows how the run ended (its message, the folder opened), then says it has.
    void tell(const RunOutcome& outcome);
    // Yes or No, No the default.
    bool ask(const QString& question);
    // The tick beside the caption, or the picture of a run that was stopped.
    void showPicture(bool stopped);
    // The busy pointer over the window while the run goes on (not while it
    // asks).
    void setBusy(bool busy);

    WindowServices& m_services;
    DocumentSession& m_session;
    PrivateTempFolder& m_temp;
    const PageListModel& m_rows;
    QLabel* LblExtractProgress;
    QLabel* Image2;
    QString m_captionBefore; // the caption and picture before the run, back on a No
    QPixmap m_pictureBefore;
    QWidget* m_dialogParent;
    std::unique_ptr<RunThread> m_run;      // the run under way, or none
    std::shared_ptr<PageTicks> m_ticks;    // its pages, kept as the list's ticks change
    QMetaObject::Connection m_ticksFollow; // the list's ticks to m_ticks
    QString sOutFolder;                    // document folder of the latest run, ends with "/"
    QString m_lastDestination;
    int m_workers = 0;
    bool m_allInOne = false;      // the run under way writes one file
    bool m_selectedPages = false; // the run under way writes the ticked pages
    bool m_askingStop = false;
    std::optional<RunOutcome> m_untold; // the end of a run that came during the stop question
    bool m_ending = false;
};
