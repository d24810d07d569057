#pragma once

#include <QObject>
#include <QRegion>
#include <QSize>

class QApplication;

namespace pictavo {

// The style sheet draws tooltips as pills, but a tooltip is a window of its own: without a
// compositor the corners outside the pill are painted as a square. Each tooltip is cut to its
// pill outline whenever it is shown or resized, so it is a pill on every desktop.
class TooltipShape : public QObject {
    Q_OBJECT

public:
    // The tooltips' corner radius, as the style sheet draws it.
    static constexpr int kRadius = 12;

    // Watches the application's tooltips from now on; once is enough, again changes nothing.
    static void installOn(QApplication& application);
    // The pill a tooltip of `size` is cut to.
    static QRegion outline(QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TooltipShape(QObject* parent) : QObject(parent) {}
};

}  // namespace pictavo
