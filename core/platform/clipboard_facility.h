#pragma once

#include <QByteArray>
#include <string>

#include "core/async/task.h"

namespace pictavo {

// The system clipboard.
class ClipboardFacility {
public:
    virtual ~ClipboardFacility() = default;

    // Whether this platform can put an image on the clipboard at all.
    virtual bool canHoldImages() const = 0;
    // Replaces the clipboard's contents with one item holding PNG data ("image/png").
    virtual Task<void> writePng(QByteArray png) = 0;
    // Replaces the clipboard's contents with plain text.
    virtual Task<void> writeText(std::string text) = 0;
};

}  // namespace pictavo
