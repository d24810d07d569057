/*
 * Asks for a display name by filling the general text prompt with fixed wording and NameField's
 * length limit, then hands its answer on unchanged.
 */
#include "app/components/dialogs/rename_dialog.h"

#include "app/components/dialogs/name_field.h"
#include "app/components/dialogs/text_prompt_dialog.h"

namespace pictavo {

Task<std::optional<std::string>> showRenameDialog(QWidget& window, const PictavoPalette& palette,
                                                  std::string current) {
    // A named value: GCC 12 destroys an aggregate temporary in a co_await expression twice.
    TextPrompt prompt{.title = QStringLiteral("Your name"),
                      .text = std::move(current),
                      .placeholder = QStringLiteral("Guest"),
                      .confirmLabel = QStringLiteral("Save"),
                      .maxLength = NameField::kMaxLength};
    // A confirmed blank name is an empty string while a cancelled dialog is nullopt, so callers
    // must test the optional, not the text.
    std::optional<std::string> name = co_await showTextPrompt(window, palette, std::move(prompt));
    co_return name;
}

}  // namespace pictavo
