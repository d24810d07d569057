#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "recorder/plugin/recording_window.h"

namespace pictavo {

// The application's window as the recorder sees it, on X11.
//
// Pointer pass-through is the window's X input shape (the SHAPE extension's input kind): only
// the listed rectangles take the pointer, and everywhere else the X server hands it to the
// window beneath, with no event reaching this program. That holds for an override-redirect
// window, which the recording window is. A window the window manager frames cannot pass the
// pointer this way: the frame, not our window, is what lies under the pointer, and it swallows
// the clicks.
//
// Taking the pointer everywhere and taking it as usual are both the default input shape (the
// whole window), which, unlike a rectangle of today's size, follows the window when it resizes.
// Qt makes a new X window when some window flags change; the last shape is then set again on it.
class X11RecordingWindow final : public QObject, public recorder::RecordingWindow {
    Q_OBJECT

public:
    explicit X11RecordingWindow(QWidget& window);

    // The position the X server has for the window (exact even when the window manager moved
    // it), and the window's device pixel ratio.
    recorder::WindowPlacement placement() const override;
    bool showsOver(const recorder::CaptureArea& area) const override;
    void setInputRegion(bool enabled, bool captureAll,
                        const std::vector<recorder::LogicalRect>& rects) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyInputRegion() const;

    QPointer<QWidget> window_;
    bool shaped_ = false;
    std::vector<recorder::LogicalRect> rects_;
};

}  // namespace pictavo
