#include "app/components/glass/backdrop.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QWidget>

#include "app/theme/image_effects.h"

namespace pictavo {

BackdropProvider* findBackdropProvider(const QWidget* widget, QWidget** providerWidget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* provider = dynamic_cast<BackdropProvider*>(w)) {
            if (providerWidget) {
                *providerWidget = w;
            }
            return provider;
        }
    }
    return nullptr;
}

bool BackdropCache::cutFromBlurred(const BackdropProvider& provider, double sigma,
                                   double saturation) {
    const QSize target = (QSizeF(key_.size) * key_.dpr).toSize();
    QImage cut(target, QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::transparent);
    QPainter p(&cut);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(key_.dpr, key_.dpr);
    p.translate(-QPointF(key_.offset));
    if (!provider.paintBlurredBackdrop(p, QRectF(key_.offset, key_.size), sigma)) {
        return false;
    }
    p.end();
    // The colour matrix and the blur are both linear, so saturating after the blur is the same.
    if (saturation != 1.0) {
        applyColorMatrix(cut, saturationMatrix(saturation));
    }
    cut.setDevicePixelRatio(key_.dpr);
    image_ = std::move(cut);
    return true;
}

const QImage& BackdropCache::backdrop(const QWidget* widget, double sigma, double saturation) {
    QWidget* providerWidget = nullptr;
    BackdropProvider* provider = findBackdropProvider(widget, &providerWidget);
    if (provider == nullptr || widget->size().isEmpty()) {
        key_ = {};
        image_ = QImage();
        return image_;
    }
    const Key key{
        provider,       provider->backdropVersion(), widget->mapTo(providerWidget, QPoint(0, 0)),
        widget->size(), widget->devicePixelRatioF(), sigma,
        saturation};
    if (key == key_ && !image_.isNull()) {
        return image_;
    }
    key_ = key;
    ++builds_;
    if (cutFromBlurred(*provider, sigma, saturation)) {
        return image_;
    }

    // A wide blur of a picture leaves no detail finer than a few pixels, so the picture is filtered
    // at a reduced scale (up to a quarter for sigma 14) and scaled back up: the same result for a
    // fraction of the work.
    const double dpr = key.dpr;
    const double deviceSigma = sigma * dpr;
    const int reduction = std::clamp(static_cast<int>(deviceSigma / 3), 1, 4);
    const double scale = dpr / reduction;
    const int pad = sigma > 0 ? static_cast<int>(std::ceil(3 * sigma)) : 0;
    const QRectF region = QRectF(key.offset, key.size).adjusted(-pad, -pad, pad, pad);
    const QSize small(static_cast<int>(std::ceil(region.width() * scale)),
                      static_cast<int>(std::ceil(region.height() * scale)));
    QImage picture(small, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-region.topLeft());
        provider->paintBackdrop(p, region);
    }
    if (saturation != 1.0) {
        applyColorMatrix(picture, saturationMatrix(saturation));
    }
    blurImage(picture, deviceSigma / reduction, BlurEdge::extend);
    const int offset = static_cast<int>(std::lround(pad * dpr));
    const QSize target = (QSizeF(key.size) * dpr).toSize();
    if (reduction == 1) {
        image_ = picture.copy(QRect(QPoint(offset, offset), target));
    } else {
        // Scale up only the part under the widget (and a pixel around it for the filter).
        const int x0 = std::max(0, offset / reduction - 1);
        const int x1 = std::min(small.width(), (offset + target.width()) / reduction + 2);
        const int y1 = std::min(small.height(), (offset + target.height()) / reduction + 2);
        const QImage part = picture.copy(QRect(x0, x0, x1 - x0, y1 - x0));
        const QImage large =
            part.scaled(part.size() * reduction, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image_ =
            large.copy(QRect(QPoint(offset - x0 * reduction, offset - x0 * reduction), target));
    }
    image_.setDevicePixelRatio(dpr);
    return image_;
}

}  // namespace pictavo
