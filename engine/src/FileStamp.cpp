/*
 * Takes the identity of a regular file from stat data, by path or from a struct already filled,
 * and compares two of them.
 */
#include "FileStamp.h"

#include <QFile>

namespace engine {

FileStamp FileStamp::of(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileStamp();
    return of(st);
}

FileStamp FileStamp::of(const struct stat& st) {
    FileStamp s;
    if (!S_ISREG(st.st_mode))
        return s;
    s.valid = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    return s;
}

bool FileStamp::operator==(const FileStamp& o) const {
    // Two invalid stamps are unequal too, so a file missing both times never passes for unchanged.
    return valid && o.valid && device == o.device && inode == o.inode && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
}

} // namespace engine
