/*
 * Checks the pill-shaped region computed for a tooltip's size, then that installing the shape on
 * the application masks real tooltips with that same region. The second test shows live windows,
 * so it needs a QApplication instance to exist before it runs.
 */
#include "app/theme/tooltip_shape.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolTip>
#include <QWidget>

namespace pictavo {
namespace {

// Finds the tooltip by Qt's internal class name among the top-level windows; null means none is
// visible yet, which the wait below polls on.
QWidget* shownTooltip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

TEST(TooltipShape, ThePillLeavesTheCornersOut) {
    const QRegion pill = TooltipShape::outline(QSize(80, 26));
    for (const QPoint corner : {QPoint(0, 0), QPoint(79, 0), QPoint(0, 25), QPoint(79, 25)}) {
        EXPECT_FALSE(pill.contains(corner)) << corner.x() << "," << corner.y();
    }
    // The edge points mirror each other: with a width of 80, x = 12 on the top row matches 79 - 12
    // = 67 on the bottom.
    for (const QPoint inside : {QPoint(40, 13), QPoint(12, 0), QPoint(67, 25), QPoint(0, 13)}) {
        EXPECT_TRUE(pill.contains(inside)) << inside.x() << "," << inside.y();
    }
}

TEST(TooltipShape, EveryShownTooltipIsCutToItsPill) {
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    TooltipShape::installOn(application);
    // Installing twice must still leave a single direct child on the application.
    TooltipShape::installOn(application);
    EXPECT_EQ(application.findChildren<TooltipShape*>(QString(), Qt::FindDirectChildrenOnly).size(),
              1);

    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    for (const QString& text : {QStringLiteral("Copy"), QStringLiteral("A much longer tooltip")}) {
        QToolTip::showText(owner.mapToGlobal(QPoint(10, 10)), text, &owner);
        QWidget* tip = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (tip = shownTooltip()) != nullptr; }));
        EXPECT_EQ(tip->mask(), TooltipShape::outline(tip->size())) << text.toStdString();
        EXPECT_FALSE(tip->mask().isEmpty());
    }
    QToolTip::hideText();
}

}  // namespace
}  // namespace pictavo
