/*
 * Follows the desktop's colour scheme over D-Bus and reduces it to one boolean. The listener
 * subscribes to the change signal, then sends an asynchronous read, and both paths end in adopt,
 * which stores the value and calls the handler only when it differs. A count of signals decides
 * whether a late reply is still worth using.
 */
#include "host/linux/portal_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>

#include <cstdint>
#include <exception>
#include <optional>

#include "core/util/log.h"

namespace pictavo {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
// When this runs out, the call finishes with an error reply, which read treats like a missing
// portal.
constexpr int kCallTimeoutMs = 10000;
constexpr std::uint32_t kPreferDark = 1;

// The colour scheme in a reply or signal: Read wraps the value in one more variant than
// ReadOne and SettingChanged do. None when it is not a number.
std::optional<std::uint32_t> colorScheme(QVariant value) {
    // Peels off as many layers as there are, so callers need not know which method answered.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return scheme;
}

}  // namespace

// Receives the portal's answers and signals on the UI thread.
class PortalSettingsListener : public QObject {
    Q_OBJECT
public:
    PortalSettingsListener(const QDBusConnection& bus, PortalAppearance& owner)
        : bus_(bus), owner_(owner) {
        if (!bus_.isConnected()) {
            return;
        }
        // Subscribed before the first read, so that a change made while the read is under way is
        // not missed.
        bus_.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(onSettingChanged(QDBusMessage)));
        auto* watcher = new QDBusServiceWatcher(kService, bus_,
                                                QDBusServiceWatcher::WatchForRegistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { read(); });
        read();
    }

    ~PortalSettingsListener() override {
        if (bus_.isConnected()) {
            bus_.disconnect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                            SLOT(onSettingChanged(QDBusMessage)));
        }
    }

private slots:
    // Takes the whole message: a slot with a QDBusVariant argument would connect only once
    // that type's name is registered with the meta-type system.
    void onSettingChanged(const QDBusMessage& message) {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() < 3 || arguments.at(0).toString() != kNamespace ||
            arguments.at(1).toString() != kKey) {
            return;
        }
        // Counted before the value is parsed: even a signal with an unusable value makes a pending
        // reply outdated.
        ++changes_;  // newer than any answer still on its way
        if (const auto scheme = colorScheme(arguments.at(2))) {
            // Values other than 1, including 0 and 2, count as not dark.
            owner_.adopt(*scheme == kPreferDark);
        }
    }

private:
    void read(const QString& method = QStringLiteral("ReadOne")) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call << kNamespace << kKey;
        auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
        // The count is captured when the call is sent. Example: sent at 2, one signal meanwhile
        // makes it 3, and the reply is dropped. As a context object, the listener also keeps the
        // callback from running after its own destruction.
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [this, method, changesBefore = changes_](QDBusPendingCallWatcher* finished) {
                    // Deferred, because the watcher is still emitting the signal being handled
                    // here.
                    finished->deleteLater();
                    const QDBusMessage reply = finished->reply();
                    if (reply.type() == QDBusMessage::ErrorMessage) {
                        // The check on the method stops the retry after one round: if Read is
                        // unknown too, the error ends here.
                        if (reply.errorName() == kUnknownMethod && method != u"Read") {
                            read(QStringLiteral("Read"));  // a portal before ReadOne
                        }
                        return;  // no portal, no setting: the preference stays as it is
                    }
                    if (changes_ != changesBefore || reply.arguments().isEmpty()) {
                        return;
                    }
                    if (const auto scheme = colorScheme(reply.arguments().first())) {
                        owner_.adopt(*scheme == kPreferDark);
                    }
                });
    }

    QDBusConnection bus_;
    PortalAppearance& owner_;
    unsigned changes_ = 0;
};

PortalAppearance::PortalAppearance() : PortalAppearance(QDBusConnection::sessionBus()) {}

// listener_ is declared last, so the members that adopt uses exist before it and outlive it.
PortalAppearance::PortalAppearance(const QDBusConnection& bus)
    : listener_(std::make_unique<PortalSettingsListener>(bus, *this)) {}

// Defaulted here, where PortalSettingsListener is a complete type, as the unique_ptr needs to
// delete it.
PortalAppearance::~PortalAppearance() = default;

void PortalAppearance::setChangeHandler(std::function<void()> onChange) {
    onChange_ = std::move(onChange);
}

void PortalAppearance::adopt(bool prefersDark) {
    if (prefersDark == prefersDark_) {
        return;
    }
    // Stored before the handler runs, so that a handler calling prefersDark sees the new value.
    prefersDark_ = prefersDark;
    const auto handler = onChange_;  // may replace itself
    if (!handler) {
        return;
    }
    // adopt runs inside Qt's signal delivery, which exceptions must not pass through, so they end
    // here as a warning.
    try {
        handler();
    } catch (const std::exception& error) {
        qCWarning(logAppearance, "appearance change handler failed: %s", error.what());
    } catch (...) {
        qCWarning(logAppearance, "appearance change handler failed");
    }
}

}  // namespace pictavo

#include "portal_appearance.moc"
