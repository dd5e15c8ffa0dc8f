#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

QStringList filesUnder(const QString& folder) {
    QStringList files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    files.sort();
    return files;
}

UnnamedFiles unnamedFilesIn(const QString& folder) {
    // Such a file shows in /proc as "<folder>/#<inode> (deleted)".
    const QString prefix = QFileInfo(folder).canonicalFilePath() + QStringLiteral("/#");
    const QString suffix = QStringLiteral(" (deleted)");
    QDir fds(QStringLiteral("/proc/self/fd"));
    if (prefix.size() == 2 || !fds.exists())
        return {-1, -1};
    UnnamedFiles found;
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString link = fds.filePath(fd);
        char buffer[4096];
        const ssize_t length =
            ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer - 1);
        if (length <= 0)
            continue;
        const QString target = QFile::decodeName(QByteArray(buffer, int(length)));
        if (!target.startsWith(prefix) || !target.endsWith(suffix) ||
            target.mid(prefix.size()).contains(QLatin1Char('/')))
            continue;
        ++found.open;
        struct stat st;
        if (::stat(QFile::encodeName(link).constData(), &st) == 0 && st.st_size > 0)
            ++found.written;
    }
    return found;
}

TmpDirOverride::TmpDirOverride()
    : m_wasSet(qEnvironmentVariableIsSet("TMPDIR")), m_saved(qgetenv("TMPDIR")) {}

TmpDirOverride::TmpDirOverride(const QString& folder) : TmpDirOverride() {
    set(folder);
}

TmpDirOverride::~TmpDirOverride() {
    if (m_wasSet)
        qputenv("TMPDIR", m_saved);
    else
        qunsetenv("TMPDIR");
}

void TmpDirOverride::set(const QString& folder) {
    qputenv("TMPDIR", QFile::encodeName(folder));
}

void TmpDirOverride::unset() {
    qunsetenv("TMPDIR");
}
