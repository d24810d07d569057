#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace pictavo::app_test {

// A drag as a hand makes it: the button goes down at `from`, the pointer passes the middle and
// the button comes up at `to`.
inline void dragOn(QWidget& widget, QPoint from, QPoint to) {
    QTest::mousePress(&widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(&widget, (from + to) / 2);
    QTest::mouseMove(&widget, to);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, to);
}

}  // namespace pictavo::app_test
