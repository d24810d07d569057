#include "host/linux/dbus_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>

namespace pictavo {

DBusNotifications::DBusNotifications(QString icon, Fallback fallback)
    : DBusNotifications(QDBusConnection::sessionBus(), std::move(icon), std::move(fallback)) {}

DBusNotifications::DBusNotifications(const QDBusConnection& bus, QString icon, Fallback fallback)
    : bus_(bus), icon_(std::move(icon)), fallback_(std::move(fallback)) {}

void DBusNotifications::notify(const std::string& title, const std::string& body) {
    if (!bus_.isConnected()) {
        handOn(title, body);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QStringLiteral("Pictavo") << 0u << icon_ << QString::fromStdString(title)
         << escapeMarkup(QString::fromStdString(body)) << QStringList() << QVariantMap()
         << kTimeoutMs;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kReplyTimeoutMs), &pending_);
    // The answer is the notification's id, of no use; only an error matters.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, watcher, title, body] {
                         if (watcher->isError()) {
                             handOn(title, body);
                         }
                         watcher->deleteLater();
                     });
}

QString DBusNotifications::escapeMarkup(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&')) {
            escaped += QLatin1String("&amp;");
        } else if (c == QLatin1Char('<')) {
            escaped += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            escaped += QLatin1String("&gt;");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void DBusNotifications::handOn(const std::string& title, const std::string& body) const {
    if (fallback_) {
        fallback_(title, body);
    }
}

}  // namespace pictavo
