#pragma once

#include <QString>

namespace desktop {

// Shows summary and body in a desktop notification, from the freedesktop
// notifications service on the session bus, with the program's icon. False,
// and nothing shown, where no bus or no service answers within a few seconds.
bool notify(const QString& summary, const QString& body);

} // namespace desktop
