/*
 * Paints marks, measures them, tells whether a point touches one and rescales them.
 * paintAnnotation saves the painter, dispatches on the mark's type and restores it, so the helpers
 * it calls may move and scale the painter freely. Hit tests work from the mark's data alone, on
 * segments, boxes or circles widened by a tolerance. Text is measured and drawn with one font
 * setup, which keeps its hit box on the painted text. The one state kept between calls is the
 * cache of stamp shadows, guarded by a mutex.
 */
#include "app/annotation/annotation_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "app/theme/icons.h"
#include "app/theme/image_effects.h"

namespace pictavo {
namespace {

// Merges several lambdas into one callable, so that std::visit picks the one for the mark's type
// and a type left out fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

constexpr double kHitTolerance = 6;
// In radians, about 24 degrees to each side of the arrow's axis.
constexpr double kArrowHalfAngle = 0.42;
constexpr double kTintAlpha = 0.28;
constexpr double kHighlighterAlpha = 0.35;
constexpr double kHighlighterWidthFactor = 4;
constexpr int kStampShadowAlpha = 115;  // black at 0.45
constexpr double kStampShadowBlur = 0.08;
// Each period of 14 is a dash of 8 and a gap of 6.
constexpr double kDash = 8;
constexpr double kDashPeriod = 14;

QColor withAlpha(std::uint32_t argb, double alpha) {
    // The given alpha replaces the colour's own instead of multiplying it: 0.28 gives 71 of 255
    // whatever alpha the colour had.
    QColor c = QColor::fromRgba(argb);
    c.setAlpha(static_cast<int>(std::lround(alpha * 255)));
    return c;
}

QPen outlinePen(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Fonts take whole pixel sizes; a fractional size (a mark scaled for output) is drawn with the
// nearest whole size under a small scale, so that the laid-out box scales exactly with it.
struct ScaledFont {
    QFont font;
    double scale = 1;
};

ScaledFont scaledFont(QFont font, double size) {
    // Qt rejects pixel sizes below 1, hence the floor. A size of 22.4 gives a 22 pixel font at
    // scale 22.4 / 22, about 1.018; zero or less gives 1 pixel at scale 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(size)));
    font.setPixelSize(pixels);
    return {font, size > 0 ? size / pixels : 1.0};
}

ScaledFont textFont(double fontSize) {
    QFont font = QGuiApplication::font();
    font.setWeight(QFont::Bold);
    // Hinting would fit glyphs to the pixel grid differently at each size, and the text would no
    // longer keep its proportions when scaled.
    font.setHintingPreference(QFont::PreferNoHinting);
    return scaledFont(font, fontSize);
}

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextForceLeftToRight;

QPolygonF arrowHead(QPointF tip, QPointF direction, double length) {
    // Only the angle of the direction counts, not its length. For a tip pointing right and a
    // length of 22, the two corners lie about 20 behind the tip and 9 above and below it.
    const double theta = std::atan2(direction.y(), direction.x());
    const auto corner = [&](double angle) {
        return tip - length * QPointF(std::cos(angle), std::sin(angle));
    };
    return QPolygonF({tip, corner(theta - kArrowHalfAngle), corner(theta + kArrowHalfAngle)});
}

void paintShape(QPainter& painter, const ShapeAnnotation& shape) {
    const QColor color = QColor::fromRgba(shape.color);
    const QPen pen = outlinePen(color, shape.strokeWidth);
    if (shape.kind == ShapeKind::line) {
        painter.setPen(pen);
        painter.drawLine(shape.start, shape.end);
        return;
    }
    if (isLineKind(shape.kind)) {
        const auto arrow = arrowGeometry(shape.start, shape.end, shape.strokeWidth,
                                         shape.kind == ShapeKind::doubleArrow);
        // Start and end coincide, so there is no direction to point in and nothing is painted.
        if (!arrow) {
            return;
        }
        painter.setPen(pen);
        painter.drawLine(arrow->shaft);
        // Without a pen the head keeps its exact triangle; an outline would push it out by half
        // the stroke width.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        for (const QPolygonF& head : arrow->heads) {
            painter.drawPolygon(head);
        }
        return;
    }
    // A drag may run up or to the left, which would give the box a negative width or height.
    const QRectF box = QRectF(shape.start, shape.end).normalized();
    QPainterPath path;
    if (shape.kind == ShapeKind::rectangle) {
        path.addRect(box);
    } else if (shape.kind == ShapeKind::ellipse) {
        path.addEllipse(box);
    } else {
        path.addPolygon(QPolygonF(
            {QPointF(box.center().x(), box.top()), QPointF(box.right(), box.center().y()),
             QPointF(box.center().x(), box.bottom()), QPointF(box.left(), box.center().y())}));
        // addPolygon leaves the outline open; closing it strokes the last side and joins the
        // corner at the top.
        path.closeSubpath();
    }
    // The fill goes first, so that the inner half of the outline lies over it.
    if (shape.fill != ShapeFill::none) {
        painter.fillPath(
            path, shape.fill == ShapeFill::solid ? color : withAlpha(shape.color, kTintAlpha));
    }
    painter.strokePath(path, pen);
}

void paintFreehand(QPainter& painter, const FreehandAnnotation& stroke) {
    if (stroke.points.size() < 2) {
        return;
    }
    QPainterPath path(stroke.points.front());
    for (size_t i = 1; i < stroke.points.size(); ++i) {
        path.lineTo(stroke.points[i]);
    }
    const QColor color = stroke.highlighter ? withAlpha(stroke.color, kHighlighterAlpha)
                                            : QColor::fromRgba(stroke.color);
    const double width = stroke.strokeWidth * (stroke.highlighter ? kHighlighterWidthFactor : 1);
    // The whole path is stroked in one go, so a translucent highlighter does not darken where the
    // line crosses itself. Stroking segment by segment would show every overlap.
    painter.strokePath(path, outlinePen(color, width));
}

void paintText(QPainter& painter, const TextAnnotation& text) {
    const ScaledFont f = textFont(text.fontSize);
    // Moved before scaling, so the font's small scale applies to the text but not to its position.
    painter.translate(text.position);
    painter.scale(f.scale, f.scale);
    painter.setFont(f.font);
    painter.setPen(QColor::fromRgba(text.color));
    // Line breaks in the text count here, so the box is as wide as the longest line and as tall as
    // all of them.
    const QSizeF size = QFontMetricsF(f.font).size(0, text.text);
    painter.drawText(QRectF(QPointF(0, 0), size), kTextFlags, text.text);
}

// The stamp glyph's laid-out box, centred on the origin, in the units of its whole-pixel font.
struct StampLayout {
    ScaledFont font;
    QString glyph;
    QRectF box;
    double baseline = 0;  // from the box's top
};

StampLayout stampLayout(const StampAnnotation& stamp) {
    StampLayout layout{scaledFont(iconFont(stamp.size), stamp.size),
                       QString(QChar(stampGlyph(stamp.kind))),
                       {},
                       0};
    const QFontMetricsF metrics(layout.font.font);
    const QSizeF size(metrics.horizontalAdvance(layout.glyph), metrics.height());
    layout.box = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
    // drawText at a point places the baseline there, not the top, so both the glyph and its shadow
    // add this ascent.
    layout.baseline = metrics.ascent();
    return layout;
}

// The blurred shadow of a stamp glyph, rendered once per kind, size and device scale: stamps are
// repainted with every frame of the overlay, and blurring each time would dominate that frame.
QImage stampShadow(const StampLayout& layout, double deviceScale, double& padding) {
    const double sigma = sigmaForBlurRadius(kStampShadowBlur * layout.font.font.pixelSize());
    // Three sigma out, a Gaussian blur has all but faded, so the image edge does not cut it off.
    // Set before the cache lookup, because the caller needs the padding for a cached image too.
    padding = std::ceil(3 * sigma) + 1;
    // Rounded to hundredths to serve as a whole-number key: a scale of 1.5 becomes 150, and scales
    // that round alike share one image.
    const int scaleKey = static_cast<int>(std::lround(deviceScale * 100));
    const auto key =
        std::make_tuple(layout.glyph.at(0).unicode(), layout.font.font.pixelSize(), scaleKey);
    static std::mutex mutex;
    static std::map<decltype(key), QImage> cache;
    // Held while rendering as well as looking up, so two threads cannot alter the map at once.
    const std::lock_guard lock(mutex);
    if (const auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    const QRectF area = layout.box.adjusted(-padding, -padding, padding, padding);
    QImage image((area.size() * deviceScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends this painter before the blur changes the pixels beneath it.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(deviceScale, deviceScale);
        p.setFont(layout.font.font);
        p.setPen(QColor(0, 0, 0, kStampShadowAlpha));
        p.drawText(QPointF(padding, padding + layout.baseline), layout.glyph);
    }
    // The layout is in font units but the blur runs over the image's pixels, so sigma grows with
    // the device scale.
    blurImage(image, sigma * deviceScale);
    // Makes the image draw at its logical size again. It has to come after the painting above,
    // which applies the scale itself.
    image.setDevicePixelRatio(deviceScale);
    // Bounds the memory by dropping everything at 64 images. Copies already handed out stay valid,
    // since QImage shares its pixels by reference count.
    if (cache.size() >= 64) {
        cache.clear();
    }
    cache.emplace(key, image);
    return image;
}

void paintStamp(QPainter& painter, const StampAnnotation& stamp) {
    const StampLayout layout = stampLayout(stamp);
    painter.translate(stamp.center);
    painter.scale(layout.font.scale, layout.font.scale);
    const QTransform device = painter.deviceTransform();
    // The root of the determinant is the mean scale of both axes: doubling each gives a
    // determinant of 4 and a scale of 2. It is read after the font's scale is applied, so the
    // shadow is rendered at the resolution it is shown at. The clamp bounds the image's size.
    const double deviceScale = std::clamp(std::sqrt(std::abs(device.determinant())), 0.01, 16.0);
    double padding = 0;
    const QImage shadow = stampShadow(layout, deviceScale, padding);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Shifted out by the padding, which puts the blurred glyph exactly beneath the sharp one.
    painter.drawImage(layout.box.topLeft() - QPointF(padding, padding), shadow);
    painter.setFont(layout.font.font);
    painter.setPen(QColor::fromRgba(stamp.color));
    painter.drawText(QPointF(layout.box.left(), layout.box.top() + layout.baseline), layout.glyph);
}

// Boxes are half-open: the left and top edges belong to them, the right and bottom ones do not.
bool containsHalfOpen(const QRectF& box, QPointF p) {
    return p.x() >= box.left() && p.x() < box.right() && p.y() >= box.top() && p.y() < box.bottom();
}

QRectF grown(const QRectF& box, double by) {
    return box.adjusted(-by, -by, by, by);
}

bool hitsShape(const ShapeAnnotation& shape, QPointF p) {
    // Half the stroke plus the tolerance: a width of 4 is hit up to 8 from its centre line.
    const double t = shape.strokeWidth / 2 + kHitTolerance;
    if (isLineKind(shape.kind)) {
        return distanceToSegment(p, shape.start, shape.end) <= t;
    }
    // Ellipses and diamonds are tested by their box as well, so a point near a corner of the box
    // hits them too.
    const QRectF box = QRectF(shape.start, shape.end).normalized();
    if (!containsHalfOpen(grown(box, t), p)) {
        return false;
    }
    // An unfilled shape is hit only near its border. A box narrower than twice t has no interior
    // left: 10 wide with t = 8 shrinks to left 8 and right 2, which contains nothing, so the whole
    // box hits.
    return shape.fill != ShapeFill::none || !containsHalfOpen(grown(box, -t), p);
}

bool hitsFreehand(const FreehandAnnotation& stroke, QPointF p) {
    const auto& points = stroke.points;
    // Has to match the width in paintFreehand: a highlighter of 4 paints 16 wide and is hit within
    // 14.
    const double width = stroke.strokeWidth * (stroke.highlighter ? kHighlighterWidthFactor : 1);
    const double t = width / 2 + kHitTolerance;
    // A single point has no segment for the loop below to test.
    if (points.size() == 1) {
        return QLineF(p, points.front()).length() <= t;
    }
    for (size_t i = 1; i < points.size(); ++i) {
        if (distanceToSegment(p, points[i - 1], points[i]) <= t) {
            return true;
        }
    }
    return false;
}

// Appends the part of the closed polyline `corners` between arc lengths `from` and `to`.
void appendContourPiece(QPainterPath& path, const std::array<QPointF, 5>& corners, double from,
                        double to) {
    // Walks the edges and takes from each the part that overlaps the piece. On a box 100 by 50,
    // the piece from 98 to 106 takes the last 2 of the top edge and the first 6 of the right one,
    // as one connected line around the corner.
    double walked = 0;
    bool started = false;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const QLineF edge(corners[i], corners[i + 1]);
        const double length = edge.length();
        const double a = std::max(from, walked);
        const double b = std::min(to, walked + length);
        // An edge without length is passed over, which also avoids dividing by zero.
        if (length > 0 && a < b) {
            if (!started) {
                path.moveTo(edge.pointAt((a - walked) / length));
                started = true;
            }
            path.lineTo(edge.pointAt((b - walked) / length));
        }
        walked += length;
    }
}

}  // namespace

std::optional<ArrowGeometry> arrowGeometry(QPointF start, QPointF end, double width,
                                           bool twoHeads) {
    const QPointF d = end - start;
    const double length = std::hypot(d.x(), d.y());
    if (length == 0) {
        return std::nullopt;
    }
    ArrowGeometry arrow;
    // Short arrows get smaller heads. At width 4 the head is 22 long, but on an arrow of 20 it is
    // 10, or 6 each with two heads, which leaves room between them.
    arrow.headLength = std::min(3 * width + 10, (twoHeads ? 0.3 : 0.5) * length);
    const QPointF u = d / length;
    // The shaft stops inside the head, so its round cap does not blunt the tip: a head of 22
    // reaches back about 20, and the shaft ends 13.2 before the point.
    const QPointF inset = u * 0.6 * arrow.headLength;
    arrow.shaft = QLineF(twoHeads ? start + inset : start, end - inset);
    arrow.heads.push_back(arrowHead(end, d, arrow.headLength));
    if (twoHeads) {
        arrow.heads.push_back(arrowHead(start, -d, arrow.headLength));
    }
    return arrow;
}

char16_t stampGlyph(StampKind kind) {
    switch (kind) {
        case StampKind::check:
            return icons::check;
        case StampKind::arrow:
            return icons::arrowForward;
        case StampKind::cross:
            return icons::close;
        case StampKind::heart:
            return icons::favorite;
        case StampKind::star:
            return icons::star;
        case StampKind::question:
            return icons::questionMark;
    }
    // Reached only by a value outside the enum, since the switch returns for each kind.
    return icons::check;
}

void AnnotationPainter::paintAnnotation(QPainter& painter, const Annotation& annotation) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setBrush(Qt::NoBrush);
    // Under a right-to-left layout Qt would mirror AlignLeft and move the text to the other side
    // of its box.
    painter.setLayoutDirection(Qt::LeftToRight);
    std::visit(Overloaded{[&](const ShapeAnnotation& a) { paintShape(painter, a); },
                          [&](const FreehandAnnotation& a) { paintFreehand(painter, a); },
                          [&](const TextAnnotation& a) { paintText(painter, a); },
                          [&](const StampAnnotation& a) { paintStamp(painter, a); }},
               annotation);
    painter.restore();
}

QSizeF AnnotationPainter::textSize(const TextAnnotation& text) {
    const ScaledFont f = textFont(text.fontSize);
    // The same font and measure as paintText, with the scale applied here because no painter does
    // it.
    return QFontMetricsF(f.font).size(0, text.text) * f.scale;
}

void AnnotationPainter::paintShapesOnly(QPainter& painter) const {
    for (const AnnotationRef& annotation : annotations_) {
        if (annotation) {
            paintAnnotation(painter, *annotation);
        }
    }
}

void paintShiftedAnnotations(QPainter& painter, const AnnotationList& annotations,
                             const Annotation* live, QPointF offset) {
    painter.save();
    // Brings the offset to the origin: with an offset of (100, 50), a mark at (120, 80) lands at
    // (20, 30).
    painter.translate(-offset);
    AnnotationPainter(annotations).paintShapesOnly(painter);
    // The live mark comes last and so lies on top, where it will also be once committed; null
    // means there is none.
    if (live) {
        AnnotationPainter::paintAnnotation(painter, *live);
    }
    painter.restore();
}

void paintDashedOutline(QPainter& painter, const QRectF& rect, bool paused) {
    const std::array<QPointF, 5> corners = {rect.topLeft(), rect.topRight(), rect.bottomRight(),
                                            rect.bottomLeft(), rect.topLeft()};
    const double perimeter = 2 * (rect.width() + rect.height());
    QPainterPath dashes;
    // The last dash is cut at the perimeter, so it does not run past the starting corner. A box of
    // 100 by 50 has a perimeter of 300; its last dash starts at 294 and ends at 300, not 302.
    for (double from = 0; from < perimeter; from += kDashPeriod) {
        appendContourPiece(dashes, corners, from, std::min(from + kDash, perimeter));
    }
    const QColor color = QColor::fromRgba(paused ? 0xFFFFB454 : 0xFF3FBCC9);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Flat caps keep the dashes at their length; other caps would add 1 at each end and narrow the
    // gaps.
    painter.strokePath(dashes, QPen(color, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.restore();
}

bool annotationHitTest(const Annotation& annotation, QPointF point) {
    return std::visit(
        Overloaded{[&](const ShapeAnnotation& a) { return hitsShape(a, point); },
                   [&](const FreehandAnnotation& a) { return hitsFreehand(a, point); },
                   [&](const TextAnnotation& a) {
                       const QRectF box(a.position, AnnotationPainter::textSize(a));
                       return containsHalfOpen(grown(box, kHitTolerance), point);
                   },
                   [&](const StampAnnotation& a) {
                       // A circle around the centre, whatever the glyph's outline: size 36 is hit
                       // within 24.
                       return QLineF(point, a.center).length() <= a.size / 2 + kHitTolerance;
                   }},
        annotation);
}

double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double dd = QPointF::dotProduct(d, d);
    // Both ends coincide, so the distance to that point is the answer and the division below is
    // avoided.
    if (dd == 0) {
        return QLineF(p, a).length();
    }
    // The nearest point of the line as a fraction of the segment, held to its ends. From (0, 0) to
    // (10, 0), the point (13, 4) gives 1.3, clamped to 1, and so a distance of 5 to the end.
    const double t = std::clamp(QPointF::dotProduct(p - a, d) / dd, 0.0, 1.0);
    return QLineF(p, a + t * d).length();
}

Annotation remapAnnotation(const Annotation& annotation, const std::function<QPointF(QPointF)>& map,
                           double sizeFactor) {
    // The lambdas take their mark by value, so they change a copy and the original, which history
    // may share, stays as it was. The map moves points only; widths and sizes follow sizeFactor,
    // which the caller must choose to suit the map.
    return std::visit(Overloaded{[&](ShapeAnnotation a) -> Annotation {
                                     a.start = map(a.start);
                                     a.end = map(a.end);
                                     a.strokeWidth *= sizeFactor;
                                     return a;
                                 },
                                 [&](FreehandAnnotation a) -> Annotation {
                                     std::transform(a.points.begin(), a.points.end(),
                                                    a.points.begin(), map);
                                     a.strokeWidth *= sizeFactor;
                                     return a;
                                 },
                                 [&](TextAnnotation a) -> Annotation {
                                     a.position = map(a.position);
                                     a.fontSize *= sizeFactor;
                                     a.strokeWidth = 0;
                                     return a;
                                 },
                                 [&](StampAnnotation a) -> Annotation {
                                     a.center = map(a.center);
                                     a.size *= sizeFactor;
                                     a.strokeWidth = 0;
                                     return a;
                                 }},
                      annotation);
}

}  // namespace pictavo
