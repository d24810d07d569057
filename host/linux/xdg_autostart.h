#pragma once

#include <QString>

#include "core/platform/autostart_facility.h"

namespace pictavo {

// Starting at login the way freedesktop desktops do it: a desktop entry named after the app id in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart when XDG_CONFIG_HOME is unset or relative).
// Each call reads the environment and the folder again.
class XdgAutostart : public AutostartFacility {
public:
    // `program` is the absolute path the entry starts; `appId` names the entry and its icon.
    XdgAutostart(QString appId, QString program);

    // The entry is there and neither hidden nor switched off by the desktop's startup settings
    // (Hidden=true, X-GNOME-Autostart-enabled=false).
    bool enabled() const override;
    // Writes the entry atomically, or removes it.
    void setEnabled(bool enabled) override;

    QString entryPath() const;
    // The entry's text.
    QString entry() const;

    // `program` as one argument of an Exec line: quoted when it holds a character the desktop
    // entry rules reserve, with the escapes those rules ask for.
    static QString execArgument(const QString& program);

private:
    QString appId_;
    QString program_;
};

}  // namespace pictavo
