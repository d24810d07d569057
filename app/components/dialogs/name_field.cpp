/*
 * Draws an underline and a blinking accent cursor over a line edit and limits how many characters
 * it takes. A proxy style suppresses Qt's own cursor, a timer flips blinkOn_, and paintEvent fills
 * the replacement at the place Qt reports for its cursor. Focus, cursor movement and text changes
 * lead to restartBlink, which shows the cursor at once. The limit sits in a validator that is
 * swapped when it changes.
 */
#include "app/components/dialogs/name_field.h"

#include <utility>

#include <QGuiApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleHints>

#include "app/models/character_limit.h"
#include "app/theme/text_styles.h"

namespace pictavo {
namespace {

// Qt paints the line edit's cursor in the text colour; the field paints its own accent cursor
// instead, so Qt's is given no width.
class NoTextCursorStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth) {
            return 0;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

NameField::NameField(const PictavoPalette& palette, const QString& text, QWidget* parent)
    : Themed<QLineEdit>(palette, parent) {
    auto* cursorless = new NoTextCursorStyle;
    // QWidget::setStyle takes no ownership, so the field becomes the style's parent and deletes it
    // with itself.
    cursorless->setParent(this);
    setStyle(cursorless);
    setFrame(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setCharacterLimit(kMaxLength);
    setPlaceholderText(QStringLiteral("Guest"));
    setText(text);
    setTextMargins(0, 8, 0, 8);
    TextStyle typed;
    typed.size = 16;
    setFont(typed.font());
    applyColors();

    // One flash period is shown plus hidden, so the timer takes half: 1000 ms gives 500 ms each. A
    // period that is not positive falls back to 500 ms.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    blink_.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&blink_, &QTimer::timeout, this, [this] {
        blinkOn_ = !blinkOn_;
        update();
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { restartBlink(); });
    connect(this, &QLineEdit::textChanged, this, [this] { restartBlink(); });
}

void NameField::setCharacterLimit(qsizetype limit) {
    // A new validator each time: QLineEdit checks the text again only when it is given one.
    auto* validator = new CharacterLimitValidator(limit, this);
    setValidator(validator);
    // The old validator goes only after the new one is installed, so the field never points at a
    // deleted one. The first call deletes null, which does nothing.
    delete std::exchange(limit_, validator);
    const LimitedText cut = limitCharacters(text(), cursorPosition(), limit);
    if (cut.text != text()) {
        setText(cut.text);
    }
}

qsizetype NameField::characterLimit() const {
    return limit_->limit();
}

void NameField::paletteChanged() {
    applyColors();
}

void NameField::applyColors() {
    // Starting from the current palette keeps the colour roles that are not set below.
    QPalette colors = palette();
    colors.setColor(QPalette::Text, pictavoPalette().textPrimary());
    colors.setColor(QPalette::PlaceholderText, pictavoPalette().textMuted());
    colors.setColor(QPalette::Base, Qt::transparent);
    QColor selection = pictavoPalette().accent();
    selection.setAlphaF(0.3F);
    colors.setColor(QPalette::Highlight, selection);
    colors.setColor(QPalette::HighlightedText, pictavoPalette().textPrimary());
    setPalette(colors);
}

void NameField::restartBlink() {
    blinkOn_ = true;
    if (hasFocus()) {
        // Starting a running timer begins its interval again, so the cursor stays solid during
        // typing.
        blink_.start();
    }
    update();
}

void NameField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    restartBlink();
}

void NameField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    blink_.stop();
    update();
}

QRect NameField::accentCursorRect() const {
    // Qt's cursor rectangle reaches 5 px to the left of the cursor's position.
    const QRect around = cursorRect();
    // A Qt rectangle at left 20 with height 24 gives a cursor at x 25, 23 px high.
    return QRect(around.left() + 5, around.top(), kCursorWidth, around.height() - 1);
}

void NameField::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    QPainter painter(this);
    const bool focused = hasFocus();
    const int line = focused ? kFocusedUnderline : kUnderline;
    painter.fillRect(QRect(0, height() - line, width(), line),
                     focused ? pictavoPalette().accent() : pictavoPalette().outline());
    if (cursorShown()) {
        painter.fillRect(accentCursorRect(), pictavoPalette().accent());
    }
}

}  // namespace pictavo
