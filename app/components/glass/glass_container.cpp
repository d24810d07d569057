/*
 * Draws a rounded pane showing a filtered copy of what lies behind it, then a tint, then a border,
 * around one child widget. Both paintEvent and paintBackdrop go through paintGlass, so glass
 * nested in the panel sees the same fill as the screen, but not the border. backdropVersion folds
 * in the version of the provider behind, which lets a change far down reach every glass panel
 * stacked above it.
 */
#include "app/components/glass/glass_container.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include "app/components/base/child_slot.h"
#include "app/theme/image_effects.h"

namespace pictavo {

GlassContainer::GlassContainer(const PictavoPalette& palette, QWidget* parent)
    : GlassContainer(palette, Options(), parent) {}

GlassContainer::GlassContainer(const PictavoPalette& palette, Options options, QWidget* parent)
    : ThemedWidget(palette, parent), options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlassContainer::setChild(QWidget* child) {
    if (!replaceChild(*this, child_, child, childRect())) {
        return;
    }
    updateGeometry();
}

void GlassContainer::setInset(std::optional<QMargins> inset) {
    options_.inset = inset;
    if (child_) {
        child_->setGeometry(childRect());
    }
    updateGeometry();
    update();
}

QRect GlassContainer::childRect() const {
    return options_.inset ? rect().marginsRemoved(*options_.inset) : rect();
}

// The reverse of childRect: a child hint of 80x40 with an inset of 10 on each side gives 100x60,
// from which childRect cuts 80x40 again.
QSize GlassContainer::sizeHint() const {
    const QSize inner = effectiveSizeHint(child_);
    return options_.inset ? inner.grownBy(*options_.inset) : inner;
}

void GlassContainer::resizeEvent(QResizeEvent* e) {
    if (child_) {
        child_->setGeometry(childRect());
    }
    QWidget::resizeEvent(e);
}

QPainterPath GlassContainer::panelShape() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), options_.radius, options_.radius);
    return path;
}

void GlassContainer::paintGlass(QPainter& painter) const {
    const QPainterPath shape = panelShape();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Intersecting keeps a clip the caller has already set. The filtered picture is rectangular,
    // so without this clip its corners would show outside the rounded shape.
    painter.setClipPath(shape, Qt::IntersectClip);
    const QImage& behind = backdrop_.backdrop(this, options_.blur, kGlassSaturation);
    if (!behind.isNull()) {
        painter.drawImage(QPointF(0, 0), behind);
    }
    painter.fillPath(shape, pictavoPalette().glassTint());
    painter.restore();
}

void GlassContainer::paintBackdrop(QPainter& painter, const QRectF& rect) const {
    // Beyond the panel lies whatever lies behind the panel.
    QWidget* providerWidget = nullptr;
    if (BackdropProvider* behind = findBackdropProvider(this, &providerWidget)) {
        const QPoint offset = mapTo(providerWidget, QPoint(0, 0));
        painter.save();
        // Shifts the painter from panel to provider coordinates, and the rectangle the other way.
        // For a panel at (30, 40), its own (0, 0) is requested as (30, 40) and still lands at the
        // panel's corner.
        painter.translate(-offset);
        behind->paintBackdrop(painter, rect.translated(offset));
        painter.restore();
    }
    paintGlass(painter);
}

quint64 GlassContainer::backdropVersion() const {
    QWidget* providerWidget = nullptr;
    quint64 behind = 0;
    QPoint offset;
    if (BackdropProvider* provider = findBackdropProvider(this, &providerWidget)) {
        behind = provider->backdropVersion();
        offset = mapTo(providerWidget, QPoint(0, 0));
    }
    // The offset belongs in the hash because a moved panel shows another part of the picture
    // behind it.
    return qHashMulti(behind, pictavoPalette().values().glassTint, offset.x(), offset.y(), width(),
                      height(), options_.radius);
}

void GlassContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlass(painter);
    const double r = options_.radius;
    painter.setPen(QPen(pictavoPalette().hairline(), 1));
    painter.setBrush(Qt::NoBrush);
    // A 1-px pen straddles its path, so moving the path in by half a pixel keeps the whole stroke
    // inside the widget; the radius shrinks equally to stay concentric.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
}

}  // namespace pictavo
