#pragma once

#include "Chapters.h"

#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

// Everything through which the window reaches the user outside its own
// controls, or the desktop: dialogs, message boxes and the shell. The program
// passes QtWindowServices; tests pass a scripted one that answers and records.
class WindowServices {
public:
    virtual ~WindowServices() = default;

    // The open-file dialog with a Qt filter ("Adobe PDF Files (*.pdf)"),
    // showing startFolder with nothing in it selected; the chosen path, or
    // empty on cancel.
    virtual QString openFileName(QWidget* parent, const QString& filter,
                                 const QString& startFolder) = 0;

    // The folder picker, showing startFolder with nothing in it selected; the
    // chosen folder, or empty on cancel.
    virtual QString browseForFolder(QWidget* owner, const QString& title,
                                    const QString& startFolder) = 0;

    // A modal message box titled "Brambleton Pagelift"; the button pressed.
    virtual QMessageBox::StandardButton
    message(QWidget* parent, QMessageBox::Icon icon, const QString& text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;

    // A masked password entry showing prompt; false on cancel.
    virtual bool askPassword(QWidget* parent, const QString& prompt, QString& password) = 0;

    // A one-line text entry showing prompt and starting with text, the part
    // of length characters from selectionStart selected (a length of -1:
    // the whole text); false on cancel, else text holds what was entered.
    virtual bool askText(QWidget* parent, const QString& prompt, QString& text,
                         int selectionStart = 0, int selectionLength = -1) = 0;

    // The outline as a tree of chapters (in the outline's order, each with
    // its depth and pages), a check box each, those ticked holds (indexes)
    // ticked to begin with; false on cancel, else ticked holds the indexes of
    // the chapters ticked, ascending.
    virtual bool chooseChapters(QWidget* parent, const QList<plan::Chapter>& chapters,
                                QList<int>& ticked) = 0;

    // Opens a folder or web address with the desktop; false when no program
    // could be started for it.
    virtual bool shellOpen(const QString& target) = 0;
};
