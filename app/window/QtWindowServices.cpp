/*
 * Puts the window's questions to the user through Qt's dialogs and hands folder choice and opening
 * of targets to registry. The dialogs run here block the caller but keep events flowing, so a
 * caller's state can change before the answer comes. Where an answer goes into a reference
 * parameter, it is written only when the user accepts.
 */
#include "QtWindowServices.h"

#include "AppInfo.h"
#include "ChapterDialog.h"
#include "registry.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

QString QtWindowServices::openFileName(QWidget* parent, const QString& filter,
                                       const QString& startFolder) {
    // A folder as the start selects nothing in it.
    return QFileDialog::getOpenFileName(parent, QString(), startFolder, filter);
}

QString QtWindowServices::browseForFolder(QWidget* owner, const QString& title,
                                          const QString& startFolder) {
    return registry::BrowseForFolder(owner, title, startFolder);
}

QMessageBox::StandardButton QtWindowServices::message(QWidget* parent, QMessageBox::Icon icon,
                                                      const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, QString::fromUtf8(AppInfo::Title), text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // exec gives the button pressed. Escape counts as No in a box with Yes and No, and as OK where
    // that is the only button.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool QtWindowServices::askPassword(QWidget* parent, const QString& prompt, QString& password) {
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, QString::fromUtf8(AppInfo::Title), prompt,
                                                 QLineEdit::Password, QString(), &ok);
    // An empty password can be accepted too, so the result, not the text, tells whether the user
    // cancelled.
    if (ok)
        password = answer;
    return ok;
}

bool QtWindowServices::askText(QWidget* parent, const QString& prompt, QString& text,
                               int selectionStart, int selectionLength) {
    // Made as an object, since the static getText gives no way to reach the entry and select a
    // part of it.
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QString::fromUtf8(AppInfo::Title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(text);
    // The entry exists once the dialog has its text: the part to mend chosen.
    if (auto* entry = dialog.findChild<QLineEdit*>(); entry && selectionLength >= 0)
        QTimer::singleShot(0, entry, [entry, selectionStart, selectionLength] {
            // Runs once exec handles events, so that the dialog's own selection on opening does
            // not replace this one. A negative length leaves that selection alone.
            entry->setSelection(selectionStart, selectionLength);
        });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.textValue();
    return true;
}

bool QtWindowServices::chooseChapters(QWidget* parent, const QList<plan::Chapter>& chapters,
                                      QList<int>& ticked) {
    // ticked goes in as the ticks to start with and comes back changed only on acceptance.
    ChapterDialog dialog(chapters, ticked, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ticked = dialog.tickedChapters();
    return true;
}

bool QtWindowServices::shellOpen(const QString& target) {
    return registry::ShellOpen(target);
}
