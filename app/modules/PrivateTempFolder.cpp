#include "PrivateTempFolder.h"

#include "registry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

// True when folder is still the one made: a real folder, not a link, of this
// user, with no access for anyone else.
bool IsOurs(const QString& folder) {
    // Without the final "/", which would look through a link.
    const QFileInfo info(folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder);
    return info.isDir() && !info.isSymLink() && info.ownerId() == uint(geteuid()) &&
           (info.permissions() & ~OwnerOnly) == 0;
}

} // namespace

PrivateTempFolder::~PrivateTempFolder() {
    remove();
}

QString PrivateTempFolder::path() {
    const QString temp = registry::GetTempFolder();
    if (temp.isEmpty())
        return {};
    if (!m_made.isEmpty()) {
        const QString& last = m_made.last();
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
    made.setAutoRemove(false);
    m_made << folder;
    return folder;
}

QString PrivateTempFolder::current() const {
    return m_made.isEmpty() ? QString() : m_made.last();
}

void PrivateTempFolder::remove() {
    // A folder that could not go (a file being written into it) is tried again
    // at the next call.
    m_made.removeIf(
        [](const QString& folder) { return !IsOurs(folder) || QDir(folder).removeRecursively(); });
}
