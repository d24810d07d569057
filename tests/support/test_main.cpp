#include <gtest/gtest.h>

#include <QApplication>

// Tests run coroutines, timers and widgets on a real Qt event loop, so one application object
// lives for the whole test binary.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
