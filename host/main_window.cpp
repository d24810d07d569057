#include "host/main_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <array>
#include <charconv>
#include <utility>

#include "host/linux/x11_desktop_span.h"

namespace pictavo {
namespace {

// The keys the App names by word ("@left") rather than by the character they type.
constexpr std::array<std::pair<std::string_view, Qt::Key>, 9> kNamedKeys{{
    {"left", Qt::Key_Left},
    {"right", Qt::Key_Right},
    {"up", Qt::Key_Up},
    {"down", Qt::Key_Down},
    {"home", Qt::Key_Home},
    {"end", Qt::Key_End},
    {"pageup", Qt::Key_PageUp},
    {"pagedown", Qt::Key_PageDown},
    {"fwddelete", Qt::Key_Delete},
}};

// Keys that type a control character or a blank.
constexpr std::array<std::pair<char16_t, Qt::Key>, 5> kControlKeys{{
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

std::optional<Qt::Key> namedKey(std::string_view name) {
    if (const auto number = functionKeyNumber(name)) {
        return static_cast<Qt::Key>(Qt::Key_F1 + (*number - 1));
    }
    for (const auto& [known, key] : kNamedKeys) {
        if (known == name) {
            return key;
        }
    }
    return std::nullopt;
}

std::optional<Qt::Key> typedKey(const QString& text) {
    const auto codePoints = text.toUcs4();
    if (codePoints.size() != 1) {
        return std::nullopt;
    }
    for (const auto& [character, key] : kControlKeys) {
        if (character == codePoints.front()) {
            return key;
        }
    }
    // Qt names printable keys by their upper-case character.
    return static_cast<Qt::Key>(text.toUpper().toUcs4().front());
}

}  // namespace

MainWindow::MainWindow() {
    setWindowTitle("Pictavo");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Overlay mode outlasts a capture, so a monitor plugged in, removed or rearranged meanwhile
    // must reshape the waiting overlay too.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &MainWindow::followScreens);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &MainWindow::followScreens);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &MainWindow::followScreens);
    followScreens();
}

void MainWindow::followScreens() {
    disconnect(watchedScreen_);
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        // Every monitor of the desktop shares the primary's virtual geometry.
        watchedScreen_ =
            connect(primary, &QScreen::virtualGeometryChanged, this, &MainWindow::followScreens);
    }
    if (overlayMode_) {
        coverDesktop();
    }
}

std::optional<QKeySequence> MainWindow::keySequence(const std::string& key,
                                                    const std::vector<std::string>& modifiers) {
    if (key.empty()) {
        return std::nullopt;
    }
    const std::optional<Qt::Key> qtKey = key.front() == '@'
                                             ? namedKey(std::string_view(key).substr(1))
                                             : typedKey(QString::fromStdString(key));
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
    normalAlpha_ = testAttribute(Qt::WA_TranslucentBackground);
    // Frameless and kept above: the window manager draws no frame or shadow and keeps panels
    // below; full-screen state makes it cover them too.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::NoDropShadowWindowHint);
    matchAlphaChannel();
    coverDesktop();
    if (wasVisible) {
        showOnTop();
    }
}

void MainWindow::showOnTop() {
    show();
    raise();
    activateWindow();
}

void MainWindow::coverDesktop() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) {
        return;
    }
    // Full screen covers one monitor; on several it must span them all, or be left out where
    // the window manager cannot span it (a frameless window there keeps its place and size).
    const bool several = QGuiApplication::screens().size() > 1;
    if (several) {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    }
    setGeometry(primary->virtualGeometry());
    spanning_ = several && X11DesktopSpan::request(*this);
    if (!several || spanning_) {
        setWindowState(windowState() | Qt::WindowFullScreen);
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (overlayMode_ && spanning_) {
        // Window managers take the span as a message about a window they manage, so it is
        // asked again once the window is mapped.
        QTimer::singleShot(0, this, [this] {
            if (overlayMode_ && spanning_ && isVisible()) {
                X11DesktopSpan::request(*this);
            }
        });
    }
}

void MainWindow::releaseHiddenWindow() {
    if (!isVisible() && windowHandle()) {
        destroy();
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && overlayMode_) {
        matchAlphaChannel();
    }
}

bool MainWindow::wantsAlphaChannel() const {
    if (!overlayMode_) {
        return normalAlpha_;
    }
    // Over a frozen picture every pixel is painted; over a live desktop (a recording's
    // controls) the window is see-through where its background colour is.
    return palette().color(QPalette::Window).alpha() < 255;
}

// A window with an alpha channel on a desktop without one is drawn by the X server through an
// off-screen copy that it blends in at every change; for a window the size of the screen that
// copy is made anew at each show, which costs tens of milliseconds at 1080p and several times
// that at 4K. The overlay over a frozen picture paints every pixel, so it goes without.
void MainWindow::matchAlphaChannel() {
    const bool wanted = wantsAlphaChannel();
    if (wanted == testAttribute(Qt::WA_TranslucentBackground)) {
        return;
    }
    const bool wasVisible = isVisible();
    setAttribute(Qt::WA_TranslucentBackground, wanted);
    // The attribute switches the system background off; the palette's colour still fills.
    setAttribute(Qt::WA_NoSystemBackground, false);
    if (!windowHandle()) {
        return;  // the native window, when made, takes the new format
    }
    // The visual is fixed when the native window is made: only a new one changes it.
    if (wasVisible) {
        hide();
    }
    destroy();
    if (wasVisible) {
        showOnTop();
    }
}

void MainWindow::leaveOverlay() {
    spanning_ = false;
    const bool wasVisible = isVisible();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    if (savedFlags_) {
        setWindowFlags(*savedFlags_);
    }
    matchAlphaChannel();
    if (savedGeometry_) {
        setGeometry(*savedGeometry_);
    }
    if (wasVisible) {
        show();
    }
}

}  // namespace pictavo
