#pragma once

#include <QList>
#include <QString>

#include <mutex>

// The program's own folder inside the temporary folder, for the files that
// show pages of the open document (preview images and their empty ".tmp"
// files, rewritten copies): owner-only (mode 0700), so that no other user can
// read them whatever their own modes, and removed with everything in it when
// the program ends, so that none of them stays behind. While it lives, the
// process holds a lock on the folder itself (flock on the folder's own
// descriptor, which the system lets go when the process ends in any way):
// removeStale() at the next start tells the folders of instances that are
// gone from those of instances that still run. Safe to use from several
// threads (a window's previews and its run's repaired copy).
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

    // Removes the folders of this program in the temporary folder that no
    // living instance holds (one that was killed, or crashed), with all they
    // hold; a folder of this user's only, never one an instance holds, nor
    // one changed in the last 10 seconds (an instance may be making it).
    // Answers how many went.
    static int removeStale();

private:
    struct Made {
        QString folder; // ending with "/"
        int lock = -1;  // the folder's descriptor, holding its lock
    };
    mutable std::mutex m_mutex;
    QList<Made> m_made; // every folder made and not removed yet, the current one last
};
