#include "frmStep1.h"

void frmStep1::cmdAdd_Click() {}
void frmStep1::openDocument(const QString&) {}
