#pragma once

#include <QValidator>

namespace pictavo {

// Keeps a line edit's text to a number of characters as the user counts them. QLineEdit's own
// maximum counts UTF-16 units, which takes an emoji for two characters and can cut one in half.
class CharacterLimitValidator : public QValidator {
    Q_OBJECT

public:
    CharacterLimitValidator(qsizetype limit, QObject* parent) : QValidator(parent), limit_(limit) {}

    qsizetype limit() const { return limit_; }
    // Cuts what does not fit, as limitCharacters does, and so always accepts.
    State validate(QString& input, int& pos) const override;

private:
    qsizetype limit_;
};

}  // namespace pictavo
