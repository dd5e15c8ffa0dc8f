#include "registry.h"

#include <stdexcept>

namespace registry {
QString GetTempFolder() { return {}; }
QString NewTempFileName(const QString&) { return {}; }
QString FileNameFromPath(const QString&) { throw std::invalid_argument("not implemented"); }
QString BrowseForFolder(QWidget*, const QString&) { return {}; }
void ShellOpen(const QString&) {}
bool FileExist(const QString&) { return false; }
} // namespace registry
