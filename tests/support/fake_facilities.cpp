/*
 * Records what the program asks of its platform and answers with what a test has set up. Every
 * call that returns a Task first appends a line to the shared log, then updates public fields or
 * answers from them, so the log keeps the order of steps across facilities even when a call then
 * fails. In the other direction, pressClose, press and click play the user by running the handlers
 * the program stored. FakeHost does the same recording for calls that arrive over a message
 * channel. The log lines are plain text, so a change to their wording or spacing changes what
 * tests see.
 */
#include "support/fake_facilities.h"

#include <algorithm>
#include <stdexcept>

namespace pictavo::testing {
namespace {

std::string onOff(bool value) {
    return value ? "true" : "false";
}

// Joins the names in the order given, without sorting, so control then shift gives
// "control,shift". No modifiers give an empty string, and the log line of registerHotKey then ends
// in a space.
std::string modifierList(const std::vector<HotKeyModifier>& modifiers) {
    // Indexed by the enumerator's number, so the names must stay in the order of HotKeyModifier;
    // there is no bounds check on the lookup below.
    static const char* const names[] = {"alt", "capsLock", "control", "fn", "meta", "shift"};
    std::string text;
    for (const HotKeyModifier modifier : modifiers) {
        text += (text.empty() ? "" : ",") + std::string(names[static_cast<int>(modifier)]);
    }
    return text;
}

// Renders channel arguments for the log, calling itself for nested values: a list of true, the
// string a and null becomes [true,'a',null].
std::string describe(const EncodableValue& value) {
    if (value.isNull()) {
        return "null";
    }
    if (const auto flag = value.asBool()) {
        return onOff(*flag);
    }
    if (const auto* text = value.asString()) {
        // The quotes keep the string 'true' apart from the flag true. Quotes inside the text are
        // not escaped.
        return "'" + *text + "'";
    }
    if (const auto* list = value.asList()) {
        std::string text = "[";
        for (const auto& item : *list) {
            // The text starts as the bracket alone, so a size above 1 means an item is already
            // there and a comma is due. This holds because describe never returns an empty string.
            text += (text.size() > 1 ? "," : "") + describe(item);
        }
        return text + "]";
    }
    if (const auto* map = value.asMap()) {
        std::string text = "{";
        for (const auto& [key, item] : *map) {
            text += (text.size() > 1 ? "," : "") + describe(key) + ":" + describe(item);
        }
        return text + "}";
    }
    // Numbers and typed vectors end here, so the log shows that a value was passed but not which
    // one.
    return "?";
}

}  // namespace

Task<void> FakeWindow::ensureInitialized() {
    log_.push_back("window.ensureInitialized");
    co_return;
}

// The size and the taskbar flag are stored before ready runs, so the callback already sees them.
// The window isn't made visible here; that takes a call to show.
Task<void> FakeWindow::waitUntilReadyToShow(WindowOptions options,
                                            std::function<Task<void>()> ready) {
    log_.push_back("window.waitUntilReadyToShow " + options.title);
    size = options.size;
    skipTaskbar = options.skipTaskbar;
    // Calling an empty std::function would throw std::bad_function_call.
    if (ready) {
        co_await ready();
    }
}

Task<void> FakeWindow::show() {
    log_.push_back("window.show");
    visible = true;
    co_return;
}

Task<void> FakeWindow::hide() {
    log_.push_back("window.hide");
    visible = false;
    // Restarts the countdown that isVisible uses up. With lingerPolls at 2, the next two checks
    // answer true and the third answers false.
    pollsUntilHidden = lingerPolls;
    co_return;
}

Task<void> FakeWindow::focus() {
    log_.push_back("window.focus");
    co_return;
}

Task<bool> FakeWindow::isVisible() {
    log_.push_back("window.isVisible");
    if (pollsUntilHidden > 0) {
        --pollsUntilHidden;
        co_return true;
    }
    co_return visible;
}

Task<void> FakeWindow::setSize(WindowSize newSize) {
    log_.push_back("window.setSize " + std::to_string(newSize.width) + "x" +
                   std::to_string(newSize.height));
    // The parameter is called newSize because one called size would hide the member.
    size = newSize;
    co_return;
}

Task<void> FakeWindow::center() {
    log_.push_back("window.center");
    co_return;
}

Task<void> FakeWindow::setSkipTaskbar(bool skip) {
    log_.push_back("window.setSkipTaskbar " + onOff(skip));
    skipTaskbar = skip;
    co_return;
}

Task<void> FakeWindow::setTitleBarStyle(TitleBarStyle style, bool windowButtonVisible) {
    log_.push_back(std::string("window.setTitleBarStyle ") +
                   (style == TitleBarStyle::normal ? "normal " : "hidden ") +
                   onOff(windowButtonVisible));
    co_return;
}

Task<void> FakeWindow::setBackgroundColor(std::uint32_t argb) {
    // The colour is logged in decimal: 0xFF000000 appears as 4278190080.
    log_.push_back("window.setBackgroundColor " + std::to_string(argb));
    co_return;
}

Task<void> FakeWindow::setAlwaysOnTop(bool onTop) {
    log_.push_back("window.setAlwaysOnTop " + onOff(onTop));
    co_return;
}

Task<void> FakeWindow::setPreventClose(bool prevent) {
    log_.push_back("window.setPreventClose " + onOff(prevent));
    preventClose = prevent;
    co_return;
}

// Does nothing unless closing is prevented and a handler is set; visible is left as it was either
// way.
void FakeWindow::pressClose() const {
    if (preventClose && onClose_) {
        onClose_();
    }
}

Task<void> FakeTray::setIcon(std::string resource, bool isTemplate) {
    log_.push_back("tray.setIcon " + resource + (isTemplate ? " template" : ""));
    co_return;
}

Task<void> FakeTray::setToolTip(std::string text) {
    log_.push_back("tray.setToolTip " + text);
    toolTip = std::move(text);
    co_return;
}

Task<void> FakeTray::setContextMenu(std::vector<TrayMenuItem> items) {
    std::string keys;
    for (const auto& item : items) {
        // The comma depends on the text so far, so an empty key in first place leaves no trace,
        // while a later one shows as two commas in a row.
        keys += (keys.empty() ? "" : ",") + item.key;
    }
    log_.push_back("tray.setContextMenu " + keys);
    menu = std::move(items);
    co_return;
}

Task<void> FakeTray::popUpContextMenu() {
    log_.push_back("tray.popUpContextMenu");
    co_return;
}

void FakeTray::press(TrayIconEvent event) const {
    if (onIcon_) {
        onIcon_(event);
    }
}

// The key is passed on without a look at menu, so a test can click an item that was never set.
void FakeTray::click(const std::string& key) const {
    if (onItem_) {
        onItem_(key);
    }
}

Task<void> FakeShortcuts::unregisterAll() {
    log_.push_back("shortcuts.unregisterAll");
    registered.clear();
    handlers.clear();
    co_return;
}

// A refused key is logged but not stored. An accepted one is added to both lists, so registered[i]
// belongs to handlers[i]; unregisterAll clears the two together for the same reason.
Task<bool> FakeShortcuts::registerHotKey(HotKey hotKey, std::function<void()> onKeyDown) {
    log_.push_back("shortcuts.register " + std::to_string(hotKey.key.usage) + " " +
                   modifierList(hotKey.modifiers));
    // As on a real keyboard, a key without a key code cannot be held either.
    if (!canRegister(hotKey.key) ||
        std::find(takenUsages.begin(), takenUsages.end(), hotKey.key.usage) != takenUsages.end()) {
        co_return false;
    }
    registered.push_back(std::move(hotKey));
    handlers.push_back(std::move(onKeyDown));
    co_return true;
}

bool FakeShortcuts::canRegister(PhysicalKey key) const {
    return std::find(unregistrableUsages.begin(), unregistrableUsages.end(), key.usage) ==
           unregistrableUsages.end();
}

std::optional<PhysicalKey> FakeShortcuts::physicalKeyOf(quint32 nativeScanCode) const {
    const auto found = keysByScanCode.find(nativeScanCode);
    if (found == keysByScanCode.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Returns to the caller, unlike a real exit, so the code after the call goes on running in a test.
void FakeProcess::exit(int status) {
    log_.push_back("process.exit " + std::to_string(status));
    exitStatus = status;
}

void FakeAutostart::setEnabled(bool enabled) {
    log_.push_back(std::string("autostart.setEnabled ") + (enabled ? "true" : "false"));
    // Thrown after the log line and before the change, so a failed attempt is visible in the log
    // while on keeps its old value.
    if (failWith) {
        throw std::runtime_error(*failWith);
    }
    on = enabled;
}

void FakeProcess::openUrl(const std::string& url) {
    log_.push_back("process.openUrl " + url);
}

void FakeProcess::releaseFreeMemory() {
    log_.push_back("process.releaseFreeMemory");
}

void FakeScreenGrab::releaseBuffers() {
    log_.push_back("screen.releaseBuffers");
}

Task<bool> FakeScreenGrab::isCaptureAllowed() {
    log_.push_back("grab.isCaptureAllowed");
    co_return allowed;
}

Task<void> FakeScreenGrab::requestCaptureAccess() {
    log_.push_back("grab.requestCaptureAccess");
    co_return;
}

Task<std::optional<QImage>> FakeScreenGrab::grabScreen() {
    log_.push_back("grab.grabScreen");
    if (failWith) {
        throw std::runtime_error(*failWith);
    }
    // The member is copied, so later grabs answer the same image until a test changes it.
    co_return image;
}

Task<void> FakeClipboard::writePng(QByteArray bytes) {
    // The size is read before the move below, which may leave bytes empty.
    log_.push_back("clipboard.writePng " + std::to_string(bytes.size()));
    png = std::move(bytes);
    // The clipboard holds one kind of content at a time, so each write clears the other kind.
    text.clear();
    co_return;
}

Task<void> FakeClipboard::writeText(std::string value) {
    log_.push_back("clipboard.writeText " + value);
    text = std::move(value);
    png.clear();
    co_return;
}

Task<HttpResponse> FakeHttp::postMultipart(std::string target, std::vector<FormPart> body,
                                           HttpTimeouts) {
    log_.push_back("http.post " + target);
    // The request is stored before the failure check, so a test can inspect one that failed.
    url = std::move(target);
    parts = std::move(body);
    if (failWith) {
        throw HttpError(*failWith);
    }
    co_return response;
}

Task<std::optional<std::string>> FakeFileDialogs::saveFile(std::string name) {
    log_.push_back("dialog.saveFile " + name);
    suggestedName = std::move(name);
    // The same answer serves pickFolder; while it is unset, both dialogs return no path.
    co_return answer;
}

Task<std::optional<std::string>> FakeFileDialogs::pickFolder(std::string initial) {
    log_.push_back("dialog.pickFolder " + initial);
    co_return answer;
}

FakeHost::FakeHost(BinaryMessenger& messenger, CallLog& log) : channel_(messenger, "pictavo/host") {
    // The handler keeps this and a reference to log, so the host must not move and the log must
    // outlive it.
    channel_.setMethodCallHandler([this, &log](MethodCall call) -> Task<EncodableValue> {
        log.push_back("host." + call.method + " " + describe(call.arguments));
        if (failWith) {
            throw PlatformError(*failWith);
        }
        // Any method name gets a null result, even one the real host might not know.
        co_return EncodableValue();
    });
}

}  // namespace pictavo::testing
