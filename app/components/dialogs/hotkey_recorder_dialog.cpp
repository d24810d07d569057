#include "app/components/dialogs/hotkey_recorder_dialog.h"

#include <algorithm>
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/components/dialogs/alert_dialog.h"
#include "app/components/dialogs/hotkey_recorder_box.h"

namespace pictavo {
namespace {

constexpr int kCancelled = 0;
constexpr int kRecorded = 1;
// The dialog keeps this much room to the window's edges on each side.
constexpr int kWindowMargin = 24;

// What the dialog and the coroutine awaiting it share; it outlives whichever goes first.
struct Pending {
    std::coroutine_handle<> awaiting;
    std::optional<RecordedHotKey> recorded;
    QPointer<AlertDialog> dialog;
    bool resumed = false;

    void resume() {
        if (!resumed) {
            resumed = true;
            awaiting.resume();
        }
    }
};

// The alert frame around the listening box. The frame's card is sized for text; this one grows
// it to the box's full width and follows the box's height as messages come and go.
class RecorderFrame : public AlertDialog {
public:
    RecorderFrame(QWidget& window, const PictavoPalette& palette,
                  std::unique_ptr<HotKeyRecorderBox> box, std::shared_ptr<Pending> pending)
        : AlertDialog(window, palette, QStringLiteral("Record a shortcut"), std::move(box),
                      cancelButton(),
                      [pending](std::optional<int> result) {
                          if (result != kRecorded) {
                              pending->recorded.reset();
                          }
                          pending->resume();
                      }),
          pending_(std::move(pending)) {
        // The buttons never take the focus: every key belongs to the box.
        for (auto* button : findChildren<QPushButton*>()) {
            button->setFocusPolicy(Qt::NoFocus);
        }
        card()->installEventFilter(this);
        fitCard();
        content()->setFocus(Qt::OtherFocusReason);
    }

    // A dialog that goes with its window unanswered answers nothing, after any answer it gave
    // (that one was queued first).
    ~RecorderFrame() override {
        QTimer::singleShot(0, [pending = pending_] { pending->resume(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool handled = AlertDialog::eventFilter(watched, event);
        const bool windowResized = watched == parentWidget() && event->type() == QEvent::Resize;
        const bool cardRelaidOut = watched == card() && event->type() == QEvent::LayoutRequest;
        if (windowResized || cardRelaidOut) {
            fitCard();
        }
        return handled;
    }

private:
    static std::vector<AlertDialog::Button> cancelButton() {
        return {AlertDialog::Button{QStringLiteral("Cancel"), false, kCancelled}};
    }

    QWidget* card() const { return content()->parentWidget(); }

    void fitCard() {
        QWidget* frame = card();
        frame->layout()->activate();
        const QMargins margins = frame->layout()->contentsMargins();
        const int wanted = HotKeyRecorderBox::kWidth + margins.left() + margins.right();
        const int width = std::min(wanted, std::max(0, this->width() - 2 * kWindowMargin));
        frame->setFixedWidth(width);
        const QSize size(width, frame->sizeHint().height());
        frame->setGeometry(
            QRect(QPoint((this->width() - size.width()) / 2, (this->height() - size.height()) / 2),
                  size));
        update();
    }

    std::shared_ptr<Pending> pending_;
};

// Suspends until the dialog closes.
class RecorderAnswer {
public:
    RecorderAnswer(QWidget& window, const PictavoPalette& palette,
                   const GlobalShortcutFacility& shortcuts)
        : window_(window), palette_(palette), shortcuts_(shortcuts) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        pending_->awaiting = awaiting;
        const std::shared_ptr<Pending> pending = pending_;
        auto box = std::make_unique<HotKeyRecorderBox>(
            palette_, shortcuts_,
            [pending](RecordedHotKey hotKey) {
                pending->recorded = std::move(hotKey);
                if (pending->dialog) {
                    pending->dialog->finish(kRecorded);
                }
            },
            [pending] {
                if (pending->dialog) {
                    pending->dialog->finish(std::nullopt);
                }
            });
        pending_->dialog = new RecorderFrame(window_, palette_, std::move(box), pending_);
    }
    std::optional<RecordedHotKey> await_resume() const { return pending_->recorded; }

private:
    QWidget& window_;
    PictavoPalette palette_;
    const GlobalShortcutFacility& shortcuts_;
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

}  // namespace

Task<std::optional<RecordedHotKey>> showHotKeyRecorderDialog(
    QWidget& window, const PictavoPalette& palette, const GlobalShortcutFacility& shortcuts) {
    RecorderAnswer answer(window, palette, shortcuts);
    std::optional<RecordedHotKey> recorded = co_await answer;
    co_return recorded;
}

}  // namespace pictavo
