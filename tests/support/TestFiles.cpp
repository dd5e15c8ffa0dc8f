/*
 * Reads, writes and lists files for the tests, counts output files that have no final name yet,
 * and changes the surroundings a test runs in: TMPDIR and mounted file systems. waitForPagesAhead
 * polls writtenAhead, which adds the unnamed files found through /proc/self/fd to the hidden .tmp
 * files in the folder. TmpDirOverride and ScratchMount undo their change in their destructors, so
 * they must outlive the code that relies on it.
 */
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray sha256Of(const QString& path) {
    return QCryptographicHash::hash(readBytes(path), QCryptographicHash::Sha256);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // The macros return from this function only: the failure is recorded, but the caller runs on
    // unless it checks for it.
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QStringList filesIn(const QString& folder) {
    // QDir::System brings in special files and links whose target is missing, which would
    // otherwise be left out.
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

QStringList entriesUnder(const QString& folder) {
    QStringList entries;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << root.relativeFilePath(it.next());
    entries.sort();
    return entries;
}

int writtenAhead(const QString& folder) {
    // Where /proc cannot be read the count is -1, which would take one off the named files counted
    // next.
    int written = std::max(0, unnamedFilesIn(folder).written);
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        if (file.fileName().startsWith(u'.') && file.fileName().endsWith(QLatin1String(".tmp")) &&
            file.size() > 0)
            ++written;
    return written;
}

bool waitForPagesAhead(const QString& folder, int pages) {
    const QDeadlineTimer deadline(60000);
    while (writtenAhead(folder) < pages) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

int modeOf(const QString& path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // The mask drops the file type and keeps the set-id and sticky bits: 0100644 becomes 0644.
    return int(st.st_mode & 07777);
}

UnnamedFiles unnamedFilesIn(const QString& folder) {
    // Such a file shows in /proc as "<folder>/#<inode> (deleted)".
    const QString prefix = QFileInfo(folder).canonicalFilePath() + QStringLiteral("/#");
    const QString suffix = QStringLiteral(" (deleted)");
    QDir fds(QStringLiteral("/proc/self/fd"));
    // A folder that does not exist has an empty canonical path, leaving just "/#" as the prefix.
    // The canonical path is needed because /proc shows paths with their links resolved.
    if (prefix.size() == 2 || !fds.exists())
        return {-1, -1};
    UnnamedFiles found;
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString link = fds.filePath(fd);
        char buffer[4096];
        const ssize_t length =
            ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer - 1);
        // The descriptor that listed the folder is closed by now, so its entry can fail here and
        // is skipped. readlink adds no terminating zero, hence the explicit length below.
        if (length <= 0)
            continue;
        const QString target = QFile::decodeName(QByteArray(buffer, int(length)));
        // For /tmp/out this accepts "/tmp/out/#1234 (deleted)"; the slash test turns down files
        // lying deeper.
        if (!target.startsWith(prefix) || !target.endsWith(suffix) ||
            target.mid(prefix.size()).contains(QLatin1Char('/')))
            continue;
        ++found.open;
        struct stat st;
        // stat follows the /proc link to the open file itself, which works although the file has
        // no name.
        if (::stat(QFile::encodeName(link).constData(), &st) == 0 && st.st_size > 0)
            ++found.written;
    }
    return found;
}

TmpDirOverride::TmpDirOverride()
    : m_wasSet(qEnvironmentVariableIsSet("TMPDIR")), m_saved(qgetenv("TMPDIR")) {}

// The delegated constructor has saved the old value before set() replaces it.
TmpDirOverride::TmpDirOverride(const QString& folder) : TmpDirOverride() {
    set(folder);
}

TmpDirOverride::~TmpDirOverride() {
    // The flag tells an empty TMPDIR from an unset one, as qgetenv gives empty bytes for both.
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

ScratchMount::~ScratchMount() {
    // m_folder is filled only after a successful mount, so nothing that this object did not mount
    // is unmounted.
    if (!m_folder.isEmpty())
        QProcess::execute(QStringLiteral("umount"), {m_folder});
}

bool ScratchMount::mountTmpfs(const QString& folder, const QString& options) {
    // One object holds one mount at a time: a second would overwrite the folder the destructor has
    // to unmount.
    if (::geteuid() != 0 || !m_folder.isEmpty())
        return false;
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           options, QStringLiteral("tmpfs"), folder}) != 0)
        return false;
    m_folder = folder;
    return true;
}

bool ScratchMount::mountVfat(const QString& folder, const QString& image) {
    if (::geteuid() != 0 || !m_folder.isEmpty())
        return false;
    // Given these folders, findExecutable looks there and not on PATH, which often lacks the sbin
    // folders.
    const QString mkfs = QStandardPaths::findExecutable(
        QStringLiteral("mkfs.vfat"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    QFile file(image);
    if (mkfs.isEmpty() || !file.open(QIODevice::WriteOnly) || !file.resize(1 << 20))
        return false;
    file.close();
    // Unlike QProcess::execute, a QProcess object keeps the tool's output out of the test log.
    QProcess quiet;
    quiet.start(mkfs, {image});
    if (!quiet.waitForFinished(30000) || quiet.exitCode() != 0)
        return false;
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("vfat"), QStringLiteral("-o"),
                           QStringLiteral("loop"), image, folder}) != 0)
        return false;
    m_folder = folder;
    return true;
}

qint64 ScratchMount::freeBytes() const {
    struct statvfs st;
    if (m_folder.isEmpty() || ::statvfs(QFile::encodeName(m_folder).constData(), &st) != 0)
        return -1;
    // Blocks are counted in units of f_frsize: 160 free blocks of 4096 bytes give 655360. Both are
    // widened first so the product is taken in 64 bits.
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}
