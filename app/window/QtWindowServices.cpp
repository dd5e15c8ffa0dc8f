#include "QtWindowServices.h"

#include "AppInfo.h"
#include "ChapterDialog.h"
#include "registry.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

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
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool QtWindowServices::askPassword(QWidget* parent, const QString& prompt, QString& password) {
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, QString::fromUtf8(AppInfo::Title), prompt,
                                                 QLineEdit::Password, QString(), &ok);
    if (ok)
        password = answer;
    return ok;
}

bool QtWindowServices::askText(QWidget* parent, const QString& prompt, QString& text) {
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, QString::fromUtf8(AppInfo::Title), prompt,
                                                 QLineEdit::Normal, text, &ok);
    if (ok)
        text = answer;
    return ok;
}

bool QtWindowServices::chooseChapters(QWidget* parent, const QList<plan::Chapter>& chapters,
                                      QList<int>& ticked) {
    ChapterDialog dialog(chapters, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ticked = dialog.tickedChapters();
    return true;
}

bool QtWindowServices::shellOpen(const QString& target) {
    return registry::ShellOpen(target);
}
