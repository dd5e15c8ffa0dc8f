/*
 * Implements the WindowServices interface with overrides alone and declares no data of its own, so
 * a window that is handed the interface by reference, as frmStep1 is, need not know this class.
 */
#pragma once

#include "WindowServices.h"

// The real dialogs, message boxes and shell.
class QtWindowServices : public WindowServices {
public:
    QString openFileName(QWidget* parent, const QString& filter) override;
    QString browseForFolder(QWidget* owner, const QString& title) override;
    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    bool askPassword(QWidget* parent, const QString& prompt, QString& password) override;
    bool askText(QWidget* parent, const QString& prompt, QString& text) override;
    // chapters is read-only here, while ticked is a reference the dialog can change in the caller.
    bool chooseChapters(QWidget* parent, const QList<plan::Chapter>& chapters,
                        QList<int>& ticked) override;
    void shellOpen(const QString& target) override;
};
