#pragma once

#include <QByteArray>
#include <QList>

// This test process and the page renderers it starts, as /proc shows them.

// The pagelift-render processes whose parent is this process, ended ones not
// yet reaped included (a helper that is killed must be reaped too), sorted.
QList<qint64> renderHelpers();

// The threads of this process.
int threadCount();

// The memory this process holds, in kB: its resident memory; under
// AddressSanitizer, whose quarantine keeps freed memory resident for a while,
// the heap in use.
qint64 memoryInUseKb();

// The contents of /proc/<pid>/<name> (cmdline, environ, ...); empty when it
// cannot be read.
QByteArray procFile(qint64 pid, const char* name);
