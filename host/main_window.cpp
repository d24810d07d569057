#include "host/main_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <array>
#include <charconv>
#include <utility>

namespace pictavo {
namespace {

constexpr char16_t kFirstFunctionKey = 0xF704;  // F1; Fn is U+F703 + n

constexpr std::array<std::pair<std::string_view, char16_t>, 9> kNamedKeys{{
    {"left", 0xF702},
    {"right", 0xF703},
    {"up", 0xF700},
    {"down", 0xF701},
    {"home", 0xF729},
    {"end", 0xF72B},
    {"pageup", 0xF72C},
    {"pagedown", 0xF72D},
    {"fwddelete", 0xF728},
}};

constexpr std::array<std::pair<char16_t, Qt::Key>, 14> kQtKeys{{
    {0xF702, Qt::Key_Left},
    {0xF703, Qt::Key_Right},
    {0xF700, Qt::Key_Up},
    {0xF701, Qt::Key_Down},
    {0xF729, Qt::Key_Home},
    {0xF72B, Qt::Key_End},
    {0xF72C, Qt::Key_PageUp},
    {0xF72D, Qt::Key_PageDown},
    {0xF728, Qt::Key_Delete},
    {u'\r', Qt::Key_Return},
    {u'\t', Qt::Key_Tab},
    {u'\b', Qt::Key_Backspace},
    {0x1B, Qt::Key_Escape},
    {u' ', Qt::Key_Space},
}};

std::optional<int> functionKeyNumber(std::string_view name) {
    if (name.size() < 2 || name.front() != 'f') {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(1);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number < 1 || number > 35) {
        return std::nullopt;
    }
    return number;
}

std::optional<Qt::Key> qtKeyFor(const std::u16string& equivalent) {
    const QString text = QString::fromStdU16String(equivalent);
    if (text.size() != 1) {
        // A character beyond the basic plane: Qt keys name it by its code point.
        const auto codePoints = text.toUcs4();
        return codePoints.size() == 1 ? std::optional(static_cast<Qt::Key>(codePoints.front()))
                                      : std::nullopt;
    }
    const char16_t c = text.front().unicode();
    if (c >= kFirstFunctionKey && c <= kFirstFunctionKey + 34) {
        return static_cast<Qt::Key>(Qt::Key_F1 + (c - kFirstFunctionKey));
    }
    for (const auto& [character, key] : kQtKeys) {
        if (character == c) {
            return key;
        }
    }
    // Qt names printable keys by their upper-case character.
    return static_cast<Qt::Key>(text.toUpper().front().unicode());
}

}  // namespace

MainWindow::MainWindow() {
    setWindowTitle("Pictavo");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

std::optional<std::u16string> MainWindow::keyEquivalent(const std::string& key) {
    if (key.empty()) {
        return std::nullopt;
    }
    if (key.front() != '@') {
        return QString::fromStdString(key).toStdU16String();
    }
    const std::string_view name = std::string_view(key).substr(1);
    if (const auto number = functionKeyNumber(name)) {
        return std::u16string(1, static_cast<char16_t>(kFirstFunctionKey - 1 + *number));
    }
    for (const auto& [known, character] : kNamedKeys) {
        if (known == name) {
            return std::u16string(1, character);
        }
    }
    return std::nullopt;
}

std::optional<QKeySequence> MainWindow::keySequence(const std::string& key,
                                                    const std::vector<std::string>& modifiers) {
    const std::optional<std::u16string> equivalent = keyEquivalent(key);
    if (!equivalent) {
        return std::nullopt;
    }
    const std::optional<Qt::Key> qtKey = qtKeyFor(*equivalent);
    if (!qtKey) {
        return std::nullopt;
    }
    Qt::KeyboardModifiers flags;
    for (const std::string& name : modifiers) {
        if (name == "control") {
            flags |= Qt::ControlModifier;
        } else if (name == "alt") {
            flags |= Qt::AltModifier;
        } else if (name == "shift") {
            flags |= Qt::ShiftModifier;
        } else if (name == "meta") {
            flags |= Qt::MetaModifier;
        }
    }
    return QKeySequence(QKeyCombination(flags, *qtKey));
}

void MainWindow::setTrayShortcut(const std::string& key,
                                 const std::vector<std::string>& modifiers) {
    trayShortcut_ = keySequence(key, modifiers);
}

void MainWindow::applyTrayShortcut(QMenu& menu) const {
    for (QAction* action : menu.actions()) {
        if (action->text() == "Take screenshot") {
            action->setShortcut(trayShortcut_.value_or(QKeySequence()));
            // The menu shows the combination; the global grab, not Qt, makes it work.
            action->setShortcutContext(Qt::WidgetShortcut);
            return;
        }
    }
}

void MainWindow::setOverlayMode(bool on) {
    if (on == overlayMode_) {
        return;
    }
    overlayMode_ = on;
    if (on) {
        enterOverlay();
    } else {
        leaveOverlay();
    }
}

void MainWindow::enterOverlay() {
    const bool wasVisible = isVisible();
    savedFlags_ = windowFlags();
    savedGeometry_ = geometry();
    // Frameless and kept above: the window manager draws no frame or shadow and keeps panels
    // below; full-screen state makes it cover them too.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::NoDropShadowWindowHint);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->geometry());
    }
    setWindowState(windowState() | Qt::WindowFullScreen);
    if (wasVisible) {
        show();
        raise();
        activateWindow();
    }
}

void MainWindow::leaveOverlay() {
    const bool wasVisible = isVisible();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    if (savedFlags_) {
        setWindowFlags(*savedFlags_);
    }
    if (savedGeometry_) {
        setGeometry(*savedGeometry_);
    }
    if (wasVisible) {
        show();
    }
}

}  // namespace pictavo
