#include "modMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace modMain {

namespace {

// The translation context of the reasons.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(modMain)
};

FolderFault faultOf(int error) {
    switch (error) {
    case EEXIST:
    case ENOTDIR:
        return FolderFault::NotAFolder;
    case EINVAL:
    case ENAMETOOLONG:
    case EILSEQ:
        return FolderFault::NameRefused;
    case EROFS:
        return FolderFault::ReadOnly;
    case EACCES:
    case EPERM:
        return FolderFault::NoPermission;
    case ENOSPC:
    case EDQUOT:
        return FolderFault::NoSpace;
    default:
        return FolderFault::Other;
    }
}

} // namespace

bool MakeFolderPath(const QString& path, FolderFailure* why) {
    // The trailing separator marks the last component as a folder too.
    QString folder = path;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // A run asks for the same folder before every page: one status call
    // answers once it exists.
    if (QFileInfo(folder).isDir())
        return true;
    // Folder by folder from the top, as mkdir -p does, to know which one
    // could not be made, and why.
    const QString absolute =
        QDir::isAbsolutePath(folder) ? folder : QDir::currentPath() + u'/' + folder;
    qsizetype end = absolute.indexOf(QLatin1Char('/'), 1);
    for (; end > 0; end = absolute.indexOf(QLatin1Char('/'), end + 1)) {
        if (absolute.at(end - 1) == QLatin1Char('/'))
            continue; // a doubled separator
        const QString made = absolute.left(end);
        const QByteArray name = QFile::encodeName(made);
        if (::mkdir(name.constData(), 0777) == 0)
            continue;
        const int error = errno;
        struct stat st;
        if (error == EEXIST && ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        if (why) {
            why->fault = faultOf(error);
            // A permission is the folder above's; anything else is about
            // the folder itself.
            const bool above = why->fault == FolderFault::NoPermission;
            why->folder = above ? made.left(qMax<qsizetype>(1, made.lastIndexOf(u'/'))) : made;
            why->systemText = QString::fromLocal8Bit(std::strerror(error));
        }
        return false;
    }
    if (QFileInfo(folder).isDir())
        return true;
    if (why) {
        // Made, and gone again at once.
        why->fault = FolderFault::Other;
        why->folder = absolute;
        why->systemText = QString::fromLocal8Bit(std::strerror(ENOENT));
    }
    return false;
}

QString FolderFailureText(const FolderFailure& why) {
    const QString folder = QDir::toNativeSeparators(why.folder);
    switch (why.fault) {
    case FolderFault::None:
        break;
    case FolderFault::NotAFolder:
        return Text::tr("%1 is a file, not a folder").arg(folder);
    case FolderFault::NameRefused:
        return Text::tr("the drive does not allow the name \"%1\" (some drives, such as USB "
                        "sticks, refuse the characters : \" ? * < > |)")
            .arg(QFileInfo(why.folder).fileName());
    case FolderFault::ReadOnly:
        return Text::tr("the drive is read-only");
    case FolderFault::NoPermission:
        return Text::tr("you have no permission to create a folder in %1").arg(folder);
    case FolderFault::NoSpace:
        return Text::tr("the disk is full");
    case FolderFault::Other:
        return why.systemText;
    }
    return QString();
}

} // namespace modMain
