#pragma once

#include <QLineEdit>
#include <QTimer>

#include "app/components/base/themed.h"
#include "app/components/dialogs/character_limit_validator.h"

namespace pictavo {

// The single-line field of the rename dialog: at most kMaxLength characters however they arrive
// (typed or pasted), counted as the user sees them (an emoji is one), the hint "Guest" while empty,
// a 2-px `accent` underline while focused (1-px `outline` otherwise) and a 2-px `accent` cursor.
class NameField : public Themed<QLineEdit> {
    Q_OBJECT

public:
    NameField(const PictavoPalette& palette, const QString& text, QWidget* parent = nullptr);

    static constexpr int kMaxLength = 32;
    static constexpr int kCursorWidth = 2;
    static constexpr int kFocusedUnderline = 2;
    static constexpr int kUnderline = 1;

    // At most `limit` characters from now on; what the field holds beyond it is cut.
    void setCharacterLimit(qsizetype limit);
    qsizetype characterLimit() const;

    // Where the cursor is drawn while it shows.
    QRect accentCursorRect() const;
    bool cursorShown() const { return hasFocus() && !hasSelectedText() && blinkOn_; }

protected:
    void paletteChanged() override;
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void applyColors();
    void restartBlink();

    CharacterLimitValidator* limit_ = nullptr;
    QTimer blink_;
    bool blinkOn_ = true;
};

}  // namespace pictavo
