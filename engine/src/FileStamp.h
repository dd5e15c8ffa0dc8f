#pragma once

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>

namespace engine {

// What tells one version of a regular file from another: the file itself
// (device and inode), its size and its modification time to the nanosecond.
// A file renamed over it, rewritten or touched has another stamp. Anything
// that is not a regular file has no stamp: an invalid one, equal to none.
struct FileStamp {
    bool valid = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec mtime{};

    // The stamp of the file at path now.
    static FileStamp of(const QString& path);
    // The stamp of the file that st describes (as fstat gives it for a file
    // already open, so that the stamp is that of the bytes read).
    static FileStamp of(const struct stat& st);

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

} // namespace engine
