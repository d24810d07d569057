/*
 * Shows the modal dialogs over the application's window and turns their closing into answers a
 * coroutine can await. Dialogs made only of buttons go through DialogResult, while the shortcut,
 * name and text dialogs have awaitable functions of their own. Without a window nothing is shown
 * and the caller gets the cancelled answer at once, or simply carries on where no answer is
 * expected.
 */
#include "app/controller/qt_dialogs.h"

#include <coroutine>

#include "app/components/dialogs/alert_dialog.h"
#include "app/components/dialogs/hotkey_recorder_dialog.h"
#include "app/components/dialogs/rename_dialog.h"
#include "app/components/dialogs/text_prompt_dialog.h"

namespace pictavo {
namespace {

// Suspends until the dialog closes; resumes with the chosen button's result, or none.
class DialogResult {
public:
    // Must be a named local of the awaiting coroutine: the dialog's callback keeps a pointer to
    // this object until the dialog closes.
    DialogResult(QWidget& window, const PictavoPalette& palette, QString title, QString body,
                 std::vector<AlertDialog::Button> buttons)
        : window_(window),
          palette_(palette),
          title_(std::move(title)),
          body_(std::move(body)),
          buttons_(std::move(buttons)) {}

    bool await_ready() const noexcept { return false; }
    // The result is stored before resume(), because the awaiting coroutine continues inside that
    // call and reads it through await_resume(). The coroutine may also run to its end there and
    // destroy this object, so no member may be touched after resume().
    void await_suspend(std::coroutine_handle<> awaiting) {
        new AlertDialog(window_, palette_, title_, body_, buttons_,
                        [this, awaiting](std::optional<int> result) {
                            result_ = result;
                            awaiting.resume();
                        });
    }
    std::optional<int> await_resume() const { return result_; }

private:
    QWidget& window_;
    PictavoPalette palette_;
    QString title_;
    QString body_;
    std::vector<AlertDialog::Button> buttons_;
    std::optional<int> result_;
};

}  // namespace

Task<std::optional<bool>> QtDialogs::shortcutUnavailable(std::string body) {
    if (!window_) {
        co_return std::nullopt;
    }
    std::vector<AlertDialog::Button> buttons;
    buttons.push_back({QString("Later"), false, 0});
    buttons.push_back({QString("Change shortcut"), true, 1});
    DialogResult dialog(*window_, palette_, "Shortcut unavailable", QString::fromStdString(body),
                        std::move(buttons));
    const std::optional<int> result = co_await dialog;
    if (!result) {
        co_return std::nullopt;
    }
    // The numbers are those given to the buttons above: 1 for "Change shortcut" becomes true, 0
    // for "Later" becomes false. A dialog closed without a button has already returned none, so
    // callers can tell it from "Later".
    co_return *result == 1;
}

Task<void> QtDialogs::signInComingSoon() {
    if (!window_) {
        co_return;
    }
    std::vector<AlertDialog::Button> buttons;
    buttons.push_back({QString("OK"), true, 0});
    DialogResult dialog(
        *window_, palette_, "Sign in",
        "Corvana accounts are coming soon \u2014 you'll be able to sign in and keep "
        "every upload in one place.",
        std::move(buttons));
    // The result is ignored, as "OK" and closing the dialog mean the same here.
    co_await dialog;
}

Task<std::optional<RecordedHotKey>> QtDialogs::recordHotKey() {
    if (!window_) {
        co_return std::nullopt;
    }
    std::optional<RecordedHotKey> recorded =
        co_await showHotKeyRecorderDialog(*window_, palette_, shortcuts_);
    co_return recorded;
}

Task<std::optional<std::string>> QtDialogs::askName(std::string current) {
    if (!window_) {
        co_return std::nullopt;
    }
    std::optional<std::string> name = co_await showRenameDialog(*window_, palette_, current);
    co_return name;
}

Task<void> QtDialogs::recordingFailed(std::string message) {
    if (!window_) {
        co_return;
    }
    std::vector<AlertDialog::Button> buttons;
    buttons.push_back({QString("OK"), true, 0});
    DialogResult dialog(*window_, palette_, "Couldn't record", QString::fromStdString(message),
                        std::move(buttons));
    co_await dialog;
}

Task<std::optional<std::string>> QtDialogs::askAnnotationText() {
    if (!window_) {
        co_return std::nullopt;
    }
    // The prompt starts empty and opens over a running recording, so the window behind it is not
    // dimmed.
    TextPrompt prompt{.title = QStringLiteral("Add text"),
                      .text = {},
                      .placeholder = {},
                      .confirmLabel = QStringLiteral("Add"),
                      .dimsWindow = false};
    std::optional<std::string> text =
        co_await showTextPrompt(*window_, palette_, std::move(prompt));
    co_return text;
}

void QtDialogs::dismissAll() {
    if (!window_) {
        return;
    }
    // findChildren() returns a list of its own, so a dialog leaving the window while it finishes
    // does not upset the loop. Only dialogs parented directly to the window are found.
    const auto open = window_->findChildren<AlertDialog*>(Qt::FindDirectChildrenOnly);
    for (AlertDialog* dialog : open) {
        // None is the result DialogResult passes on as "no button chosen", so a waiting
        // shortcutUnavailable() returns none and not false.
        dialog->finish(std::nullopt);
    }
}

}  // namespace pictavo
