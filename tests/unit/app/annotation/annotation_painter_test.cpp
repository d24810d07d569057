/*
 * Paints marks on small images and compares single pixels with values worked out from the
 * geometry, then checks the eraser's hit test, the distance to a segment and the remapping of
 * marks. Most painting tests go through painted, which returns an image in plain ARGB, and read it
 * with expectColor, isBlank or inkBounds. Pixel (x, y) covers x to x + 1 and y to y + 1, which
 * decides the rows and columns that the checks pick. Tests that measure or draw text and stamps
 * call ensureFonts first, since their results depend on the fonts.
 */
#include <cmath>
#include <set>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "app/annotation/annotation_painter.h"
#include "app/theme/icons.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

// Opaque, with the alpha in the top byte. Expected see-through colours keep the lower bytes and
// change that one, as in 0x47FF1F1F for a tint of red.
constexpr QRgb kRed = 0xFFFF1F1F;
constexpr QRgb kBlue = 0xFF1F5FFF;

// The fill is needed because a new QImage holds undefined pixels.
QImage canvas(int w, int h, QColor fill = Qt::transparent) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// Paints in the premultiplied format and converts to plain ARGB, so that a see-through pixel reads
// as its own colour and alpha. The painter has to end before the image is read.
QImage painted(const Annotation& annotation, int w = 140, int h = 100,
               QColor fill = Qt::transparent) {
    QImage image = canvas(w, h, fill);
    QPainter painter(&image);
    AnnotationPainter::paintAnnotation(painter, annotation);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool isBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

// The alpha is compared first, and the colour only where paint is expected, since a fully
// transparent pixel has no meaningful colour. The small colour tolerance takes up the rounding of
// premultiplied values: at an alpha of 71 a channel has far fewer than 256 steps.
void expectColor(const QImage& image, int x, int y, QRgb expected, int alphaTolerance = 1) {
    const QColor actual = image.pixelColor(x, y);
    const QColor want = QColor::fromRgba(expected);
    EXPECT_LE(std::abs(actual.alpha() - want.alpha()), alphaTolerance)
        << "alpha at " << x << "," << y;
    if (want.alpha() > 0) {
        EXPECT_LE(look_test::colorDistance(actual, want), 3) << "colour at " << x << "," << y;
    }
}

void expectNear(QPointF actual, QPointF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

// --- Arrows ----------------------------------------------------------

struct ArrowCase {
    const char* name;
    QPointF start, end;
    double width;
    bool twoHeads;
    // The rows expect 3 × width + 10, capped at half the arrow's length with one head and at 0.3
    // of it with two. For a length of 20 and two heads, 22 is cut to 6.
    double headLength;
    // The shaft is shortened by 0.6 of the head length at an end that has a head. The diagonal row
    // is 100 long with a head of 16, so its shaft ends after 90.4, at (54.24, 72.32).
    QPointF shaftStart, shaftEnd;
};

class ArrowGeometryTest : public ::testing::TestWithParam<ArrowCase> {};

// Rebuilds the heads from the direction of the arrow and compares them point by point, in the
// order tip, one barb, other barb.
TEST_P(ArrowGeometryTest, HeadsAndShaftFollowTheLengthAndWidth) {
    const ArrowCase c = GetParam();
    const auto arrow = arrowGeometry(c.start, c.end, c.width, c.twoHeads);
    ASSERT_TRUE(arrow.has_value());
    EXPECT_NEAR(arrow->headLength, c.headLength, 1e-9);
    expectNear(arrow->shaft.p1(), c.shaftStart);
    expectNear(arrow->shaft.p2(), c.shaftEnd);
    ASSERT_EQ(arrow->heads.size(), c.twoHeads ? 2u : 1u);
    // The unit vector from start to end. It divides by the length, so a row needs two different
    // points; the arrow of no length has its own test.
    const QPointF d = (c.end - c.start) / QLineF(c.start, c.end).length();
    const QPointF normal(-d.y(), d.x());
    // A barb lies one head length from the tip, turned 0.42 rad off the shaft. A head of 22 thus
    // reaches about 20.1 back and 9.0 to the side.
    const double back = c.headLength * std::cos(0.42);
    const double side = c.headLength * std::sin(0.42);
    const QPolygonF& head = arrow->heads[0];
    ASSERT_EQ(head.size(), 3);
    expectNear(head[0], c.end);
    expectNear(head[1], c.end - back * d + side * normal);
    expectNear(head[2], c.end - back * d - side * normal);
    if (c.twoHeads) {
        // The start head points the other way, so its barbs lie forward along the arrow and the
        // signs of the normal swap.
        expectNear(arrow->heads[1][0], c.start);
        expectNear(arrow->heads[1][1], c.start + back * d - side * normal);
        expectNear(arrow->heads[1][2], c.start + back * d + side * normal);
    }
}

// The last argument names the cases after their rows, so a name must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowGeometryTest,
    ::testing::Values(
        // A 10 px arrow: the head is half the length; the shaft stops 0.6 × 5 before the tip.
        ArrowCase{"short", {20, 50}, {30, 50}, 4, false, 5, {20, 50}, {27, 50}},
        // 3 × 4 + 10 = 22 is less than 0.3 × 100.
        ArrowCase{"double", {0, 0}, {100, 0}, 4, true, 22, {13.2, 0}, {86.8, 0}},
        ArrowCase{"doubleShort", {0, 0}, {0, 20}, 4, true, 6, {0, 3.6}, {0, 16.4}},
        ArrowCase{"diagonal", {0, 0}, {60, 80}, 2, false, 16, {0, 0}, {54.24, 72.32}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArrowPaintTest, AnArrowFromAPointToItselfDrawsNothing) {
    for (const ShapeKind kind : {ShapeKind::arrow, ShapeKind::doubleArrow}) {
        // Without a length there is no direction to point the heads in, so the geometry comes back
        // empty instead of dividing by zero.
        EXPECT_FALSE(arrowGeometry({50, 50}, {50, 50}, 4, kind == ShapeKind::doubleArrow));
        const ShapeAnnotation arrow{
            .color = kRed, .kind = kind, .start = {50, 50}, .end = {50, 50}};
        EXPECT_TRUE(isBlank(painted(arrow)));
    }
}

TEST(ArrowPaintTest, HeadsAreFilledTrianglesAtTheTipsOfTheShaft) {
    // Heads of 22 px at both ends: 0.42 rad wide, so 17.5 px back from a tip the head is still
    // 7.8 px wide on each side, far beyond the 2 px half-width of the shaft.
    const ShapeAnnotation arrow{.color = kRed,
                                .strokeWidth = 4,
                                .kind = ShapeKind::doubleArrow,
                                .start = {10, 50},
                                .end = {130, 50}};
    const QImage image = painted(arrow);
    look_test::snapshot(image, QStringLiteral("annotation_double_arrow"));
    // The centre of this pixel is 17.5 px back from the tip at 130 and 6.5 px above the shaft's
    // middle line, so it is inside the 7.8 px of the head but outside the shaft.
    expectColor(image, 112, 43, kRed);  // end head, above the shaft
    expectColor(image, 112, 56, kRed);  // end head, below
    expectColor(image, 27, 43, kRed);   // start head
    expectColor(image, 70, 50, kRed);   // shaft
    // The shaft covers the rows 48 to 51.
    expectColor(image, 70, 45, 0);      // beside the shaft
    // The base of the end head lies at about 130 - 20.1 = 109.9.
    expectColor(image, 100, 40, 0);     // before the head's base
    expectColor(image, 131, 50, 0);     // past the tip
}

// --- Boxes, fills and strokes ----------------------------------------

struct FillCase {
    const char* name;
    ShapeFill fill;
    // Expected colour at the middle of the box, where 0 means left transparent.
    QRgb inside;
};

class BoxFillTest : public ::testing::TestWithParam<FillCase> {};

// The box is given from its bottom-right to its top-left corner, so this also shows that the
// corners may come in either order. The outline must stay fully red where it overlaps a tint.
TEST_P(BoxFillTest, FillsThenOutlinesAtFullOpacity) {
    const FillCase c = GetParam();
    const ShapeAnnotation box{
        .color = kRed, .strokeWidth = 4, .fill = c.fill, .start = {80, 60}, .end = {20, 20}};
    const QImage image = painted(box);
    expectColor(image, 50, 40, c.inside);
    expectColor(image, 19, 40, kRed);  // the outline is centred on the edge x = 20
    expectColor(image, 20, 40, kRed);
    expectColor(image, 50, 61, kRed);
    // The 4 px outline on x = 20 spans 18 to 22, so column 17 is the first one outside.
    expectColor(image, 17, 40, 0);
    // The bottom edge at y = 60 spans 58 to 62: row 61 is painted and row 62 is not.
    expectColor(image, 50, 62, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxFillTest,
                         ::testing::Values(FillCase{"none", ShapeFill::none, 0},
                                           // 0.28 × 255 = 71.4
                                           FillCase{"tint", ShapeFill::tint, 0x47FF1F1F},
                                           FillCase{"solid", ShapeFill::solid, kRed}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OutlineCase {
    ShapeKind kind;
    bool cornerPainted;  // near the corner of the spanned rectangle
    bool topCentrePainted;
};

// The pixel at (24, 24) lies well inside the rectangle but outside the ellipse: from the centre
// (60, 50) it is 0.89 of the half-width and 0.85 of the half-height away, and the squares add up
// to 1.51. For the diamond the plain sum of 1.74 is also above 1.
TEST(BoxShapeTest, EllipsesAndDiamondsAreInscribedInTheSpannedRectangle) {
    for (const OutlineCase c : {OutlineCase{ShapeKind::rectangle, true, true},
                                OutlineCase{ShapeKind::ellipse, false, true},
                                OutlineCase{ShapeKind::diamond, false, true}}) {
        const ShapeAnnotation box{.color = kRed,
                                  .strokeWidth = 2,
                                  .kind = c.kind,
                                  .fill = ShapeFill::solid,
                                  .start = {20, 20},
                                  .end = {100, 80}};
        const QImage image = painted(box);
        expectColor(image, 24, 24, c.cornerPainted ? kRed : 0);
        expectColor(image, 60, 20, c.topCentrePainted ? kRed : 0);
        expectColor(image, 60, 50, kRed);
    }
}

struct StrokeCase {
    const char* name;
    bool highlighter;
    QRgb color;
    int firstRow, lastRow;  // rows the 4 px stroke along y = 50 fully covers
};

class FreehandStrokeTest : public ::testing::TestWithParam<StrokeCase> {};

// Reads one column through a level stroke. A pen 4 px wide covers the rows 48 to 51 around y = 50,
// and the highlighter, at four times the width, the rows 42 to 57.
TEST_P(FreehandStrokeTest, HasItsWidthAndAlpha) {
    const StrokeCase c = GetParam();
    const FreehandAnnotation stroke{.color = kRed,
                                    .strokeWidth = 4,
                                    .points = {{20, 50}, {60, 50}, {120, 50}},
                                    .highlighter = c.highlighter};
    const QImage image = painted(stroke);
    // One row more on either side must be clear, which pins the width exactly.
    for (int y = c.firstRow - 1; y <= c.lastRow + 1; ++y) {
        const bool inside = y >= c.firstRow && y <= c.lastRow;
        expectColor(image, 70, y, inside ? c.color : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FreehandStrokeTest,
                         ::testing::Values(StrokeCase{"pen", false, kRed, 48, 51},
                                           // 16 px wide at 0.35 × 255 = 89
                                           StrokeCase{"highlighter", true, 0x59FF1F1F, 42, 57}),
                         [](const auto& info) { return std::string(info.param.name); });

// With fewer than two points there is no segment to paint, although the hit test still finds a
// one-point stroke.
TEST(FreehandStrokeTest, RunsInStraightSegmentsAndNeedsTwoPoints) {
    EXPECT_TRUE(isBlank(painted(FreehandAnnotation{.points = {}})));
    EXPECT_TRUE(isBlank(painted(FreehandAnnotation{.points = {{50, 50}}})));
    // Halfway down, at y = 50, the first segment passes x = 40 and the second x = 80, so the
    // columns 40 and 79 touch them.
    const QImage vee = painted(FreehandAnnotation{
        .color = kRed, .strokeWidth = 2, .points = {{20, 10}, {60, 90}, {100, 10}}});
    expectColor(vee, 40, 50, kRed);  // on the first segment
    expectColor(vee, 79, 50, kRed);  // on the second
    expectColor(vee, 60, 50, 0);     // between them: no curve rounds the corner
}

// --- Text and stamps -------------------------------------------------

QRect inkBounds(const QImage& image) {
    // Starts as a null rectangle, which a union ignores, so the result is exactly the painted area
    // and stays null for a blank image.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

TEST(TextAnnotationTest, IsBoldInTheDefaultFontWithTheTopLeftAtItsPosition) {
    look_test::ensureFonts();
    const TextAnnotation text{.color = kBlue, .position = {30, 20}, .text = "Hi", .fontSize = 22};
    // The same font is built by hand from the application's own, so the measured text can be
    // compared without fixed numbers that would depend on the font.
    QFont bold = QApplication::font();
    bold.setPixelSize(22);
    bold.setWeight(QFont::Bold);
    const QSizeF size = AnnotationPainter::textSize(text);
    EXPECT_NEAR(size.width(), QFontMetricsF(bold).horizontalAdvance("Hi"), 1.0);
    EXPECT_NEAR(size.height(), QFontMetricsF(bold).height(), 1.0);

    const QImage image = painted(text);
    const QRect ink = inkBounds(image);
    // One pixel of slack takes in the soft edges of the glyphs.
    EXPECT_TRUE(QRectF(text.position, size).adjusted(-1, -1, 1, 1).contains(QRectF(ink)));
    // The ink may begin a little after the position, because glyphs have side bearings and a line
    // leaves room above the letters. The limits still catch text placed by its baseline or its
    // centre.
    EXPECT_LE(ink.left() - 30, 4);
    EXPECT_LE(ink.top() - 20, size.height() / 2);
}

TEST(TextAnnotationTest, LineBreaksStartNewLinesAndNothingWraps) {
    look_test::ensureFonts();
    const TextAnnotation one{.position = {}, .text = "Hello", .fontSize = 18};
    const TextAnnotation two{.position = {}, .text = "Hello\nHello", .fontSize = 18};
    const TextAnnotation longLine{
        .position = {}, .text = QString(200, QLatin1Char('w')), .fontSize = 18};
    // The width is that of the longest line, so a second, equal line changes nothing.
    EXPECT_NEAR(AnnotationPainter::textSize(two).width(), AnnotationPainter::textSize(one).width(),
                0.01);
    // A factor of 1.8 instead of 2 leaves room for the way line spacing is counted.
    EXPECT_GT(AnnotationPainter::textSize(two).height(),
              1.8 * AnnotationPainter::textSize(one).height());
    // 200 letters on one line pass 1500 px at 7.5 px each, and the height below stays that of one
    // line.
    EXPECT_GT(AnnotationPainter::textSize(longLine).width(), 1500);
    EXPECT_NEAR(AnnotationPainter::textSize(longLine).height(),
                AnnotationPainter::textSize(one).height(), 0.01);
}

TEST(StampAnnotationTest, EachKindIsItsOwnGlyphCentredWithAShadow) {
    look_test::ensureFonts();
    const std::vector<std::pair<StampKind, char16_t>> kinds = {
        {StampKind::check, icons::check}, {StampKind::arrow, icons::arrowForward},
        {StampKind::cross, icons::close}, {StampKind::heart, icons::favorite},
        {StampKind::star, icons::star},   {StampKind::question, icons::questionMark}};
    // Holds the raw pixels of the stamps. Equal pictures would fall together in the set, so the
    // size check at the end shows that the kinds all look different.
    std::set<QByteArray> distinct;
    for (const auto& [kind, glyph] : kinds) {
        EXPECT_EQ(stampGlyph(kind), glyph);
        const StampAnnotation stamp{.color = kBlue, .kind = kind, .center = {70, 50}, .size = 56};
        const QImage image = painted(stamp);
        look_test::snapshot(image, QStringLiteral("stamp_%1").arg(int(kind)));
        distinct.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()),
                                   static_cast<int>(image.sizeInBytes())));
        const QRect ink = inkBounds(image);
        // The glyphs sit in the middle of their em square; with the shadow around them the ink
        // is centred on the stamp's centre within a few pixels.
        EXPECT_NEAR(ink.center().x(), 70, 6) << int(kind);
        EXPECT_NEAR(ink.center().y(), 50, 6) << int(kind);
        // The shadow may add up to 8 px on either side of the 56 px glyph.
        EXPECT_LE(ink.width(), 56 + 2 * 8) << int(kind);
        // Counts two kinds of pixel: opaque ones in the stamp's colour and faint black ones. The
        // limit of 115 for the shadow comes from 0.45 × 255 = 114.75. Pixels where glyph and
        // shadow blend fit neither and are left out.
        int glyphPixels = 0;
        int shadowPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                glyphPixels += c.alpha() == 255 && look_test::colorDistance(c, kBlue) <= 3;
                // The shadow alone: black, at most 0.45 opaque.
                shadowPixels += c.alpha() > 0 && c.alpha() <= 115 &&
                                look_test::colorDistance(c, Qt::black) <= 3;
            }
        }
        EXPECT_GT(glyphPixels, 40) << int(kind);
        EXPECT_GT(shadowPixels, 40) << int(kind);
    }
    EXPECT_EQ(distinct.size(), kinds.size());
}

// A stamp of 28 at (35, 25) under a scale of 2 must match one of 56 at (70, 50). The shadow has to
// grow with it, or the ink would differ in width.
TEST(StampAnnotationTest, ScalesWithThePainter) {
    look_test::ensureFonts();
    const StampAnnotation small{
        .color = kBlue, .kind = StampKind::star, .center = {35, 25}, .size = 28};
    QImage scaled = canvas(140, 100);
    {
        QPainter painter(&scaled);
        painter.scale(2, 2);
        AnnotationPainter::paintAnnotation(painter, small);
    }
    StampAnnotation large = small;
    large.center = {70, 50};
    large.size = 56;
    const QRect a = inkBounds(scaled.convertToFormat(QImage::Format_ARGB32));
    const QRect b = inkBounds(painted(large));
    // A few pixels of tolerance, as glyphs need not be drawn exactly alike through a scale and at
    // the larger size.
    EXPECT_NEAR(a.center().x(), b.center().x(), 1.5);
    EXPECT_NEAR(a.center().y(), b.center().y(), 1.5);
    EXPECT_NEAR(a.width(), b.width(), 3);
}

// --- The painter as a whole ------------------------------------------

TEST(AnnotationPainterTest, LeavesThePainterAsItFoundIt) {
    look_test::ensureFonts();
    // One or more marks of the four types, with the variants that need a brush, see-through paint
    // or a font of their own.
    const std::vector<Annotation> all = {
        ShapeAnnotation{.kind = ShapeKind::doubleArrow, .start = {1, 1}, .end = {60, 40}},
        ShapeAnnotation{.fill = ShapeFill::tint, .start = {1, 1}, .end = {60, 40}},
        FreehandAnnotation{.points = {{1, 1}, {30, 30}}, .highlighter = true},
        TextAnnotation{.position = {5, 5}, .text = "x"}, StampAnnotation{.center = {30, 30}}};
    QImage image = canvas(80, 60);
    QPainter painter(&image);
    // The painter gets a transform, pen, brush and font unlike the defaults, so a mark that reset
    // them instead of restoring them would be found.
    painter.translate(3, 4);
    painter.setPen(QPen(Qt::green, 3));
    painter.setBrush(Qt::yellow);
    painter.setFont(QFont(QStringLiteral("Outfit"), 9));
    const QTransform transform = painter.transform();
    const auto hints = painter.renderHints();
    // The same painter serves the whole list, with the checks after each mark, so a change left by
    // one cannot be hidden by the next.
    for (const Annotation& a : all) {
        AnnotationPainter::paintAnnotation(painter, a);
        EXPECT_EQ(painter.transform(), transform);
        EXPECT_EQ(painter.pen(), QPen(Qt::green, 3));
        EXPECT_EQ(painter.brush(), QBrush(Qt::yellow));
        EXPECT_EQ(painter.font().family(), QStringLiteral("Outfit"));
        EXPECT_EQ(painter.renderHints(), hints);
    }
}

TEST(AnnotationPainterTest, PaintsTheListInOrderAndTheShiftedLayerMovesIt) {
    const auto box = [](QRgb color, QPointF a, QPointF b) {
        return ShapeAnnotation{
            .color = color, .strokeWidth = 2, .fill = ShapeFill::solid, .start = a, .end = b};
    };
    // The null entry between the two boxes must be skipped without harm. The boxes overlap from
    // (130, 80) to (150, 100), where the later one shows.
    const AnnotationList list = {commitAnnotation(box(kRed, {110, 60}, {150, 100})), nullptr,
                                 commitAnnotation(box(kBlue, {130, 80}, {170, 120}))};
    QImage plain = canvas(200, 150);
    {
        QPainter painter(&plain);
        AnnotationPainter(list).paint(painter, QSizeF(200, 150));
    }
    expectColor(plain.convertToFormat(QImage::Format_ARGB32), 120, 70, kRed);
    expectColor(plain.convertToFormat(QImage::Format_ARGB32), 140, 90, kBlue);  // later on top

    // Lies across the corner of the blue box, so its place in the painting order can be seen.
    const Annotation live = box(0xFF20C050, {140, 90}, {160, 110});
    QImage layer = canvas(100, 80);
    {
        QPainter painter(&layer);
        // The offset is the point of the list's space that falls on the layer's origin. Layer
        // pixel (20, 20) therefore shows what lies at (120, 70), and (50, 50) what lies at (150,
        // 100).
        paintShiftedAnnotations(painter, list, &live, QPointF(100, 50));
        EXPECT_EQ(painter.transform(), QTransform());
    }
    const QImage shifted = layer.convertToFormat(QImage::Format_ARGB32);
    expectColor(shifted, 20, 20, kRed);
    expectColor(shifted, 35, 35, kBlue);
    expectColor(shifted, 50, 50, 0xFF20C050);  // the live mark over the list
    expectColor(shifted, 5, 5, 0);
}

// --- The dashed outline ----------------------------------------------

struct DashCase {
    bool paused;
    QRgb color;
};

class DashedOutlineTest : public ::testing::TestWithParam<DashCase> {};

// The pixel just inside the 2 px line at arc length `d` along the contour of (10, 10, 100, 60),
// walked clockwise from the top-left corner.
QPoint contourPixel(double d) {
    // Top side, from x = 10 to 110. The walk uses up 100, 60, 100 and 60, which makes 320 in all.
    if (d < 100) {
        return {static_cast<int>(std::floor(10 + d)), 10};
    }
    if (d < 160) {
        // Right side, going down. Column 109 is the inner one next to the edge at x = 110; an arc
        // length of 130.5 gives row 40.
        return {109, static_cast<int>(std::floor(10 + d - 100))};
    }
    if (d < 260) {
        // Bottom side, going left, so the arc length is taken away from 110: 170.5 gives column
        // 99.
        return {static_cast<int>(std::floor(110 - (d - 160))), 69};
    }
    return {10, static_cast<int>(std::floor(70 - (d - 260)))};
}

// The pattern repeats after 14 px, with 8 px of dash and 6 px of gap, and its phase is never
// restarted at a corner. The test walks the whole contour and works out for each step whether it
// lies in a dash.
TEST_P(DashedOutlineTest, DashesRunOnAroundTheCorners) {
    const DashCase c = GetParam();
    QImage image = canvas(130, 90);
    {
        QPainter painter(&image);
        paintDashedOutline(painter, QRectF(10, 10, 100, 60), c.paused);
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    look_test::snapshot(image, QStringLiteral("dashed_outline"));
    // The start of the contour appears twice, as 0 and as 320, so steps near the end also find
    // their nearest corner.
    const double corners[] = {0, 100, 160, 260, 320};
    int checked = 0;
    // Steps of 1 from 0.5 land on the middle of a pixel along the sides.
    for (double d = 0.5; d < 320; d += 1) {
        const double nearest = *std::min_element(
            std::begin(corners), std::end(corners),
            [d](double a, double b) { return std::abs(a - d) < std::abs(b - d); });
        const double phase = std::fmod(d, 14);
        // Leaves out 2 px around a corner and 1 px on both sides of the points where a dash begins
        // (phase 0, the same as 14) and ends (phase 8).
        if (std::abs(nearest - d) < 2 || std::abs(phase - 8) < 1 || phase < 1 || phase > 13) {
            continue;  // corners and dash ends are shared by neighbouring pixels
        }
        const QPoint p = contourPixel(d);
        SCOPED_TRACE(testing::Message() << "arc length " << d);
        expectColor(image, p.x(), p.y(), phase < 8 ? c.color : 0);
        ++checked;
    }
    // Makes sure that the skipping above has not emptied the test.
    EXPECT_GT(checked, 200);
    // The dash that starts 2 px before the top-right corner goes on down the right side.
    expectColor(image, 109, 13, c.color);
    // That dash starts at 98 and ends at 106, 6 px below the corner at y = 16. Row 13 is thus
    // still in it and row 18 is in the gap.
    expectColor(image, 109, 18, 0);
    // Nothing outside the 2 px line.
    expectColor(image, 60, 7, 0);
    expectColor(image, 60, 12, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DashedOutlineTest,
                         ::testing::Values(DashCase{false, 0xFF3FBCC9}, DashCase{true, 0xFFFFB454}),
                         [](const auto& info) {
                             return std::string(info.param.paused ? "paused" : "running");
                         });

// --- The eraser's hit test -------------------------------------------

struct HitCase {
    const char* name;
    Annotation annotation;
    QPointF point;
    bool hit;
};

class AnnotationHitTest : public ::testing::TestWithParam<HitCase> {};

// The reach is half the stroke width plus 6, so 8 px for a width of 4. The rows come in pairs, on
// the limit and just past it, to pin both the number and which side the limit itself belongs to.
TEST_P(AnnotationHitTest, ReachesSixPixelsBeyondHalfTheWidth) {
    const HitCase& c = GetParam();
    EXPECT_EQ(annotationHitTest(c.annotation, c.point), c.hit);
}

const StampAnnotation kStamp{.center = {100, 100}, .size = 36};     // reach 18 + 6
// With a reach of 25, the point 15 across and 20 down lies exactly on the limit (a 3-4-5
// triangle), so the circle can be tested on a diagonal without rounding. A square test area would
// also accept the point beyond it.
const StampAnnotation kOddStamp{.center = {100, 100}, .size = 38};  // reach 25
// Given from bottom right to top left, so the hit test has to sort the corners itself. The area
// hit lies between the outer rectangle, 92 to 308 by 92 to 208, and the inner one, 108 to 292 by
// 108 to 192.
const ShapeAnnotation kOpenBox{.strokeWidth = 4, .start = {300, 200}, .end = {100, 100}};
const ShapeAnnotation kFilledBox{
    .strokeWidth = 4, .fill = ShapeFill::tint, .start = {100, 100}, .end = {300, 200}};
// The point (101, 101) is outside the curve but inside the spanned rectangle, and still counts as
// a hit.
const ShapeAnnotation kFilledEllipse{.strokeWidth = 4,
                                     .kind = ShapeKind::ellipse,
                                     .fill = ShapeFill::solid,
                                     .start = {100, 100},
                                     .end = {300, 200}};
const ShapeAnnotation kLine{
    .strokeWidth = 4, .kind = ShapeKind::line, .start = {}, .end = {100, 0}};
const ShapeAnnotation kArrow{
    .strokeWidth = 4, .kind = ShapeKind::arrow, .start = {}, .end = {100, 0}};
// A single point serves as a segment of no length, reached in a circle of 8 px around it.
const FreehandAnnotation kDot{.strokeWidth = 4, .points = {{50, 50}}};
// Four times the width is 16, so the reach is 8 + 6 = 14 and ends at x = 64.
const FreehandAnnotation kHighlightDot{.strokeWidth = 4, .points = {{50, 50}}, .highlighter = true};
// The point (108, 50) is 8 px from the second segment. The point (50, 50) is 50 px from both,
// which shows that the corner is not treated as a filled area.
const FreehandAnnotation kElbow{.strokeWidth = 4, .points = {{0, 0}, {100, 0}, {100, 100}}};

// Boxes hold their left and top edges but not their right and bottom ones. For the outer rectangle
// x = 92 is therefore a hit and x = 308 is not. For the inner one it turns round: y = 108 belongs
// to the hole and misses, while x = 292 is already outside the hole and hits.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnnotationHitTest,
    ::testing::Values(HitCase{"stampAtReach", kStamp, {124, 100}, true},
                      HitCase{"stampJustBeyond", kStamp, {124.001, 100}, false},
                      HitCase{"stampAtReachAbove", kStamp, {100, 76}, true},
                      HitCase{"stampDiagonalAtReach", kOddStamp, {115, 120}, true},
                      HitCase{"stampDiagonalBeyond", kOddStamp, {115.001, 120}, false},
                      // An unfilled box of width 4 is hit within 8 px of its outline only.
                      HitCase{"openOuterTopEdge", kOpenBox, {150, 92}, true},
                      HitCase{"openAboveOuterTop", kOpenBox, {150, 91.99}, false},
                      HitCase{"openJustAboveInner", kOpenBox, {150, 107.99}, true},
                      HitCase{"openInnerTopEdge", kOpenBox, {150, 108}, false},
                      HitCase{"openCentre", kOpenBox, {200, 150}, false},
                      HitCase{"openInnerRightEdge", kOpenBox, {292, 150}, true},
                      HitCase{"openJustInsideInnerRight", kOpenBox, {291.99, 150}, false},
                      HitCase{"openJustInsideOuterRight", kOpenBox, {307.99, 150}, true},
                      HitCase{"openOuterRightEdge", kOpenBox, {308, 150}, false},
                      HitCase{"openOuterBottomEdge", kOpenBox, {200, 208}, false},
                      HitCase{"openOuterLeftEdge", kOpenBox, {92, 150}, true},
                      // A filled one anywhere inside, plus 8 px around.
                      HitCase{"filledCentre", kFilledBox, {200, 150}, true},
                      HitCase{"filledOuterTopLeft", kFilledBox, {92, 92}, true},
                      HitCase{"filledOuterRightEdge", kFilledBox, {308, 150}, false},
                      HitCase{"filledOuterBottomEdge", kFilledBox, {200, 208}, false},
                      HitCase{"filledJustInsideBottom", kFilledBox, {200, 207.99}, true},
                      HitCase{"ellipseByItsBoundingBox", kFilledEllipse, {101, 101}, true},
                      HitCase{"lineBeside", kLine, {50, 8}, true},
                      HitCase{"lineBesideBeyond", kLine, {50, 8.01}, false},
                      HitCase{"linePastTheEnd", kLine, {108, 0}, true},
                      HitCase{"linePastTheEndBeyond", kLine, {108.01, 0}, false},
                      HitCase{"arrowBeside", kArrow, {20, -8}, true},
                      HitCase{"arrowBesideBeyond", kArrow, {20, -8.01}, false},
                      HitCase{"freehandEmpty", FreehandAnnotation{}, {0, 0}, false},
                      HitCase{"freehandDot", kDot, {58, 50}, true},
                      HitCase{"freehandDotBeyond", kDot, {58.01, 50}, false},
                      HitCase{"highlighterDotIsFourTimesWider", kHighlightDot, {64, 50}, true},
                      HitCase{"highlighterDotBeyond", kHighlightDot, {64.01, 50}, false},
                      HitCase{"freehandSecondSegment", kElbow, {108, 50}, true},
                      HitCase{"freehandInsideTheElbow", kElbow, {50, 50}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The box is measured with textSize, as its size depends on the font. Its corner moves from (50,
// 40) to (44, 34), and as with the shapes the left and top edges belong to it while the right and
// bottom ones do not.
TEST(AnnotationHitTest, TextIsHitInItsLaidOutBoxEnlargedBySix) {
    look_test::ensureFonts();
    const TextAnnotation text{.position = {50, 40}, .text = "Note\nline two", .fontSize = 22};
    const QSizeF size = AnnotationPainter::textSize(text);
    const double right = 50 + size.width() + 6;
    const double bottom = 40 + size.height() + 6;
    EXPECT_TRUE(annotationHitTest(text, {44, 34}));
    EXPECT_FALSE(annotationHitTest(text, {43.99, 34}));
    EXPECT_FALSE(annotationHitTest(text, {44, 33.99}));
    EXPECT_TRUE(annotationHitTest(text, {right - 0.01, bottom - 0.01}));
    EXPECT_FALSE(annotationHitTest(text, {right, 60}));
    EXPECT_FALSE(annotationHitTest(text, {60, bottom}));
}

struct DistanceCase {
    QPointF p, a, b;
    double distance;
};

// The first row has a segment of no length, where the projection would divide by zero, and expects
// the distance to the point, 5. In (-3, 4) and (106, -8) the foot falls outside and is clamped to
// an end, giving 5 and 10. The last row projects (0, 10) onto the diagonal at (5, 5).
TEST(DistanceToSegmentTest, ProjectsOntoTheSegmentAndClampsToItsEnds) {
    for (const DistanceCase c :
         {DistanceCase{{3, 4}, {0, 0}, {0, 0}, 5}, DistanceCase{{50, 7}, {0, 0}, {100, 0}, 7},
          DistanceCase{{-3, 4}, {0, 0}, {100, 0}, 5}, DistanceCase{{106, -8}, {0, 0}, {100, 0}, 10},
          DistanceCase{{0, 10}, {0, 0}, {10, 10}, std::sqrt(50.0)}}) {
        EXPECT_NEAR(distanceToSegment(c.p, c.a, c.b), c.distance, 1e-12)
            << c.p.x() << "," << c.p.y();
    }
}

// --- Remapping -------------------------------------------------------

TEST(RemapAnnotationTest, MapsEveryPointScalesEverySizeAndLeavesTheOriginal) {
    // The axes are mapped differently, so a swapped or forgotten coordinate changes the result.
    // The factor for sizes, 2.5, is passed on its own and matches neither axis, which shows that
    // it is not taken from the map.
    const auto map = [](QPointF p) { return QPointF(2 * p.x() + 1, 3 * p.y() - 2); };
    // Pairs of a mark and its expected image. Shapes and strokes scale their width, as 3 to 7.5.
    // Text and stamps scale their font size or size instead, as 22 to 55, and come out with a
    // stroke width of 0 even when they had 4.
    const std::vector<std::pair<Annotation, Annotation>> cases = {
        {ShapeAnnotation{.color = kBlue,
                         .strokeWidth = 3,
                         .kind = ShapeKind::diamond,
                         .fill = ShapeFill::tint,
                         .start = {1, 2},
                         .end = {3, 4}},
         ShapeAnnotation{.color = kBlue,
                         .strokeWidth = 7.5,
                         .kind = ShapeKind::diamond,
                         .fill = ShapeFill::tint,
                         .start = {3, 4},
                         .end = {7, 10}}},
        {FreehandAnnotation{
             .color = kBlue, .strokeWidth = 2, .points = {{0, 1}, {5, 5}}, .highlighter = true},
         FreehandAnnotation{
             .color = kBlue, .strokeWidth = 5, .points = {{1, 1}, {11, 13}}, .highlighter = true}},
        {TextAnnotation{.color = kBlue,
                        .strokeWidth = 4,
                        .position = {10, 10},
                        .text = "a\nb",
                        .fontSize = 22},
         TextAnnotation{.color = kBlue,
                        .strokeWidth = 0,
                        .position = {21, 28},
                        .text = "a\nb",
                        .fontSize = 55}},
        {StampAnnotation{.color = kBlue,
                         .strokeWidth = 4,
                         .kind = StampKind::heart,
                         .center = {4, 4},
                         .size = 36},
         StampAnnotation{.color = kBlue,
                         .strokeWidth = 0,
                         .kind = StampKind::heart,
                         .center = {9, 10},
                         .size = 90}}};
    for (const auto& [original, expected] : cases) {
        const AnnotationRef committed = commitAnnotation(original);
        EXPECT_EQ(remapAnnotation(*committed, map, 2.5), expected);
        // Committed marks are shared between the list and the undo steps, so remapping must build
        // a new mark and leave this one as it was.
        EXPECT_EQ(*committed, original);
    }
}

}  // namespace
}  // namespace pictavo
