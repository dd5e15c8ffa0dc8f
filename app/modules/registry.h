#pragma once

#include <QString>

class QWidget;

// Temporary files, file names, the folder picker and the shell.
namespace registry {

// The temporary folder (honours TMPDIR), ending with "/"; empty on failure.
QString GetTempFolder();

// Creates a new, empty, uniquely named file in the temporary folder: the first
// three characters of prefix, one to four hexadecimal digits, ".tmp". The file
// is created exclusively, so the path never names a file that existed before.
// Empty when no file could be made.
QString NewTempFileName(const QString& prefix);

// NewTempFileName in folder (ending with "/") instead of the temporary folder.
QString NewTempFileNameIn(const QString& folder, const QString& prefix);

namespace detail {
// NewTempFileName trying the numbers from firstNumber on (wrapping within
// 1..FFFF); lets a test make the collisions happen.
QString NewTempFileNameFrom(const QString& prefix, int firstNumber);
} // namespace detail

// The text after the last "/"; throws std::invalid_argument for an empty path.
QString FileNameFromPath(const QString& path);

// A modal folder picker over owner, showing only folders, starting in
// startFolder (when given) without a preselection; the chosen folder, or empty
// on cancel.
QString BrowseForFolder(QWidget* owner, const QString& title,
                        const QString& startFolder = QString());

// Opens a folder in the file manager or a web address in the browser; nothing
// for empty text. Never goes through a shell command line. False when no
// program could be started for it (none, for one, for web addresses).
bool ShellOpen(const QString& target);

// True when sTestFile names a file whose length can be read (empty files
// count); false for a missing file, a folder or no access.
bool FileExist(const QString& sTestFile);

} // namespace registry
