#include <gtest/gtest.h>

#include <QApplication>

// Tests run coroutines, timers and widgets on a real Qt event loop, so one application object
// lives for the whole test binary.
// Unit and screen tests never need a display; the end-to-end tests start the real program instead.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
