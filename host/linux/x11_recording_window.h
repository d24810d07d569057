#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <optional>
#include <vector>

#include "recorder/plugin/recording_window.h"

namespace pictavo {

// The application's window as the recorder sees it, on X11.
//
// While a recording passes the pointer through (setInputRegion enabled), the window is made
// override-redirect: a window the window manager frames cannot pass the pointer on, because the
// frame, not our window, lies under the pointer and swallows the clicks. It is raised now and
// then, since nothing keeps an unmanaged window above the others.
//
// With a compositing manager the window is see-through where it draws nothing, and pointer
// pass-through is its X input shape (the SHAPE extension's input kind): only the listed
// rectangles take the pointer. Taking the pointer everywhere and taking it as usual are both the
// default input shape, which, unlike a rectangle of today's size, follows the window when it
// resizes.
//
// Without one, a translucent window is black where it is transparent, which would blank the
// desktop and the recording. The window then exists only where it draws: its bounding shape is
// the painted part of each frame (followed as it repaints), and while it takes the pointer
// everywhere (a drawing tool) it grabs the pointer instead of covering the desktop.
//
// Qt makes a new X window when some window flags change; the shapes are then set again on it.
class X11RecordingWindow final : public QObject, public recorder::RecordingWindow {
    Q_OBJECT

public:
    explicit X11RecordingWindow(QWidget& window);
    ~X11RecordingWindow() override;

    // The position the X server has for the window (exact even when the window manager moved
    // it), and the window's device pixel ratio.
    recorder::WindowPlacement placement() const override;
    bool showsOver(const recorder::CaptureArea& area) const override;
    void setInputRegion(bool enabled, bool captureAll,
                        const std::vector<recorder::LogicalRect>& rects) override;

    // Whether the window is shaped to what it draws, for want of a compositor.
    bool shapedToContent() const { return shapedToContent_; }
    bool pointerGrabbed() const { return pointerGrabbed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin();
    void end();
    void tick();
    void setOverrideRedirect(bool on);
    void applyInputRegion() const;
    void applyContentShape();
    void clearContentShape() const;
    void updatePointerGrab();
    void releasePointer();
    // Repaints are asked of the native window (Qt's QWindow), which Qt may replace.
    void watchRepaints();

    QPointer<QWidget> window_;
    bool active_ = false;
    bool shaped_ = false;
    bool captureAll_ = false;
    std::vector<recorder::LogicalRect> rects_;
    std::optional<Qt::WindowFlags> savedFlags_;
    bool shapedToContent_ = false;
    bool pointerGrabbed_ = false;
    QPointer<QWindow> watchedHandle_;
    QTimer ticker_;
    QTimer reshape_;
};

}  // namespace pictavo
