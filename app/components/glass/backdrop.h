#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>

class QPainter;
class QWidget;

namespace pictavo {

// A widget whose picture can be looked through by the glass components laid over it (the toolkit
// filters "what lies behind"; Qt widgets cannot read their backing store, so the glass asks the
// nearest ancestor that can paint its own picture again).
class BackdropProvider {
public:
    virtual ~BackdropProvider() = default;

    // Paints this widget's own picture (without its child widgets) for `rect`, given in this
    // widget's coordinates; `painter` already maps this widget's coordinates. `rect` may reach
    // beyond the widget's bounds; the picture goes on there as it would past the edge.
    virtual void paintBackdrop(QPainter& painter, const QRectF& rect) const = 0;
    // Changes whenever what paintBackdrop paints changes.
    virtual quint64 backdropVersion() const = 0;
    // A provider that keeps its picture blurred already (a frozen screen, blurred once) paints
    // that for `rect` here and answers true; glass of blur `sigma` over it then filters nothing
    // itself, however often it moves. The default keeps nothing blurred and answers false.
    virtual bool paintBlurredBackdrop(QPainter& /*painter*/, const QRectF& /*rect*/,
                                      double /*sigma*/) const {
        return false;
    }
};

// The nearest ancestor of `widget` that provides a backdrop, or null.
BackdropProvider* findBackdropProvider(const QWidget* widget, QWidget** providerWidget = nullptr);

// A filtered copy of what lies behind one widget (saturation, then Gaussian blur, as the glass
// backdrop filter), kept until the widget moves, resizes or the picture behind changes. Over a
// provider that keeps its picture blurred, the copy is cut from that and only saturated.
class BackdropCache {
public:
    // The filtered backdrop for the whole of `widget` (device-pixel-ratio aware), or a null image
    // when no ancestor provides one. `saturation` 1 leaves colours as they are.
    const QImage& backdrop(const QWidget* widget, double sigma, double saturation);
    void invalidate() { key_ = {}; }

    // How many times a backdrop was built (for tests of the caching).
    int builds() const { return builds_; }

private:
    // The backdrop cut from a provider's blurred picture, when it keeps one.
    bool cutFromBlurred(const BackdropProvider& provider, double sigma, double saturation);

    struct Key {
        const void* provider = nullptr;
        quint64 version = 0;
        QPoint offset;
        QSize size;
        double dpr = 0;
        double sigma = 0;
        double saturation = 0;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    QImage image_;
    int builds_ = 0;
};

}  // namespace pictavo
