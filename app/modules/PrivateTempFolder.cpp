#include "PrivateTempFolder.h"

#include "registry.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

// The names QTemporaryDir gives the folders: "pagelift-" and six characters.
const QString NamePattern = QStringLiteral("pagelift-??????");

// A folder changed this recently may be one an instance has just made and
// not locked yet.
constexpr qint64 kYoungSeconds = 10;

// True when folder is still the one made: a real folder, not a link, of this
// user, with no access for anyone else.
bool IsOurs(const QString& folder) {
    // Without the final "/", which would look through a link.
    const QFileInfo info(folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder);
    return info.isDir() && !info.isSymLink() && info.ownerId() == uint(geteuid()) &&
           (info.permissions() & ~OwnerOnly) == 0;
}

// Opens folder (not through a link) and takes its lock: the descriptor, or -1
// when the folder cannot be opened or another process holds the lock.
int LockFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

PrivateTempFolder::~PrivateTempFolder() {
    remove();
}

QString PrivateTempFolder::path() {
    const std::lock_guard<std::mutex> guard(m_mutex);
    const QString temp = registry::GetTempFolder();
    if (temp.isEmpty())
        return {};
    if (!m_made.isEmpty()) {
        const QString& last = m_made.last().folder;
        const bool inTemp =
            last.startsWith(temp) && !last.mid(temp.size()).chopped(1).contains(QLatin1Char('/'));
        if (inTemp && IsOurs(last))
            return last;
    }
    // QTemporaryDir makes the folder exclusively, with mode 0700.
    QTemporaryDir made(temp + QStringLiteral("pagelift-XXXXXX"));
    if (!made.isValid())
        return {};
    const QString folder = made.path() + QLatin1Char('/');
    if (!IsOurs(folder))
        return {};
    // Held while the folder lives: it tells the next start that this
    // instance still runs.
    const int lock = LockFolder(folder);
    if (lock < 0)
        return {};
    made.setAutoRemove(false);
    m_made.append({folder, lock});
    return folder;
}

QString PrivateTempFolder::current() const {
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_made.isEmpty() ? QString() : m_made.last().folder;
}

void PrivateTempFolder::remove() {
    const std::lock_guard<std::mutex> guard(m_mutex);
    // A folder that could not go (a file being written into it) is tried again
    // at the next call.
    m_made.removeIf([](const Made& made) {
        const bool gone = !IsOurs(made.folder) || QDir(made.folder).removeRecursively();
        if (gone && made.lock >= 0)
            ::close(made.lock);
        return gone;
    });
}

int PrivateTempFolder::removeStale() {
    const QString temp = registry::GetTempFolder();
    if (temp.isEmpty())
        return 0;
    int removed = 0;
    const QDateTime young = QDateTime::currentDateTimeUtc().addSecs(-kYoungSeconds);
    const QFileInfoList folders =
        QDir(temp).entryInfoList({NamePattern}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& info : folders) {
        const QString folder = info.absoluteFilePath() + QLatin1Char('/');
        if (!IsOurs(folder) || info.lastModified().toUTC() > young)
            continue;
        const int lock = LockFolder(folder);
        if (lock < 0)
            continue; // an instance that lives holds it
        // Checked again under the lock: still ours, not replaced meanwhile.
        if (IsOurs(folder) && QDir(folder).removeRecursively())
            ++removed;
        ::close(lock);
    }
    return removed;
}
