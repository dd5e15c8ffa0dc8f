#include "AtomicFile.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace engine {

namespace {

constexpr size_t kBufferSize = 1 << 16;

// AtomicFile::simulateFreeSpace.
std::atomic<qint64> simulatedFree{-1};

// Takes len bytes of the simulated free space; false when they do not fit.
bool takeSimulatedSpace(qint64 len) {
    qint64 free = simulatedFree.load();
    do {
        if (free < 0)
            return true;
        if (free < len)
            return false;
    } while (!simulatedFree.compare_exchange_weak(free, free - len));
    return true;
}

void giveBackSimulatedSpace(qint64 len) {
    qint64 free = simulatedFree.load();
    while (free >= 0 && !simulatedFree.compare_exchange_weak(free, free + len)) {
    }
}

// Unnamed files (O_TMPFILE) get their name through /proc.
bool canLinkUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

mode_t modeOf(FileAccess access) {
    return access == FileAccess::OwnerOnly ? 0600 : 0666;
}

// The hidden name of a PDF being written (newTempName): "." NAME ".pdf."
// then the random part in base 36, then ".tmp".
bool isHiddenPdfName(const QByteArray& name) {
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.pdf\\.[0-9a-z]{1,7}\\.tmp$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(QString::fromLatin1(name)).hasMatch();
}

} // namespace

Destination Destination::check(const QString& destination) {
    if (destination.isEmpty() || destination.endsWith(QLatin1Char('/')))
        throw errors::noFileName(destination);
    Destination d;
    d.name = destination;
    const QString absolute = QDir::isAbsolutePath(destination)
                                 ? destination
                                 : QDir::current().absoluteFilePath(destination);
    d.path = QFile::encodeName(absolute);
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
    d.folder = QFile::encodeName(folder);
    struct stat st;
    if (::stat(d.folder.constData(), &st) != 0) {
        if (errno == ENOENT)
            throw errors::folderMissing(destination, folder);
        if (errno == ENOTDIR)
            throw errors::notAFolder(destination, folder);
        throw errors::folderUnusable(destination, folder, errors::systemError(errno));
    }
    if (!S_ISDIR(st.st_mode))
        throw errors::notAFolder(destination, folder);
    if (::lstat(d.path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        throw errors::folderInTheWay(destination);
    return d;
}

AtomicFile::AtomicFile(const Destination& destination, FileAccess access, Naming naming)
    : m_dest(destination) {
    const mode_t mode = modeOf(access);
    if (naming == Naming::Unnamed && canLinkUnnamedFiles())
        m_fd = ::open(m_dest.folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    m_unnamed = m_fd >= 0;
    if (!m_unnamed) {
        for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
            newTempName();
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (m_fd < 0 && errno != EEXIST)
                break;
            if (m_fd >= 0 && !lockHiddenName()) {
                // Swept away by another run before it was locked: begun anew.
                ::close(m_fd);
                m_fd = -1;
            }
        }
        if (m_fd < 0) {
            const int error = errno;
            m_path.clear(); // the name tried last is not ours to remove
            failWith(error);
        }
    }
}

bool AtomicFile::lockHiddenName() {
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return true; // a file system without locks: no sweep can take it either
    }
    struct stat own, named;
    return ::fstat(m_fd, &own) == 0 && ::lstat(m_path.constData(), &named) == 0 &&
           own.st_dev == named.st_dev && own.st_ino == named.st_ino;
}

AtomicFile::~AtomicFile() {
    // Removed while still locked (see sweepLeftovers).
    if (!m_committed && !m_path.isEmpty())
        ::unlink(m_path.constData());
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && m_charged > 0)
        giveBackSimulatedSpace(m_charged);
}

void AtomicFile::simulateFreeSpace(qint64 bytes) {
    simulatedFree = bytes < 0 ? -1 : bytes;
}

void AtomicFile::write(const char* data, size_t len) {
    if (m_buffer.size() + len > kBufferSize)
        writeBuffer();
    if (len >= kBufferSize)
        writeOut(data, len);
    else
        m_buffer.append(data, len);
}

void AtomicFile::commit() {
    flush();
    if (m_unnamed) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        // The common case, nothing at the destination yet: one step.
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, m_dest.path.constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            m_committed = true;
        } else if (errno != EEXIST) {
            failWith(errno);
        } else {
            // Something is there: link in under a hidden name, then rename
            // over it, which replaces it in one step. Locked first, so that
            // no sweep takes the hidden name for a killed run's.
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            newTempName();
            int linked = -1;
            for (int attempt = 0; attempt < 100; ++attempt) {
                linked = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, m_path.constData(),
                                  AT_SYMLINK_FOLLOW);
                if (linked == 0 || errno != EEXIST)
                    break;
                newTempName();
            }
            if (linked != 0) {
                const int error = errno;
                m_path.clear(); // the name tried last is not ours to remove
                failWith(error);
            }
        }
    }
    // A hidden name stays locked until it is given away: a second descriptor
    // keeps the lock past the close that tells whether the writing went well.
    const int held = m_committed ? -1 : ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    const int closed = ::close(m_fd);
    m_fd = held;
    if (closed != 0)
        failWith(errno);
    if (!m_committed) {
        if (std::rename(m_path.constData(), m_dest.path.constData()) != 0)
            failWith(errno);
        m_committed = true;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void AtomicFile::commitAs(const Destination& destination) {
    m_dest = destination;
    commit();
}

int sweepLeftovers(const QByteArray& folder) {
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    DIR* entries = ::fdopendir(dir);
    if (!entries) {
        ::close(dir);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (!isHiddenPdfName(name))
            continue;
        // For writing: a lock on a network folder may need it.
        const int fd =
            ::openat(dir, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened, named;
        // A living writer holds its lock until the file is named or gone;
        // the name must still lead to the file locked.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
            opened.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dir, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
            ::unlinkat(dir, name.constData(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(entries);
    return removed;
}

void AtomicFile::newTempName() {
    const qsizetype slash = m_dest.path.lastIndexOf('/');
    m_path = m_dest.path.left(slash + 1) + '.' + m_dest.path.mid(slash + 1) + '.' +
             QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
}

void AtomicFile::failWith(int error) {
    if (error == ENOSPC || error == EDQUOT)
        throw errors::noSpace(m_dest.name, error);
    throw errors::writeFailed(m_dest.name, errors::systemError(error));
}

void AtomicFile::flush() {
    writeBuffer();
    std::string().swap(m_buffer);
}

void AtomicFile::writeBuffer() {
    writeOut(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void AtomicFile::writeOut(const char* data, size_t len) {
    if (!takeSimulatedSpace(qint64(len)))
        failWith(ENOSPC);
    m_charged += qint64(len);
    while (len > 0) {
        const ssize_t n = ::write(m_fd, data, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failWith(errno);
        data += n;
        len -= size_t(n);
    }
}

AtomicFilePipeline::AtomicFilePipeline(AtomicFile& file)
    : Pipeline("output file", nullptr), m_file(file) {}

void AtomicFilePipeline::write(unsigned char const* data, size_t len) {
    m_file.write(reinterpret_cast<const char*>(data), len);
}

void AtomicFilePipeline::finish() {}

void writeAtomically(const Destination& destination, FileAccess access,
                     const std::function<void(AtomicFile&)>& body) {
    AtomicFile file(destination, access);
    body(file);
    file.commit();
}

} // namespace engine
