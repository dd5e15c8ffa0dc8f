#include "modMain.h"

namespace modMain {
bool MakeFolderPath(const QString&) { return false; }
} // namespace modMain
