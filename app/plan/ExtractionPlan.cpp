#include "ExtractionPlan.h"

namespace plan {

QString NormalizeFolder(const QString&) { return {}; }
QString DocumentFolderPart(const QString&) { return {}; }
QString DocumentBaseName(const QString&) { return {}; }
QString PageFileName(const QString&, int) { return {}; }
QString PageListText(int) { return {}; }
QList<int> PagesToExtract(ExtractMode, int, const QList<bool>&) { return {}; }
QString ProgressCaption(int, int) { return {}; }

} // namespace plan
