/*
 * Joins a menu and a tray icon and passes Qt's signals on to three replaceable handlers. Each
 * signal is turned into a call of the matching handler, copied first and run through runHandler,
 * so that an exception ends in the log and not in Qt's signal dispatch. setContextMenu rebuilds
 * the entries and the key map together; action and setItemShortcut look entries up in that map, so
 * a shortcut has to be set again after a rebuild. Template images pass through tintTemplate before
 * they reach the icon.
 */
#include "host/linux/qt_tray_facility.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "core/util/log.h"

namespace pictavo {
namespace {

const QColor kGlyphColor(0xF5, 0xF5, 0xF5);
const QColor kOutlineColor(0x1A, 0x1A, 0x1A, 0xD0);

// The image's shape (its alpha) filled with one colour.
QImage silhouette(const QImage& source, const QColor& color) {
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(0, 0, source);
    // SourceIn keeps the new colour only as far as the pixel already there is covered: alpha 128
    // gives the colour at about half strength, alpha 0 stays transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

// Plain text for a menu entry: "&" would otherwise mark a mnemonic.
QString menuText(const std::string& label) {
    return QString::fromStdString(label).replace(QLatin1Char('&'), QLatin1String("&&"));
}

template <typename Handler, typename... Args>
void runHandler(const Handler& handler, const char* what, Args&&... args) {
    // Calling an empty std::function would throw, and a handler that was never set would then be
    // logged as a failure.
    if (!handler) {
        return;
    }
    try {
        handler(std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        qCWarning(logTray, "%s handler failed: %s", what, error.what());
    } catch (...) {
        qCWarning(logTray, "%s handler failed", what);
    }
}

}  // namespace

QtTrayFacility::QtTrayFacility()
    : menu_(std::make_unique<QMenu>()), icon_(std::make_unique<QSystemTrayIcon>()) {
    icon_->setContextMenu(menu_.get());
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) { onActivated(reason); });
    QObject::connect(menu_.get(), &QMenu::aboutToShow, menu_.get(), [this] {
        const auto handler = aboutToShowHandler_;
        runHandler(handler, "menu");
    });
}

QtTrayFacility::~QtTrayFacility() {
    // Hidden while the handlers and the key map still exist: members are destroyed in reverse
    // order, so those go before the icon does.
    icon_->hide();
}

QImage QtTrayFacility::tintTemplate(const QImage& image) {
    // Worked on in device pixels; the result gets the image's pixel ratio back.
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // With a ratio of 2 the painter in silhouette would draw a 44 px image over only 22 px of its
    // canvas.
    source.setDevicePixelRatio(1.0);
    const QImage coverage = source.convertToFormat(QImage::Format_Alpha8);
    const int width = source.width();
    const int height = source.height();
    // About a pixel at the tray's 22 px, from a source of any size.
    const int radius = std::max(1, static_cast<int>(std::lround(width / 18.0)));

    // The outline: the shape grown by the radius (the largest coverage within it).
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    // The radius is 1 for a 22 px wide image (22 / 18 = 1.2) and 2 for 44 px (2.4). The loops clip
    // the search at the image's edges, and the result does not grow, so a shape touching an edge
    // has no outline beyond it.
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int grown = 0;
            for (int dy = std::max(-radius, -y); dy <= std::min(radius, height - 1 - y); ++dy) {
                const uchar* line = coverage.constScanLine(y + dy);
                for (int dx = std::max(-radius, -x); dx <= std::min(radius, width - 1 - x); ++dx) {
                    // A disc, not a square, which keeps corners round: with radius 2 the offset
                    // (1, 1) counts, as 2 <= 4, but (2, 1) does not, as 5 > 4.
                    if (dx * dx + dy * dy <= radius * radius) {
                        grown = std::max(grown, static_cast<int>(line[x + dx]));
                    }
                }
            }
            // Full coverage of 255 gives the outline's own alpha of 208; a soft edge of 128 gives
            // 128 * 208 / 255 = 104.
            const int alpha = grown * kOutlineColor.alpha() / 255;
            row[x] = qPremultiply(
                qRgba(kOutlineColor.red(), kOutlineColor.green(), kOutlineColor.blue(), alpha));
        }
    }
    {
        QPainter painter(&result);
        painter.drawImage(0, 0, silhouette(source, kGlyphColor));
    }
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

Task<void> QtTrayFacility::setIcon(std::string resource, bool isTemplate) {
    const QImage image(QString::fromStdString(resource));
    if (image.isNull()) {
        // Thrown before the icon is touched, so the former image and its visibility stay as they
        // were.
        throw std::runtime_error("The tray icon image cannot be read: " + resource);
    }
    icon_->setIcon(QIcon(QPixmap::fromImage(isTemplate ? tintTemplate(image) : image)));
    // Only after an image is set, because Qt warns about a tray icon shown without one.
    if (!icon_->isVisible()) {
        icon_->show();
    }
    co_return;
}

void QtTrayFacility::showMessage(const std::string& title, const std::string& body) {
    icon_->showMessage(QString::fromStdString(title), QString::fromStdString(body), icon_->icon(),
                       kMessageTimeoutMs);
}

Task<void> QtTrayFacility::setToolTip(std::string text) {
    icon_->setToolTip(QString::fromStdString(text));
    co_return;
}

Task<void> QtTrayFacility::setContextMenu(std::vector<TrayMenuItem> items) {
    // The old entries go later: this may run from one of their own triggered signals.
    for (QAction* old : menu_->actions()) {
        // removeAction only detaches the entry. The menu remains its parent, so without the
        // deletion old entries would pile up until the menu itself goes.
        menu_->removeAction(old);
        old->deleteLater();
    }
    // Emptied along with the menu, so that action cannot hand out an entry that is waiting for its
    // deletion.
    actions_.clear();
    for (const TrayMenuItem& item : items) {
        QAction* entry = menu_->addAction(menuText(item.label));
        // The connection holds its own copy of the key, and onItemTriggered gets a reference to
        // that copy; it must outlive a handler that rebuilds the menu.
        QObject::connect(entry, &QAction::triggered, menu_.get(),
                         [this, key = item.key] { onItemTriggered(key); });
        // With a repeated key both entries appear and report it, but the map keeps the first one.
        actions_.emplace(item.key, entry);
    }
    co_return;
}

Task<void> QtTrayFacility::popUpContextMenu() {
    if (menu_->isVisible()) {
        co_return;  // the tray host opened it already for this click
    }
    const QPoint pointer = QCursor::pos();
    // The area is empty when the position is unknown, and then the pointer is used. For a 22 px
    // icon at (100, 0) and a pointer elsewhere the menu opens at (100, 21).
    const QRect iconArea = icon_->geometry();
    const bool onIcon = !iconArea.isEmpty() && iconArea.contains(pointer);
    menu_->popup(onIcon || iconArea.isEmpty() ? pointer : iconArea.bottomLeft());
    co_return;
}

void QtTrayFacility::setIconEventHandler(std::function<void(TrayIconEvent)> handler) {
    iconEventHandler_ = std::move(handler);
}

void QtTrayFacility::setMenuItemHandler(std::function<void(const std::string& key)> handler) {
    menuItemHandler_ = std::move(handler);
}

void QtTrayFacility::setMenuAboutToShowHandler(std::function<void()> handler) {
    aboutToShowHandler_ = std::move(handler);
}

// The pointer is good until the next setContextMenu, which schedules the entry for deletion.
QAction* QtTrayFacility::action(const std::string& key) const {
    const auto found = actions_.find(key);
    return found == actions_.end() ? nullptr : found->second;
}

void QtTrayFacility::setItemShortcut(const std::string& key, const QKeySequence& shortcut) {
    if (QAction* entry = action(key)) {
        entry->setShortcut(shortcut);
        entry->setShortcutContext(Qt::WidgetShortcut);
    }
}

void QtTrayFacility::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // A copy: the handler may replace itself.
    const auto handler = iconEventHandler_;
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            runHandler(handler, "icon", TrayIconEvent::leftPressed);
            runHandler(handler, "icon", TrayIconEvent::leftReleased);
            break;
        case QSystemTrayIcon::Context:
            runHandler(handler, "icon", TrayIconEvent::rightPressed);
            runHandler(handler, "icon", TrayIconEvent::rightReleased);
            break;
        case QSystemTrayIcon::DoubleClick:
        case QSystemTrayIcon::MiddleClick:
        case QSystemTrayIcon::Unknown:
            break;
    }
}

void QtTrayFacility::onItemTriggered(const std::string& key) {
    const auto handler = menuItemHandler_;
    runHandler(handler, "menu item", key);
}

}  // namespace pictavo
