/*
 * Reads /proc to tell a test which render helpers are its children, how many threads it has and,
 * outside an AddressSanitizer build, how much memory it holds. These reads go through procFile, so
 * an entry that has vanished gives empty bytes and not an error.
 */
#include "Processes.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator (sanitizer/allocator_interface.h, which GCC does
// not ship).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

QByteArray procFile(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<qint64> renderHelpers() {
    QList<qint64> helpers;
    const qint64 self = qint64(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        // "pid (name) state parent ...": the name may hold spaces and brackets.
        const QByteArray stat = procFile(pid, "stat");
        const qsizetype open = stat.indexOf('(');
        const qsizetype close = stat.lastIndexOf(')');
        // A process that ended after the folder was listed has an empty stat and is passed over
        // here.
        if (open < 0 || close < open)
            continue;
        // Skipping the bracket and its space makes the state item 0 and the parent item 1: "412
        // (pagelift-render) S 400" gives "S" and "400". The kernel keeps 15 characters of a name,
        // exactly the length compared with.
        const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
        if (stat.mid(open + 1, close - open - 1) == "pagelift-render" && rest.size() > 1 &&
            rest.at(1).toLongLong() == self)
            helpers << pid;
    }
    std::sort(helpers.begin(), helpers.end());
    return helpers;
}

namespace {

// The number after "key:" in /proc/self/status.
qint64 statusField(const QByteArray& key) {
    // The colon keeps a longer key with the same beginning from matching.
    for (const QByteArray& line : procFile(::getpid(), "status").split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace

int threadCount() {
    return int(statusField("Threads"));
}

qint64 memoryInUseKb() {
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return statusField("VmRSS");
#endif
}
