#pragma once

#include <QByteArray>
#include <string>

#include "core/async/task.h"
#include "core/platform/clipboard_facility.h"

namespace pictavo {

// Puts screenshots on the system clipboard.
class ClipboardService {
public:
    explicit ClipboardService(ClipboardFacility& clipboard) : clipboard_(clipboard) {}

    // Replaces the clipboard with one PNG item; false when this platform cannot hold images
    // (nothing is written then).
    Task<bool> copyPng(QByteArray png);
    Task<void> copyText(std::string text);

private:
    ClipboardFacility& clipboard_;
};

}  // namespace pictavo
