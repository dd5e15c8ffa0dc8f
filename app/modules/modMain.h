#pragma once

#include <QString>

namespace modMain {

// Creates every missing folder of path, the last one included; true when the
// whole path exists afterwards.
bool MakeFolderPath(const QString& path);

} // namespace modMain
