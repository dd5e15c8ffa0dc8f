#include "registry.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <stdexcept>

namespace registry {

namespace {

constexpr int MaxTempNumber = 0xFFFF;

// The first count characters of text, never splitting a surrogate pair.
QString LeadingCharacters(const QString& text, int count) {
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken) {
        if (text.at(end).isHighSurrogate() && end + 1 < text.size() &&
            text.at(end + 1).isLowSurrogate())
            ++end;
        ++end;
    }
    return text.left(end);
}

bool IsWebAddress(const QString& target) {
    return target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// A new empty file in folder: the first three characters of prefix, hexadecimal
// digits from firstNumber on, ".tmp".
QString NewTempFileNameInFrom(const QString& folder, const QString& prefix, int firstNumber) {
    const QString lead = LeadingCharacters(prefix, 3);
    // A separator in the prefix would put the file outside the folder.
    if (folder.isEmpty() || lead.contains(QLatin1Char('/')) || lead.contains(QChar::Null))
        return {};

    int number = (firstNumber >= 1 && firstNumber <= MaxTempNumber) ? firstNumber : 1;
    for (int attempt = 0; attempt < MaxTempNumber; ++attempt) {
        const QString path =
            folder + lead + QString::number(number, 16).toUpper() + QStringLiteral(".tmp");
        QFile file(path);
        // NewOnly creates the file exclusively: it fails for any name that is
        // taken, a dangling link included, so the path never existed before.
        // Owner-only, as the page pictures that go beside it show the document.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                      QFile::ReadOwner | QFile::WriteOwner))
            return path;
        const QFileInfo taken(path);
        if (!taken.exists() && !taken.isSymLink())
            return {}; // the folder refuses new files: other numbers fare no better
        number = number == MaxTempNumber ? 1 : number + 1;
    }
    return {};
}

int RandomTempNumber() {
    return int(QRandomGenerator::global()->bounded(1, MaxTempNumber + 1));
}

} // namespace

QString GetTempFolder() {
    // QDir::tempPath() resolves the folder and is empty when it does not exist.
    QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

namespace detail {

QString NewTempFileNameFrom(const QString& prefix, int firstNumber) {
    return NewTempFileNameInFrom(GetTempFolder(), prefix, firstNumber);
}

} // namespace detail

QString NewTempFileName(const QString& prefix) {
    return detail::NewTempFileNameFrom(prefix, RandomTempNumber());
}

QString NewTempFileNameIn(const QString& folder, const QString& prefix) {
    return NewTempFileNameInFrom(folder, prefix, RandomTempNumber());
}

QString FileNameFromPath(const QString& path) {
    if (path.isEmpty())
        throw std::invalid_argument("An empty path has no file name.");
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString BrowseForFolder(QWidget* owner, const QString& title, const QString& startFolder) {
    try {
        // A folder as the start is opened, with nothing in it selected.
        return QFileDialog::getExistingDirectory(owner, title, startFolder,
                                                 QFileDialog::ShowDirsOnly);
    } catch (...) {
        return {};
    }
}

bool ShellOpen(const QString& target) {
    if (target.isEmpty())
        return false;
    const QUrl url = IsWebAddress(target)
                         ? QUrl(target)
                         : QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    return QDesktopServices::openUrl(url);
}

bool FileExist(const QString& sTestFile) {
    if (sTestFile.isEmpty())
        return false;
    const QFileInfo info(sTestFile);
    return info.isFile() && info.isReadable();
}

} // namespace registry
