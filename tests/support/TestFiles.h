#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files and folders as the tests look at them.

// The contents of the file at path; empty when it cannot be read.
QByteArray readBytes(const QString& path);

// The SHA-256 of the file at path (of nothing when it cannot be read).
QByteArray sha256Of(const QString& path);

// Writes bytes as the whole file at path (made or truncated); a failure fails
// the test that calls it.
void writeBytes(const QString& path, const QByteArray& bytes);

// The names in folder (files, links, special files, hidden ones included,
// folders left out), sorted.
QStringList filesIn(const QString& folder);

// Every file below folder (hidden ones included), as sorted paths relative
// to it.
QStringList filesUnder(const QString& folder);

// Everything below folder, folders and hidden entries included, as sorted
// paths relative to it.
QStringList entriesUnder(const QString& folder);

// The permission bits of path, not following a link; -1 when it is missing.
int modeOf(const QString& path);

// How many files this process holds open under folder that have no name
// there (files made with O_TMPFILE and not linked in yet), and how many of
// them hold any bytes; -1 for both where /proc/self/fd cannot be read.
struct UnnamedFiles {
    int open = 0;
    int written = 0;
};
UnnamedFiles unnamedFilesIn(const QString& folder);

// Pages written ahead into folder and not named yet: the unnamed files the
// process holds there that hold bytes (a page's file is written out whole
// once copied), or the hidden named files that stand in for them where a
// file system has no unnamed files.
int writtenAhead(const QString& folder);

// Waits (the workers write on) until pages pages are written ahead into
// folder; false after a minute.
bool waitForPagesAhead(const QString& folder, int pages);

// Points TMPDIR (the temporary folder of QDir::tempPath() and of the
// program) elsewhere while it lives, then puts it back as it was, unset when
// it was unset.
class TmpDirOverride {
public:
    TmpDirOverride();
    explicit TmpDirOverride(const QString& folder);
    ~TmpDirOverride();
    TmpDirOverride(const TmpDirOverride&) = delete;
    TmpDirOverride& operator=(const TmpDirOverride&) = delete;

    void set(const QString& folder);
    void unset();

private:
    bool m_wasSet;
    QByteArray m_saved;
};

// A small file system mounted on a folder while it lives (the tests run as
// root where they may mount one), unmounted at the end. mount() answers false
// where it cannot be had: not root, no such file system type, no tool.
class ScratchMount {
public:
    ScratchMount() = default;
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    // A tmpfs with options ("size=640k", "ro", "nr_inodes=1") on folder.
    bool mountTmpfs(const QString& folder, const QString& options);
    // A FAT file system of about 1 MB, made in image (a file) by mkfs.vfat,
    // on folder through a loop device.
    bool mountVfat(const QString& folder, const QString& image);
    // Bytes free for a new file on it (statvfs), -1 when unknown.
    qint64 freeBytes() const;

private:
    QString m_folder;
};
