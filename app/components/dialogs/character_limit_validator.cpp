/*
 * Replaces the typed text and the cursor with what limitCharacters returns, so overlong input is
 * trimmed and not refused.
 */
#include "app/components/dialogs/character_limit_validator.h"

#include "app/models/character_limit.h"

namespace pictavo {

QValidator::State CharacterLimitValidator::validate(QString& input, int& pos) const {
    LimitedText limited = limitCharacters(input, pos, limit_);
    input = std::move(limited.text);
    pos = static_cast<int>(limited.cursor);
    return Acceptable;
}

}  // namespace pictavo
