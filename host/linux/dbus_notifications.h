#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/notification_facility.h"

namespace pictavo {

// Desktop notifications through org.freedesktop.Notifications on the session bus: Notify with
// the application name "Pictavo", the given icon and a 4000 ms timeout.
//
// A server that announces "body-markup" reads the body as markup (a subset of HTML), so for it
// the body's "&", "<" and ">" are escaped: a server's error page quoted in a message is shown,
// never obeyed. The capabilities are asked for once, before the first notification; a server
// that does not answer them is taken to read markup. The summary is plain text to every server
// and goes as it is.
//
// Nothing waits for an answer: a message must never hold up the application. When the desktop
// cannot show it (no session bus, nobody serving the name, an error answer, or no answer in
// time) the message goes to the fallback instead, as plain text.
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
    // What every notification is sent with besides its text.
    static QVariantMap hints();

private:
    using Message = std::pair<std::string, std::string>;

    void askCapabilities();
    void send(const Message& message);
    void handOn(const Message& message) const;

    QDBusConnection bus_;
    QString icon_;
    Fallback fallback_;
    // Whether the server reads the body as markup; unknown until it has said.
    std::optional<bool> markup_;
    // Messages held while the capabilities are asked for.
    std::vector<Message> waiting_;
    // Parent of the watchers of pending calls: answers that come after this object is gone are
    // dropped with them.
    QObject pending_;
};

}  // namespace pictavo
