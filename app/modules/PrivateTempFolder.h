#pragma once

#include <QString>
#include <QStringList>

// The program's own folder inside the temporary folder, for the files that
// show pages of the open document (preview images and their empty ".tmp"
// files, rewritten copies): owner-only (mode 0700), so that no other user can
// read them whatever their own modes, and removed with everything in it when
// the program ends, so that none of them stays behind.
class PrivateTempFolder {
public:
    PrivateTempFolder() = default;
    ~PrivateTempFolder(); // remove()
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    // The folder, ending with "/". Made on first use with a new unique name
    // ("pagelift-" and six random characters), and made anew when it has gone
    // (a cleaner emptied the temporary folder), when it is no longer a folder
    // of this user's with mode 0700, or when the temporary folder is another
    // one now. Empty when no folder can be made there.
    QString path();

    // The folder path() last returned, without making one; empty before.
    QString current() const;

    // Removes every folder made, with all it holds. A name where something
    // else now stands (a link, another user's folder) is left alone; a folder
    // that cannot be removed yet is tried again at the next call.
    void remove();

private:
    QStringList m_made; // every folder made and not removed yet, the current one last
};
