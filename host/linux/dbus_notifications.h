#pragma once

#include <QDBusConnection>
#include <QString>

#include "core/platform/notification_facility.h"

namespace pictavo {

// Desktop notifications through org.freedesktop.Notifications on the session bus: Notify with
// the application name "Pictavo", the given icon and a 4000 ms timeout.
//
// The call is sent without waiting for its answer: a message must never hold up the
// application, and a desktop without a notification service (or without a session bus) simply
// shows nothing, quietly.
class DBusNotifications final : public NotificationFacility {
public:
    static constexpr int kTimeoutMs = 4000;

    // On the session bus; `icon` is an icon-theme name or a file path.
    explicit DBusNotifications(QString icon);
    // On the given bus (tests hand in a private one).
    DBusNotifications(const QDBusConnection& bus, QString icon);

    void notify(const std::string& title, const std::string& body) override;

private:
    QDBusConnection bus_;
    QString icon_;
};

}  // namespace pictavo
