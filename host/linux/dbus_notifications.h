#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include "core/platform/notification_facility.h"

namespace pictavo {

// Desktop notifications through org.freedesktop.Notifications on the session bus: Notify with
// the application name "Pictavo", the given icon and a 4000 ms timeout.
//
// Servers may read the body as markup (a subset of HTML), so its "&", "<" and ">" are escaped:
// a server's error page quoted in a message is shown, never obeyed. The summary is plain text
// to every server and goes as it is.
//
// The call is sent without waiting for its answer: a message must never hold up the
// application. When the desktop cannot show it (no session bus, nobody serving the name, an
// error answer, or no answer in time) the message goes to the fallback instead, unescaped.
class DBusNotifications final : public NotificationFacility {
public:
    using Fallback = std::function<void(const std::string& title, const std::string& body)>;

    static constexpr int kTimeoutMs = 4000;
    // How long a notification server may take to answer before the fallback is used.
    static constexpr int kReplyTimeoutMs = 5000;

    // On the session bus; `icon` is an icon-theme name or a file path.
    explicit DBusNotifications(QString icon, Fallback fallback = nullptr);
    // On the given bus (tests hand in a private one).
    DBusNotifications(const QDBusConnection& bus, QString icon, Fallback fallback = nullptr);

    void notify(const std::string& title, const std::string& body) override;

    // The text with "&", "<" and ">" written as entities.
    static QString escapeMarkup(const QString& text);

private:
    void handOn(const std::string& title, const std::string& body) const;

    QDBusConnection bus_;
    QString icon_;
    Fallback fallback_;
    // Parent of the watchers of pending calls: answers that come after this object is gone are
    // dropped with them.
    QObject pending_;
};

}  // namespace pictavo
