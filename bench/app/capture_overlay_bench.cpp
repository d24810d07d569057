// What the capture overlay costs to paint on a 4K screen with a thousand marks in the selection:
// one drag step of the bottom-right grip, one step of a pen stroke, and whole frames.
//
//   capture_overlay_bench [--benchmark_filter=...]
//
// The `Render` figures paint the area the overlay asks to repaint for a step (bands along the
// selection's changed sides with their glow; the stroke's bounds before and after) into a 4K
// image, as the toolkit paints into the window's buffer, the toolbar's move left out. The `Repaint`
// figures send the step to a shown overlay (offscreen platform) and let the toolkit repaint
// whatever ended up dirty, children and all. `dirty_px` is the area painted per step, `points` a
// stroke's length.

#include <cmath>
#include <optional>
#include <string>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "app/annotation/annotation_bounds.h"
#include "app/capture/capture_overlay.h"
#include "app/theme/fonts.h"

namespace pictavo {
namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kMarks = 1000;

// Outputs the overlay never reaches here: nothing is copied, saved or uploaded.
class NoClipboard : public ClipboardFacility {
public:
    bool canHoldImages() const override { return false; }
    Task<void> writePng(QByteArray) override { co_return; }
    Task<void> writeText(std::string) override { co_return; }
};
class NoHttp : public HttpFacility {
public:
    Task<HttpResponse> postMultipart(std::string, std::vector<FormPart>, HttpTimeouts) override {
        co_return HttpResponse{};
    }
};
class NoProcess : public ProcessFacility {
public:
    std::optional<std::string> environmentVariable(const std::string&) const override {
        return std::nullopt;
    }
    void exit(int) override {}
    void releaseFreeMemory() override {}
    void openUrl(const std::string&) override {}
};
class NoFileDialogs : public FileDialogFacility {
public:
    Task<std::optional<std::string>> saveFile(std::string) override { co_return std::nullopt; }
    Task<std::optional<std::string>> pickFolder(std::string) override { co_return std::nullopt; }
};

// A desktop of windows with title bars, side bars and lines of text, as a grab delivers it.
QImage syntheticDesktop() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(0x2B, 0x4C, 0x6F));
    QPainter painter(&image);
    QFont font(QStringLiteral("Urbanist"));
    font.setPixelSize(15);
    painter.setFont(font);
    const QRect windows[] = {{40, 60, 1800, 1300},
                             {1900, 40, 1880, 1000},
                             {1900, 1100, 1200, 1000},
                             {200, 1400, 1600, 700}};
    int line = 0;
    for (const QRect& window : windows) {
        painter.fillRect(window, QColor(0xFA, 0xFA, 0xF8));
        painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 36)),
                         QColor(0xE4, 0xE6, 0xEA));
        painter.fillRect(QRect(window.left(), window.top() + 36, 220, window.height() - 36),
                         QColor(0xF0, 0xF1, 0xF4));
        painter.setPen(QColor(0x20, 0x22, 0x28));
        for (int y = window.top() + 60; y < window.bottom() - 20; y += 22, ++line) {
            const int indent = (line * 7 % 5) * 16;
            painter.drawText(
                window.left() + 240 + indent, y,
                QStringLiteral("void paint(QPainter& p) { p.drawImage(at, frame_%1); }").arg(line));
        }
    }
    return image;
}

const QImage& desktop() {
    static const QImage image = syntheticDesktop();
    return image;
}

// An overlay over the 4K desktop, as it first shows or with a selection holding a thousand marks,
// all made with the pointer as a user makes them.
class Scene {
public:
    Scene(std::optional<QRect> selection, bool shown)
        : screen_(PictavoPalette::dark(), CaptureOverlay::Inputs{.image = desktop(), .onClose = {}},
                  CaptureOverlay::Outputs{clipboard_, upload_, fileDialogs_, {}}),
          target_(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied) {
        screen_.setGeometry(0, 0, kWidth, kHeight);
        if (shown) {
            screen_.show();
            QApplication::processEvents();
        }
        if (selection) {
            select(*selection);
            mark(*selection);
        }
        renderAll();  // the marks go into the overlay's layer once, as on the first frame
        QApplication::processEvents();
    }

    CaptureOverlay& screen() { return screen_; }
    QImage& target() { return target_; }

    void press(QPointF at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void move(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, {}); }

    void render(const QRegion& region) {
        screen_.render(&target_, region.boundingRect().topLeft(), region);
    }
    void renderAll() { render(QRegion(screen_.rect())); }

private:
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, screen_.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&screen_, &event);
    }

    // The toolkit recognises a drag a threshold after the press; the selection starts there.
    void select(const QRect& area) {
        const QPointF from = area.topLeft();
        press(from - QPointF(QApplication::startDragDistance(), 0));
        move(from);
        move(QRectF(area).center());
        move(QPointF(area.right() + 1, area.bottom() + 1));
        release(QPointF(area.right() + 1, area.bottom() + 1));
    }

    // Pen scribbles, rectangles and stamps in turn, on a grid over the selection.
    void mark(const QRect& area) {
        const int columns = 40;
        const QSizeF cell(area.width() / double(columns), area.height() / double(kMarks / columns));
        const double reach = QApplication::startDragDistance() + 30;
        for (int i = 0; i < kMarks; ++i) {
            const QPointF at =
                QPointF(area.topLeft()) +
                QPointF((i % columns + 0.2) * cell.width(), (i / columns + 0.2) * cell.height());
            switch (i % 3) {
                case 0:
                    screen_.toolbarActions().choosePen(false);
                    press(at);
                    for (int k = 1; k <= 8; ++k) {
                        move(at + QPointF(k * reach / 8, 10 * std::sin(k)));
                    }
                    release(at + QPointF(reach, 0));
                    break;
                case 1:
                    screen_.toolbarActions().chooseShape(ShapeKind::rectangle, ShapeFill::none);
                    press(at);
                    move(at + QPointF(reach, reach / 2));
                    release(at + QPointF(reach, reach / 2));
                    break;
                default:
                    screen_.toolbarActions().chooseStamp(StampKind::star);
                    press(at);
                    release(at);
            }
        }
    }

    NoClipboard clipboardFacility_;
    NoHttp http_;
    NoProcess process_;
    NoFileDialogs fileDialogs_;
    ClipboardService clipboard_{clipboardFacility_};
    UploadService upload_{http_, process_};
    CaptureOverlay screen_;
    QImage target_;
};

QRect selectionOf(int which) {
    return which == 0 ? QRect(200, 200, 3400, 1760) : QRect(1100, 600, 1600, 900);
}

// What a grip's drag step marks dirty: bands along the sides that changed, with their glow.
QRegion resizeDirt(const QRectF& before, const QRectF& after) {
    return ScrimPainter::changedArea(before, after);
}

double area(const QRegion& region) {
    double pixels = 0;
    for (const QRect& r : region) {
        pixels += double(r.width()) * r.height();
    }
    return pixels;
}

// Records the area of every paint the toolkit sends the overlay.
class PaintCounter : public QObject {
public:
    double pixels = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            pixels += area(static_cast<QPaintEvent*>(event)->region());
        }
        return false;
    }
};

// Takes the grip (bottom-right, or left for contrast: the toolbar beside the selection stays
// put then); answers where the pointer holds it.
QPointF holdGrip(Scene& scene, bool left) {
    const QRectF selection = *scene.screen().displayedSelection();
    const QPointF grip =
        left ? QPointF(selection.left(), selection.center().y()) : selection.bottomRight();
    scene.press(grip);
    // Past the threshold the grip is taken; the selection follows from the next step on.
    const QPointF held = grip + QPointF(QApplication::startDragDistance(), 0);
    scene.move(held);
    return held;
}

// Each step moves the held grip 4 px out or back, as a slow drag does on a 4K screen.
void gripStep(Scene& scene, QPointF held, int step) {
    scene.move(held + (step % 2 == 0 ? QPointF(4, 4) : QPointF(0, 0)));
}

void labelGrip(benchmark::State& state) {
    const std::string grip = state.range(1) == 1 ? "left grip, " : "bottom-right grip, ";
    state.SetLabel(grip + (state.range(0) == 0 ? "selection 3400x1760" : "selection 1600x900"));
}

void ResizeByGripRender(benchmark::State& state) {
    Scene scene(selectionOf(static_cast<int>(state.range(0))), false);
    const QPointF held = holdGrip(scene, state.range(1) == 1);
    int step = 0;
    double pixels = 0;
    for (auto _ : state) {
        const QRectF before = *scene.screen().displayedSelection();
        gripStep(scene, held, step++);
        const QRegion dirty = resizeDirt(before, *scene.screen().displayedSelection());
        scene.render(dirty);
        pixels = area(dirty);
    }
    state.counters["dirty_px"] = pixels;
    labelGrip(state);
}
BENCHMARK(ResizeByGripRender)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

void ResizeByGripRepaint(benchmark::State& state) {
    Scene scene(selectionOf(static_cast<int>(state.range(0))), true);
    const QPointF held = holdGrip(scene, state.range(1) == 1);
    QApplication::processEvents();
    PaintCounter counter;
    scene.screen().installEventFilter(&counter);
    int step = 0;
    for (auto _ : state) {
        gripStep(scene, held, step++);
        QCoreApplication::sendPostedEvents();
    }
    state.counters["dirty_px"] = counter.pixels / double(state.iterations());
    labelGrip(state);
}
BENCHMARK(ResizeByGripRepaint)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// A scribble that circles in the middle of the selection, 3 px between points.
QPointF scribblePoint(int k) {
    const double radius = 450;
    const double angle = k * 3.0 / radius;
    return QPointF(1900 + radius * std::cos(angle), 1080 + radius * std::sin(angle) * 0.8);
}

// A pen stroke `state.range(0)` points long gains one more point per step.
void PenStepRender(benchmark::State& state) {
    Scene scene(selectionOf(0), false);
    scene.screen().toolbarActions().choosePen(false);
    const int length = static_cast<int>(state.range(0));
    FreehandAnnotation stroke{
        scene.screen().editor().color(), scene.screen().editor().strokeWidth(), {}, false};
    scene.press(scribblePoint(0));
    stroke.points.push_back(scribblePoint(0));
    for (int k = 1; k < length; ++k) {
        scene.move(scribblePoint(k));
        stroke.points.push_back(scribblePoint(k));
    }
    const QRectF selection = *scene.screen().displayedSelection();
    int k = length;
    double pixels = 0;
    for (auto _ : state) {
        const QRectF before = annotationBounds(stroke);
        scene.move(scribblePoint(k));
        stroke.points.push_back(scribblePoint(k++));
        const QRectF after = annotationBounds(stroke);
        const QRegion dirty(
            before.united(after).intersected(selection).toAlignedRect().adjusted(-1, -1, 1, 1));
        scene.render(dirty);
        pixels = area(dirty);
    }
    state.counters["dirty_px"] = pixels;
    state.counters["points"] = k;
}
BENCHMARK(PenStepRender)
    ->Arg(50)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

void PenStepRepaint(benchmark::State& state) {
    Scene scene(selectionOf(0), true);
    scene.screen().toolbarActions().choosePen(false);
    const int length = static_cast<int>(state.range(0));
    scene.press(scribblePoint(0));
    for (int k = 1; k < length; ++k) {
        scene.move(scribblePoint(k));
    }
    QApplication::processEvents();
    PaintCounter counter;
    scene.screen().installEventFilter(&counter);
    int k = length;
    for (auto _ : state) {
        scene.move(scribblePoint(k++));
        QCoreApplication::sendPostedEvents();
    }
    state.counters["dirty_px"] = counter.pixels / double(state.iterations());
    state.counters["points"] = k;
}
BENCHMARK(PenStepRepaint)
    ->Arg(50)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// The whole overlay: as it first shows (all dimmed, the hint) and with the marked selection.
void FullFrameRender(benchmark::State& state) {
    const bool selected = state.range(0) == 1;
    Scene scene(selected ? std::optional(selectionOf(0)) : std::nullopt, false);
    for (auto _ : state) {
        scene.renderAll();
    }
    state.counters["dirty_px"] = double(kWidth) * kHeight;
    state.SetLabel(selected ? "selection with 1000 marks" : "first frame, nothing selected");
}
BENCHMARK(FullFrameRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace pictavo

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    pictavo::loadAppFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
