/*
 * Shows an alert dialog with one text field and lets a coroutine wait for the answer. Suspending
 * builds the dialog; edits are mirrored into a shared state, and whichever comes first, the
 * dialog's result callback or the handler for its destruction, marks that state answered and
 * resumes the coroutine. The awaiter then returns the stored answer, which is empty unless the
 * dialog was confirmed.
 */
#include "app/components/dialogs/text_prompt_dialog.h"

#include <coroutine>
#include <memory>

#include <QTimer>

#include "app/components/dialogs/alert_dialog.h"
#include "app/components/dialogs/name_field.h"

namespace pictavo {
namespace {

constexpr int kConfirm = 1;

// What the dialog leaves behind for its awaiter: the field's text as last seen, and whether the
// awaiter was resumed already.
struct PromptState {
    QString text;
    std::optional<std::string> answer;
    bool answered = false;
};

// Suspends until the dialog closes.
class PromptResult {
public:
    PromptResult(QWidget& window, const PictavoPalette& palette, TextPrompt prompt)
        : window_(window), palette_(palette), prompt_(std::move(prompt)) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting) {
        // The callbacks hold their own shared reference, because resuming can end the coroutine
        // and destroy this awaiter while another callback is still to run.
        const auto state = state_;
        state->text = QString::fromStdString(prompt_.text);
        auto field = std::make_unique<NameField>(palette_, state->text);
        NameField* input = field.get();
        input->setCharacterLimit(prompt_.maxLength);
        input->setPlaceholderText(prompt_.placeholder);
        QObject::connect(input, &QLineEdit::textChanged,
                         [state](const QString& text) { state->text = text; });
        std::vector<AlertDialog::Button> buttons;
        buttons.push_back({QStringLiteral("Cancel"), false, 0});
        buttons.push_back({prompt_.confirmLabel, true, kConfirm});
        auto* dialog =
            new AlertDialog(window_, palette_, prompt_.title, std::move(field), std::move(buttons),
                            [state, awaiting](std::optional<int> result) {
                                // Both this callback and the destroyed handler below can arrive.
                                // Resuming the same suspension twice is undefined behaviour, so
                                // the flag lets only the first through and is set before resuming.
                                if (state->answered) {
                                    return;
                                }
                                state->answered = true;
                                // Cancel's 0 and an empty result both fail this comparison and
                                // leave the answer empty. A confirmed "  Ann " is stored as "Ann".
                                if (result == kConfirm) {
                                    state->answer = state->text.trimmed().toStdString();
                                }
                                awaiting.resume();
                            });
        QObject::connect(input, &QLineEdit::returnPressed, dialog,
                         [dialog] { dialog->finish(kConfirm); });
        // A dialog that goes away unanswered (its window closed under it) answers nothing, once
        // the answer of a button, which is told a moment after the dialog has gone, had its turn.
        QObject::connect(dialog, &QObject::destroyed, [state, awaiting] {
            QTimer::singleShot(0, [state, awaiting] {
                if (!state->answered) {
                    state->answered = true;
                    awaiting.resume();
                }
            });
        });
        dialog->setDimsWindow(prompt_.dimsWindow);
        input->setFocus();
    }

    std::optional<std::string> await_resume() const { return state_->answer; }

private:
    QWidget& window_;
    const PictavoPalette& palette_;
    TextPrompt prompt_;
    std::shared_ptr<PromptState> state_ = std::make_shared<PromptState>();
};

}  // namespace

Task<std::optional<std::string>> showTextPrompt(QWidget& window, const PictavoPalette& palette,
                                                TextPrompt prompt) {
    // PromptResult keeps only a reference to the palette, so the copy lives in this coroutine's
    // frame and stays valid through the suspension even if the caller's object goes.
    const PictavoPalette colors = palette;
    PromptResult dialog(window, colors, std::move(prompt));
    const std::optional<std::string> text = co_await dialog;
    co_return text;
}

}  // namespace pictavo
