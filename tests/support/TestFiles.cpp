#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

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
