#pragma once

#include "WindowServices.h"

#include <QList>
#include <QStringList>

#include <functional>

// Answers the window's dialogs from scripted queues and records every call.
// An empty queue answers as a user who cancels (or, for a message box, who
// presses its default button, else OK).
class ScriptedServices : public WindowServices {
public:
    struct Message {
        QMessageBox::Icon icon;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };

    QStringList openAnswers;
    QStringList folderAnswers;
    QList<QMessageBox::StandardButton> messageAnswers;
    QStringList passwordAnswers;
    QStringList textAnswers;
    QList<QList<int>> chapterAnswers; // the chapters ticked, by index

    QStringList openFilters;
    QStringList openStartFolders; // the folder each open dialog started in
    QStringList folderTitles;
    QStringList folderStartFolders; // the folder each folder picker started in
    QList<Message> messages;
    QStringList passwordPrompts;
    QStringList textPrompts;
    QStringList textOffered;               // the text each entry started with
    QList<QPair<int, int>> textSelections; // the part of it selected: start, length (-1: all)
    QList<QList<plan::Chapter>> chaptersOffered;
    QList<QList<int>> chaptersTickedOffered; // the chapters ticked as each dialog opened
    QStringList shellOpened;
    bool shellOpens = true; // what shellOpen answers: false as for a desktop without a browser

    // Called while a message box would be open (before it answers).
    std::function<void(const Message&)> onMessage;
    // Called while a password prompt would be open (before it answers).
    std::function<void(const QString& prompt)> onPasswordPrompt;

    QString openFileName(QWidget*, const QString& filter, const QString& startFolder) override {
        openFilters << filter;
        openStartFolders << startFolder;
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }

    QString browseForFolder(QWidget*, const QString& title, const QString& startFolder) override {
        folderTitles << title;
        folderStartFolders << startFolder;
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }

    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon icon, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override {
        messages << Message{icon, text, buttons, defaultButton};
        if (onMessage)
            onMessage(messages.last());
        if (!messageAnswers.isEmpty())
            return messageAnswers.takeFirst();
        return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Ok;
    }

    bool askPassword(QWidget*, const QString& prompt, QString& password) override {
        passwordPrompts << prompt;
        if (onPasswordPrompt)
            onPasswordPrompt(prompt);
        if (passwordAnswers.isEmpty())
            return false;
        password = passwordAnswers.takeFirst();
        return true;
    }

    bool askText(QWidget*, const QString& prompt, QString& text, int selectionStart,
                 int selectionLength) override {
        textPrompts << prompt;
        textOffered << text;
        textSelections << qMakePair(selectionStart, selectionLength);
        if (textAnswers.isEmpty())
            return false;
        text = textAnswers.takeFirst();
        return true;
    }

    bool chooseChapters(QWidget*, const QList<plan::Chapter>& chapters,
                        QList<int>& ticked) override {
        chaptersOffered << chapters;
        chaptersTickedOffered << ticked;
        if (chapterAnswers.isEmpty())
            return false;
        ticked = chapterAnswers.takeFirst();
        return true;
    }

    bool shellOpen(const QString& target) override {
        shellOpened << target;
        return shellOpens;
    }
};
