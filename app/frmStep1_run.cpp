#include "frmStep1.h"

void frmStep1::CmdProcess_Click() {}
