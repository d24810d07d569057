/*
 * Hands PNG bytes and text on to the clipboard facility; only images first need its word that they
 * fit.
 */
#include "app/services/clipboard_service.h"

namespace pictavo {

Task<bool> ClipboardService::copyPng(QByteArray png) {
    if (!clipboard_.canHoldImages()) {
        co_return false;
    }
    co_await clipboard_.writePng(std::move(png));
    co_return true;
}

Task<void> ClipboardService::copyText(std::string text) {
    co_await clipboard_.writeText(std::move(text));
}

}  // namespace pictavo
