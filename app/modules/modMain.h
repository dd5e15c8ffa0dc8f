#pragma once

#include <QString>

namespace modMain {

// Why a folder path could not be made.
enum class FolderFault {
    None,
    NotAFolder,   // a file (or anything but a folder) has the name of a folder of the path
    NameRefused,  // the file system takes no such name (FAT: : " ? * < > | and others)
    ReadOnly,     // the file system is mounted read-only
    NoPermission, // the user may not create a folder there
    NoSpace,      // the disk is full, or the user's quota used up
    Other,        // anything else: see systemText
};

struct FolderFailure {
    FolderFault fault = FolderFault::None;
    QString folder;     // the folder in the way, or the one that could not be created
    QString systemText; // the system's own sentence for it
};

// Creates every missing folder of path, the last one included; true when the
// whole path exists afterwards. When it answers false, *why (if given) says
// why.
bool MakeFolderPath(const QString& path, FolderFailure* why = nullptr);

// The reason of why, as a user reads it after "The folder ... cannot be
// created:" (in the user's language).
QString FolderFailureText(const FolderFailure& why);

} // namespace modMain
