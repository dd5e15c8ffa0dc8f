#include "frmStep1.h"

void frmStep1::setupPreviewSignals() {}
void frmStep1::lv_ItemClick() {}
