#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace pictavo::app_test {

// A drag that the toolkit recognises at `from`: the button goes down a threshold before it.
inline void dragRecognisedAt(QWidget& widget, QPoint from, QPoint to) {
    const QPoint before = from - QPoint(QApplication::startDragDistance(), 0);
    QTest::mousePress(&widget, Qt::LeftButton, {}, before);
    QTest::mouseMove(&widget, from);
    QTest::mouseMove(&widget, (from + to) / 2);
    QTest::mouseMove(&widget, to);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, to);
}

// A pen stroke through the middle, pressed exactly at `from`.
inline void strokeOn(QWidget& widget, QPoint from, QPoint to) {
    QTest::mousePress(&widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(&widget, (from + to) / 2);
    QTest::mouseMove(&widget, to);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, to);
}

}  // namespace pictavo::app_test
