#include "modMain.h"

#include <QDir>
#include <QFileInfo>

namespace modMain {

bool MakeFolderPath(const QString& path) {
    // The trailing separator marks the last component as a folder too.
    QString folder = path;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // A run asks for the same folder before every page: one status call
    // answers once it exists.
    if (QFileInfo(folder).isDir())
        return true;
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir();
}

} // namespace modMain
