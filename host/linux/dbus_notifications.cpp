#include "host/linux/dbus_notifications.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace pictavo {

DBusNotifications::DBusNotifications(QString icon)
    : DBusNotifications(QDBusConnection::sessionBus(), std::move(icon)) {}

DBusNotifications::DBusNotifications(const QDBusConnection& bus, QString icon)
    : bus_(bus), icon_(std::move(icon)) {}

void DBusNotifications::notify(const std::string& title, const std::string& body) {
    if (!bus_.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QStringLiteral("Pictavo") << 0u << icon_ << QString::fromStdString(title)
         << QString::fromStdString(body) << QStringList() << QVariantMap() << kTimeoutMs;
    // The answer (the notification's id, or an error when nobody serves the name) is of no use.
    bus_.send(call);
}

}  // namespace pictavo
