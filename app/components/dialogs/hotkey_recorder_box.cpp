/*
 * Records a shortcut by feeding key events to decideRecorderKey, which holds the rules. Presses
 * and releases go from event to handleKey, which either ends the recording through one of the two
 * callbacks or stores the new state and repaints. The layout is worked out in lines alone;
 * sizeHint, errorRect and paintEvent all read it, so the reserved space and the painted text
 * agree.
 */
#include "app/components/dialogs/hotkey_recorder_box.h"

#include <cmath>
#include <utility>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/services/key_labels.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"

namespace pictavo {
namespace {

// Shared by measuring and drawing, so the error wraps the same way in both.
constexpr auto kErrorFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

TextStyle heldStyle(const PictavoPalette& palette) {
    return TextStyle{
        .family = kDisplayFamily, .size = 18, .weight = 600, .color = palette.textPrimary()};
}

TextStyle promptStyle(const PictavoPalette& palette) {
    return TextStyle{.size = 12, .color = palette.textMuted()};
}

TextStyle errorStyle() {
    return TextStyle{.size = 12, .color = QColor::fromRgba(HotKeyRecorderBox::kErrorColor)};
}

const QString kPrompt = QStringLiteral("Press your new shortcut now");

RecorderKeyKind kindOf(const QKeyEvent& event) {
    // Tested before the type, because Qt can mark releases as auto-repeat as well; a key still
    // held down would otherwise count as let go.
    if (event.isAutoRepeat()) {
        return RecorderKeyKind::repeat;
    }
    return event.type() == QEvent::KeyPress ? RecorderKeyKind::down : RecorderKeyKind::up;
}

}  // namespace

HotKeyRecorderBox::HotKeyRecorderBox(const PictavoPalette& palette,
                                     const GlobalShortcutFacility& shortcuts,
                                     std::function<void(RecordedHotKey)> onAccepted,
                                     std::function<void()> onCancelled)
    : ThemedWidget(palette),
      shortcuts_(shortcuts),
      onAccepted_(std::move(onAccepted)),
      onCancelled_(std::move(onCancelled)) {
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(kWidth);
    // With a fixed policy a layout takes the height from sizeHint, which is how the box grows when
    // an error appears.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

QString HotKeyRecorderBox::heldLine() const {
    return QString::fromStdString(heldModifiersLine(state_.heldModifiers));
}

std::optional<QString> HotKeyRecorderBox::errorText() const {
    if (!state_.error) {
        return std::nullopt;
    }
    return QString::fromStdString(*state_.error);
}

QRectF HotKeyRecorderBox::errorRect() const {
    return lines().error;
}

HotKeyRecorderBox::Lines HotKeyRecorderBox::lines() const {
    Lines lines;
    // y runs down the box: each band starts where the one before it ended, plus a gap. Without an
    // error neither its gap nor its height is added, and the error rectangle stays empty.
    double y = kVerticalPadding;
    lines.icon = QRectF(0, y, kWidth, kIconSize);
    y += kIconSize + kIconGap;
    const double heldHeight = heldStyle(pictavoPalette()).lineHeight();
    lines.held = QRectF(0, y, kWidth, heldHeight);
    y += heldHeight + kPromptGap;
    const double promptHeight = promptStyle(pictavoPalette()).lineHeight();
    lines.prompt = QRectF(0, y, kWidth, promptHeight);
    y += promptHeight;
    if (const auto error = errorText()) {
        y += kErrorGap;
        const QFontMetricsF metrics(errorStyle().font());
        // The height of 1e6 is in effect unlimited, so the width alone decides where the text
        // wraps.
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, kWidth, 1e6), kErrorFlags, *error);
        lines.error = QRectF(0, y, kWidth, bounds.height());
        y += bounds.height();
    }
    lines.bottom = y + kVerticalPadding;
    return lines;
}

QSize HotKeyRecorderBox::sizeHint() const {
    return QSize(kWidth, static_cast<int>(std::ceil(lines().bottom)));
}

bool HotKeyRecorderBox::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Claimed, so that no shortcut of the window fires while a shortcut is recorded.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Taken here, before QWidget would move the focus on Tab.
            handleKey(*static_cast<QKeyEvent*>(event));
            // Accepted even when handleKey ignored the key, so it does not climb to a parent
            // widget that might, for example, close on Escape.
            event->accept();
            return true;
        default:
            return QWidget::event(event);
    }
}

void HotKeyRecorderBox::handleKey(const QKeyEvent& event) {
    // Releases of the recorded keys can still arrive after the answer was given.
    if (closed_) {
        return;
    }
    // The scan code names the key itself, whereas Qt's key value depends on the keyboard layout
    // and the modifiers.
    const RecorderKeyEvent key{kindOf(event), shortcuts_.physicalKeyOf(event.nativeScanCode())};
    // Asked for anew at each event; the box keeps no tally of held keys of its own.
    const std::vector<PhysicalKey> pressed = shortcuts_.pressedKeys();
    RecorderDecision decision = decideRecorderKey(
        state_, key, pressed, [this](PhysicalKey k) { return shortcuts_.canRegister(k); });
    switch (decision.outcome) {
        case RecorderDecision::Outcome::cancel:
            // Set before the callback, so a key handled while it runs cannot bring a second
            // answer.
            closed_ = true;
            onCancelled_();
            return;
        case RecorderDecision::Outcome::accept:
            closed_ = true;
            // An accept has to come with a hotKey, as it is moved out without a check.
            onAccepted_(std::move(*decision.hotKey));
            return;
        case RecorderDecision::Outcome::stay:
            break;
    }
    if (decision.state == state_) {
        return;
    }
    // Compared before state_ is overwritten on the next line.
    const bool errorShownChanged = decision.state.error.has_value() != state_.error.has_value();
    state_ = std::move(decision.state);
    // The height changes when an error comes or goes, and may change when one message replaces
    // another that wraps to fewer or more lines. Changes to the held modifiers alone need only a
    // repaint, since that line has a fixed height.
    if (errorShownChanged || state_.error) {
        updateGeometry();
    }
    update();
}

void HotKeyRecorderBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(box, pictavoPalette().subtleFill());
    painter.setPen(QPen(pictavoPalette().hairline(), 1));
    painter.drawPath(box);

    // Taken once per paint, so all the bands come from the same measurement.
    const Lines at = lines();
    paintIcon(painter, at.icon, icons::keyboard, kIconSize, pictavoPalette().accent());
    const TextStyle held = heldStyle(pictavoPalette());
    painter.setFont(held.font());
    painter.setPen(held.color);
    painter.drawText(at.held, Qt::AlignCenter, heldLine());
    const TextStyle prompt = promptStyle(pictavoPalette());
    painter.setFont(prompt.font());
    painter.setPen(prompt.color);
    painter.drawText(at.prompt, Qt::AlignCenter, kPrompt);
    if (const auto error = errorText()) {
        const TextStyle style = errorStyle();
        painter.setFont(style.font());
        painter.setPen(style.color);
        painter.drawText(at.error, kErrorFlags, *error);
    }
}

}  // namespace pictavo
