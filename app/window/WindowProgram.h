#pragma once

class QApplication;
class frmStep1;

// Runs the event loop of the program's window until the program ends, and
// answers its exit status. SIGINT, SIGTERM and SIGHUP end it as Exit does,
// without its question: the window closes (a run stops after the page in
// hand, leaving whole files only; the private temporary folder goes), every
// event loop running ends, dialogs included, and the status is 128 + the
// signal's number.
int execWindow(QApplication& app, frmStep1& window);
