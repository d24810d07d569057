#pragma once

#include <functional>
#include <memory>

#include "core/platform/appearance_facility.h"

class QDBusConnection;

namespace pictavo {

class PortalSettingsListener;

// The desktop's light or dark preference from the XDG desktop portal: the setting
// `org.freedesktop.appearance` `color-scheme` (1 prefers dark, 0 has no preference, 2 prefers
// light) of org.freedesktop.portal.Settings, read with ReadOne (Read on portals older than
// version 2 of the interface) and followed through its SettingChanged signal.
//
// Light (prefersDark false) until the portal has answered, and for good without a session
// bus, without a portal or without the setting; none of that is an error and nothing is
// printed. The bus is never waited on: the first answer arrives like any later change and
// calls the change handler when it says dark. A portal that starts (or restarts) later is read
// again when its name appears on the bus.
class PortalAppearance final : public AppearanceFacility {
public:
    // On the session bus.
    PortalAppearance();
    // On the given bus (tests hand in a private one).
    explicit PortalAppearance(const QDBusConnection& bus);
    ~PortalAppearance() override;
    PortalAppearance(const PortalAppearance&) = delete;
    PortalAppearance& operator=(const PortalAppearance&) = delete;

    bool prefersDark() const override { return prefersDark_; }
    void setChangeHandler(std::function<void()> onChange) override;

private:
    friend class PortalSettingsListener;
    void adopt(bool prefersDark);

    bool prefersDark_ = false;
    std::function<void()> onChange_;
    std::unique_ptr<PortalSettingsListener> listener_;
};

}  // namespace pictavo
