#pragma once

#include <QString>

#include <mutex>

// The terminal as the split command talks to it: questions and the password
// prompt on standard error, answers from standard input. A wait for an
// answer ends when a signal of EndSignals arrives.
namespace terminal {

// True when standard input is a terminal (a question can be answered).
bool canAsk();

// True when standard error is a terminal (a line can be redrawn in place).
bool showsProgress();

// Writes text on standard error, as it is.
void tell(const QString& text);

// Held by whoever writes on the terminal (a question, the progress line, a
// document's lines) while several threads of the command run.
std::mutex& lock();

// The progress line at the bottom of the terminal (standard error), with the
// lock held: drawn in place of the one shown; taken away, so that what
// follows starts where it stood; or left as it stands, the next line below.
void drawProgress(const QString& line);
void clearProgress();
void endProgress();

// Asks question (with its "[y/N]") and reads the answer: true for yes (the
// translated letter, or "y"), false for anything else, the end of the
// input, or a signal.
bool askYes(const QString& question);

// Shows prompt and reads a line with the terminal's echo off (put back
// however the wait ends); false on an empty line, the end of the input or a
// signal.
bool askPassword(const QString& prompt, QString* password);

// The first line of the file at path ("-": standard input), without its
// line end; false, with *error set, when it cannot be read.
bool readFirstLine(const QString& path, QString* line, QString* error);

} // namespace terminal
