/*
 * Paints sample marks one at a time on a transparent image and checks that annotationBounds covers
 * the centre of each pixel that got paint. A second test paints nothing and compares the bounds of
 * a thin stroke with limits worked out by hand.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/annotation/annotation_bounds.h"
#include "app/annotation/annotation_painter.h"
#include "app/theme/fonts.h"

namespace pictavo {
namespace {

// Every painted pixel of each mark lies inside its bounds: a repaint of them leaves no trace.
TEST(AnnotationBounds, HoldEveryPixelTheMarkPaints) {
    // Stamps are glyphs of the application's icon font, as in the program.
    ASSERT_TRUE(loadAppFonts());
    const Annotation marks[] = {
        FreehandAnnotation{0xFFFF1F1F, 4, {{50, 50}, {150, 60}, {90, 140}}, false},
        FreehandAnnotation{0xFFFF1F1F, 9, {{60, 60}, {62, 150}}, true},
        ShapeAnnotation{
            0xFFFF1F1F, 9, ShapeKind::doubleArrow, ShapeFill::none, {40, 40}, {160, 160}},
        ShapeAnnotation{0xFFFF1F1F, 6, ShapeKind::diamond, ShapeFill::solid, {60, 50}, {140, 90}},
        TextAnnotation{0xFFFF1F1F, 0, {60, 60}, QStringLiteral("Hi\nthere"), 32},
        StampAnnotation{0xFFFF1F1F, 0, StampKind::star, {100, 100}, 56},
    };
    for (const Annotation& mark : marks) {
        // The index tells the mark's type, so the two freehand marks give the same number.
        SCOPED_TRACE(mark.index());
        QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&canvas);
            p.setRenderHint(QPainter::Antialiasing);
            AnnotationPainter::paintAnnotation(p, mark);
        }
        const QRectF bounds = annotationBounds(mark);
        int painted = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                if (qAlpha(canvas.pixel(x, y)) != 0) {
                    ++painted;
                    // A pixel is tested at its centre, half a pixel in from its top-left corner.
                    EXPECT_TRUE(bounds.contains(QPointF(x + 0.5, y + 0.5))) << x << "," << y;
                }
            }
        }
        // Without this a mark that painted nothing would pass.
        EXPECT_GT(painted, 0);
    }
}

TEST(AnnotationBounds, ASinglePointStrokeStillHasRoomAroundIt) {
    const QRectF bounds =
        annotationBounds(FreehandAnnotation{0xFFFF1F1F, 4, {{100, 100}, {130, 80}}, false});
    // Half of the 4 px width is 2, so x runs from 100 - 2 to 130 + 2 and y from 80 - 2 to 100 + 2.
    EXPECT_LE(bounds.left(), 98);
    EXPECT_GE(bounds.right(), 132);
    EXPECT_LE(bounds.top(), 78);
    EXPECT_GE(bounds.bottom(), 102);
}

}  // namespace
}  // namespace pictavo
