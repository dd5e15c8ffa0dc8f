#include "WindowProgram.h"

#include "EndSignals.h"
#include "frmStep1.h"

#include <QApplication>

int execWindow(QApplication& app, frmStep1& window) {
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::ended, &window, [&window](int signal) {
        window.close();
        // Also the loops of a dialog or a message box that is open: the
        // handler that opened it sees the window closing and returns.
        QCoreApplication::exit(EndSignals::exitStatus(signal));
    });
    const int status = app.exec();
    // Whatever the last quit said (the window's close posts one of its own).
    return endSignals.received() ? EndSignals::exitStatus(endSignals.received()) : status;
}
