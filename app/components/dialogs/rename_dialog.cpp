#include "app/components/dialogs/rename_dialog.h"

#include <coroutine>
#include <memory>

#include <QTimer>

#include "app/components/dialogs/alert_dialog.h"
#include "app/components/dialogs/name_field.h"

namespace pictavo {
namespace {

constexpr int kSave = 1;

// What the dialog leaves behind for its awaiter: the field's text as last seen, and whether the
// awaiter was resumed already.
struct RenameState {
    QString text;
    std::optional<std::string> answer;
    bool answered = false;
};

// Suspends until the dialog closes.
class RenameDialogResult {
public:
    RenameDialogResult(QWidget& window, const PictavoPalette& palette, std::string current)
        : window_(window), palette_(palette), current_(std::move(current)) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting) {
        const auto state = state_;
        state->text = QString::fromStdString(current_);
        auto field = std::make_unique<NameField>(palette_, state->text);
        NameField* input = field.get();
        QObject::connect(input, &QLineEdit::textChanged,
                         [state](const QString& text) { state->text = text; });
        std::vector<AlertDialog::Button> buttons;
        buttons.push_back({QStringLiteral("Cancel"), false, 0});
        buttons.push_back({QStringLiteral("Save"), true, kSave});
        auto* dialog =
            new AlertDialog(window_, palette_, QStringLiteral("Your name"), std::move(field),
                            std::move(buttons), [state, awaiting](std::optional<int> result) {
                                if (state->answered) {
                                    return;
                                }
                                state->answered = true;
                                if (result == kSave) {
                                    state->answer = state->text.trimmed().toStdString();
                                }
                                awaiting.resume();
                            });
        QObject::connect(input, &QLineEdit::returnPressed, dialog,
                         [dialog] { dialog->finish(kSave); });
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
        input->setFocus();
    }

    std::optional<std::string> await_resume() const { return state_->answer; }

private:
    QWidget& window_;
    const PictavoPalette& palette_;
    std::string current_;
    std::shared_ptr<RenameState> state_ = std::make_shared<RenameState>();
};

}  // namespace

Task<std::optional<std::string>> showRenameDialog(QWidget& window, const PictavoPalette& palette,
                                                  std::string current) {
    const PictavoPalette colors = palette;
    RenameDialogResult dialog(window, colors, std::move(current));
    const std::optional<std::string> name = co_await dialog;
    co_return name;
}

}  // namespace pictavo
