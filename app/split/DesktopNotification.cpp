/*
 * Sends one blocking Notify call over the session bus and tells from the kind of reply whether it
 * went through.
 */
#include "DesktopNotification.h"

#include "AppInfo.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace desktop {

bool notify(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // One id serves as both the icon name and the desktop-entry hint.
    const QString appId = QString::fromUtf8(AppInfo::AppId);
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    call << QString::fromUtf8(AppInfo::Title) << uint(0) << appId << summary << body
         << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), appId}} << int(-1);
    // Holds the calling thread for up to 5000 ms. A timeout or a D-Bus error comes back as a
    // message of another type.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace desktop
