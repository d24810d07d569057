/*
 * Turns bursts of mark changes into a paced series of overlay images for the recorder. A change
 * sets the dirty flag and starts a one-shot timer unless one is waiting; when that fires, the push
 * clears the flag, renders the editor's state of that moment and awaits the recorder. A timer that
 * fires during a push does nothing, so the running push looks at the flag as it ends and schedules
 * the next one.
 */
#include "app/recording/live_overlay_push.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/annotation/annotation_painter.h"
#include "core/util/log.h"

namespace pictavo {

LiveOverlayPush::LiveOverlayPush(Source source, RecorderService& recorder, Scheduler& scheduler)
    : source_(std::move(source)), recorder_(recorder), scheduler_(scheduler) {}

void LiveOverlayPush::changed() {
    dirty_ = true;
    if (!timerPending_) {
        schedule();
    }
}

void LiveOverlayPush::schedule() {
    timerPending_ = true;
    // The pending flag drops before push() starts, so a change that arrives while the recorder is
    // awaited can set a timer of its own.
    timer_ = scheduler_.callAfter(kInterval, [this] {
        timerPending_ = false;
        push().detach();
    });
}

QSize LiveOverlayPush::imageSize(const QSizeF& area, double pixelRatio) {
    if (area.width() <= 0 || area.height() <= 0) {
        return {};
    }
    // An area of 1920 × 1080 at ratio 2 would be 3840 wide, so 2560 / 1920 wins and gives 2560 ×
    // 1440; 1280 × 720 at 1.5 stays at 1920 × 1080.
    const double scale = std::min(pixelRatio, kMaxWidth / area.width());
    return {static_cast<int>(std::lround(area.width() * scale)),
            static_cast<int>(std::lround(area.height() * scale))};
}

std::vector<std::uint8_t> LiveOverlayPush::render(const AnnotationList& annotations,
                                                  const std::optional<Annotation>& draft,
                                                  const QRectF& area, QSize size) {
    if (size.isEmpty()) {
        return {};
    }
    // Painted straight into the bytes that go to the recorder: at full screen they are 8 MB
    // about twelve times a second, and every copy of them costs.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.width()) * size.height() * 4, 0);
    // The image borrows the vector's memory, so the vector must not be resized while the image or
    // its painter is in use.
    QImage image(rgba.data(), size.width(), size.height(), size.width() * 4,
                 QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each axis has its own factor because the two sides were rounded separately. Points are
    // translated first, then scaled, which puts the area's corner at pixel 0, 0.
    painter.scale(size.width() / area.width(), size.height() / area.height());
    painter.translate(-area.topLeft());
    for (const auto& annotation : annotations) {
        AnnotationPainter::paintAnnotation(painter, *annotation);
    }
    if (draft) {
        AnnotationPainter::paintAnnotation(painter, *draft);
    }
    painter.end();
    return rgba;
}

Task<void> LiveOverlayPush::push() {
    if (pushing_) {
        co_return;  // the running push schedules the next one
    }
    // Taken before the first wait: this object may be gone afterwards, and no member may be
    // touched until the watch is checked.
    const AliveGuard::Watch alive = alive_.watch();
    pushing_ = true;
    // Cleared before the editor is read; clearing it after the wait would lose a change made
    // meanwhile.
    dirty_ = false;
    try {
        const AnnotationEditor& editor = source_.editor;
        if (editor.isEmpty()) {
            co_await recorder_.setOverlay(std::nullopt, 0, 0);
        } else {
            const QRectF area = source_.area();
            const QSize size = imageSize(area.size(), source_.pixelRatio());
            std::vector<std::uint8_t> rgba =
                render(editor.annotations(), editor.draft(), area, size);
            if (!rgba.empty()) {
                co_await recorder_.setOverlay(std::move(rgba), size.width(), size.height());
            }
        }
    } catch (const std::exception& e) {
        // The next change tries again; the marks stay on screen either way.
        qCWarning(logAsync, "the live marks did not reach the recorder: %s", e.what());
    }
    if (!alive) {
        co_return;
    }
    pushing_ = false;
    if (dirty_ && !timerPending_) {
        schedule();
    }
}

}  // namespace pictavo
