#pragma once

#include "WindowServices.h"

// The real dialogs, message boxes and shell. The text of a message box can be
// selected and copied (a reason to pass on, an address to type elsewhere).
class QtWindowServices : public WindowServices {
public:
    QString openFileName(QWidget* parent, const QString& filter,
                         const QString& startFolder) override;
    QString browseForFolder(QWidget* owner, const QString& title,
                            const QString& startFolder) override;
    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    bool askPassword(QWidget* parent, const QString& prompt, QString& password) override;
    bool askText(QWidget* parent, const QString& prompt, QString& text, int selectionStart,
                 int selectionLength) override;
    bool chooseChapters(QWidget* parent, const QList<plan::Chapter>& chapters,
                        QList<int>& ticked) override;
    bool shellOpen(const QString& target) override;
};
