#pragma once

#include "core/platform/clipboard_facility.h"

namespace pictavo {

// The X11 CLIPBOARD selection through QClipboard. The program owns what it puts there: other
// programs read it from this process, so it lasts until the program exits or something else
// replaces it (unless a clipboard manager takes a copy).
//
// A PNG goes on alone as "image/png", the bytes as they are: offering Qt's other image formats
// too would make Qt decode the PNG and encode it again for every reader that asks for them.
class QtClipboard final : public ClipboardFacility {
public:
    bool canHoldImages() const override { return true; }
    Task<void> writePng(QByteArray png) override;
    Task<void> writeText(std::string text) override;
};

}  // namespace pictavo
