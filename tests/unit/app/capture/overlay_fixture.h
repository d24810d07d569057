/*
 * Gives overlay tests a real CaptureOverlay whose surroundings are fakes. A test calls open()
 * first, which fills `screen`; the other helpers then send mouse events to it or let the event
 * loop run. What the overlay reports back gathers in `closes` and `messages`.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/capture/capture_overlay.h"
#include "app/theme/fonts.h"
#include "support/fake_facilities.h"
#include "unit/app/capture/overlay_pointer.h"

namespace pictavo::app_test {

// A screenshot overlay of 800 × 600 over a frozen screen the test paints, shown and active, with
// its outputs faked.
class OverlayFixture : public ::testing::Test {
protected:
    void SetUp() override { loadAppFonts(); }

    // `monitors` and `pointer` as a desktop of several monitors gives them.
    void open(QImage image, MonitorLayout monitors = {}, std::optional<QPointF> pointer = {}) {
        // A second open() in one test replaces the overlay, but `closes` and `messages` carry on
        // from the first.
        screen = std::make_unique<CaptureOverlay>(
            PictavoPalette(PictavoPalette::kDark),
            CaptureOverlay::Inputs{.image = std::move(image),
                                   .monitors = std::move(monitors),
                                   .pointer = pointer,
                                   .onClose = [this] { ++closes; }},
            CaptureOverlay::Outputs{clipboardService, uploadService, fileDialogs,
                                    [this](const std::string& m) { messages.push_back(m); }});
        screen->resize(800, 600);
        screen->show();
        QApplication::setActiveWindow(screen.get());
    }

    void select(QPoint from, QPoint to) { dragOn(*screen, from, to); }
    void click(QPoint at) { QTest::mouseClick(screen.get(), Qt::LeftButton, {}, at); }
    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // Runs the event loop for 20 ms, so that pending repaints and deferred work happen before the
    // test looks.
    void runFrame() { QTest::qWait(20); }

    // Declared before the fakes, which are built with it.
    testing::CallLog log;
    testing::FakeClipboard clipboard{log};
    testing::FakeHttp http{log};
    testing::FakeFileDialogs fileDialogs{log};
    testing::FakeProcess process{log};
    ClipboardService clipboardService{clipboard};
    UploadService uploadService{http, process};
    std::vector<std::string> messages;
    int closes = 0;
    // Declared last and so destroyed first, while the services and counters given to it still
    // exist.
    std::unique_ptr<CaptureOverlay> screen;
};

}  // namespace pictavo::app_test
