#pragma once

#include <QPointer>

#include "core/channel/method_channel.h"
#include "host/main_window.h"

namespace pictavo {

// Answers "pictavo/host": the window's overlay mode and the tray menu's shortcut hint.
// Malformed arguments never fail; they fall back to off, an empty key and no modifiers.
class HostChannel {
public:
    HostChannel(BinaryMessenger& messenger, MainWindow& window);

    static constexpr const char* kName = "pictavo/host";

private:
    Task<EncodableValue> handle(MethodCall call);

    MethodChannel channel_;
    // Calls that arrive after the window is gone succeed and do nothing.
    QPointer<MainWindow> window_;
};

}  // namespace pictavo
