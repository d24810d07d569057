/*
 * Masks tooltip windows to rounded outlines through an application-wide event filter. The filter
 * is a child of the application, which deletes it and lets installOn find an earlier one.
 */
#include "app/theme/tooltip_shape.h"

#include <QApplication>
#include <QEvent>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>

namespace pictavo {

void TooltipShape::installOn(QApplication& application) {
    if (application.findChild<TooltipShape*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    application.installEventFilter(new TooltipShape(&application));
}

QRegion TooltipShape::outline(QSize size) {
    // Half the height caps the radius: a tooltip 20 high gets 10, one 40 high gets 12.
    const double radius = std::min(double(kRadius), size.height() / 2.0);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    return QRegion(pill.toFillPolygon().toPolygon());
}

bool TooltipShape::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Resize) && watched->isWidgetType() &&
        watched->inherits("QTipLabel")) {
        auto* tip = static_cast<QWidget*>(watched);
        tip->setMask(outline(tip->size()));
    }
    // Returning false lets the tooltip still handle the event itself.
    return false;
}

}  // namespace pictavo
