#pragma once

#include <optional>

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "app/components/base/themed.h"
#include "app/components/glass/backdrop.h"

namespace pictavo {

// A frosted glass panel: clipped to a rounded rectangle of `radius`, it shows what lies
// behind it saturated (1.3) and blurred (sigma 14), tinted with `glassTint`, with a 1-px
// `hairline` border; its child sits inside, inset by `inset` when given. What lies behind comes
// from the nearest ancestor BackdropProvider (the screen's LiquidBackground); the filtered
// picture is kept until the panel moves, resizes or the picture behind it changes.
//
// A GlassContainer is itself a BackdropProvider, so glass pills inside it look through it.
class GlassContainer : public ThemedWidget, public BackdropProvider {
    Q_OBJECT

public:
    struct Options {
        double radius = 20;
        std::optional<QMargins> inset;
        // Every panel in the system uses 14.
        double blur = 14;
    };

    explicit GlassContainer(const PictavoPalette& palette, QWidget* parent = nullptr);
    GlassContainer(const PictavoPalette& palette, Options options, QWidget* parent = nullptr);

    // The panel takes ownership of `child` (a previous child is deleted).
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }
    const Options& options() const { return options_; }
    void setInset(std::optional<QMargins> inset);
    // The area the child occupies: the panel less the inset.
    QRect childRect() const;

    QSize sizeHint() const override;

    void paintBackdrop(QPainter& painter, const QRectF& rect) const override;
    quint64 backdropVersion() const override;

    // How many times the backdrop was filtered (for tests of the caching).
    int backdropBuilds() const { return backdrop_.builds(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPainterPath panelShape() const;
    void paintGlass(QPainter& painter) const;

    Options options_;
    QPointer<QWidget> child_;
    mutable BackdropCache backdrop_;
};

}  // namespace pictavo
