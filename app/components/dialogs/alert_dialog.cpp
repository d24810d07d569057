/*
 * Lays a card over the whole of its window, keeps to the window's size and closes through finish,
 * which the buttons, Escape and a click on the barrier all call. Both constructors create the card
 * and its content and then leave the rest to build. onClosed_ also tells whether an answer is
 * still owed: finish empties it, so the callback is run at most once. Of body_ and content_ only
 * one is set, depending on the constructor.
 */
#include "app/components/dialogs/alert_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/theme/text_styles.h"

namespace pictavo {
namespace {

constexpr int kCardWidth = 340;
constexpr double kRadius = 20;
constexpr QRgb kBarrier = 0x8A000000;  // black at 54 %

}  // namespace

AlertDialog::AlertDialog(QWidget& window, const PictavoPalette& palette, QString title,
                         QString body, std::vector<Button> buttons,
                         std::function<void(std::optional<int>)> onClosed)
    : ThemedWidget(palette, &window), onClosed_(std::move(onClosed)) {
    card_ = new QWidget(this);
    // Rich text only for the line height (1.4); the text itself is escaped.
    body_ = new QLabel(QString("<p style=\"line-height:140%\">%1</p>").arg(body.toHtmlEscaped()),
                       card_);
    body_->setObjectName("dialogBody");
    body_->setWordWrap(true);
    body_->setTextFormat(Qt::RichText);
    build(window, std::move(title), body_, std::move(buttons));
}

AlertDialog::AlertDialog(QWidget& window, const PictavoPalette& palette, QString title,
                         std::unique_ptr<QWidget> content, std::vector<Button> buttons,
                         std::function<void(std::optional<int>)> onClosed)
    : ThemedWidget(palette, &window), onClosed_(std::move(onClosed)) {
    card_ = new QWidget(this);
    // Ownership moves from the unique_ptr to the card, which as Qt parent deletes the content with
    // itself.
    content_ = content.release();
    content_->setParent(card_);
    build(window, std::move(title), content_, std::move(buttons));
}

void AlertDialog::build(QWidget& window, QString title, QWidget* content,
                        std::vector<Button> buttons) {
    // The close call in finish also has the dialog deleted, so nobody should keep a pointer to it
    // past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(14);
    title_ = new QLabel(title, card_);
    title_->setObjectName("dialogTitle");
    column->addWidget(title_);
    column->addWidget(content);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    for (const Button& button : buttons) {
        auto* push = new QPushButton(button.label, card_);
        push->setProperty("pictavoRole", button.filled ? "filled" : "text");
        push->setCursor(Qt::PointingHandCursor);
        // Copied for the lambda, since the loop's reference to the button ends with build while
        // the connection lives on.
        const int result = button.result;
        connect(push, &QPushButton::clicked, this, [this, result] { finish(result); });
        row->addWidget(push);
    }
    column->addLayout(row);
    // Fonts and style sheets affect the size hints, so they are set before layoutCard measures the
    // card.
    applyColors();
    window.installEventFilter(this);
    setGeometry(window.rect());
    layoutCard();
    // A child created after its parent became visible stays hidden until it is shown.
    show();
    raise();
    // Keys go to the focused widget; taking the focus lets Escape reach keyPressEvent.
    setFocus();
}

void AlertDialog::paletteChanged() {
    applyColors();
}

void AlertDialog::applyColors() {
    const auto& v = pictavoPalette().values();
    TextStyle titleStyle;
    titleStyle.family = kDisplayFamily;
    titleStyle.size = 18;
    titleStyle.weight = 700;
    title_->setFont(titleStyle.font());
    title_->setStyleSheet(QString("color: %1;").arg(QColor(v.textPrimary).name(QColor::HexArgb)));
    // Null when the caller brought its own content.
    if (body_) {
        TextStyle bodyStyle;
        bodyStyle.size = 14;
        body_->setFont(bodyStyle.font());
        body_->setStyleSheet(QString("color: %1;").arg(QColor(v.textMuted).name(QColor::HexArgb)));
    }
    // The cast gives null both for the text form, where content_ is null, and for content that is
    // no LookComponent; such content gets no palette from here.
    if (auto* look = dynamic_cast<LookComponent*>(content_)) {
        look->setPictavoPalette(pictavoPalette());
    }
}

void AlertDialog::finish(std::optional<int> result) {
    if (!onClosed_) {
        return;
    }
    // Emptied before close, so a call made while closing returns at the check above. The callback
    // moves on into the timer's lambda, which captures nothing of the dialog, as that may be gone
    // by then.
    auto onClosed = std::exchange(onClosed_, {});
    parentWidget()->removeEventFilter(this);
    close();
    // Told after the dialog has left the event that closed it.
    QTimer::singleShot(0, [onClosed = std::move(onClosed), result] { onClosed(result); });
}

QRect AlertDialog::cardRect() const {
    return card_->geometry();
}

void AlertDialog::layoutCard() {
    // Leaves 24 px free on each side once the window is too narrow for 340: a window of 300 gives
    // a card of 252. Below 48 the width stops at 0.
    const int width = std::min(kCardWidth, std::max(0, this->width() - 48));
    card_->setFixedWidth(width);
    card_->adjustSize();
    const QSize size = card_->sizeHint().expandedTo(QSize(width, 0));
    card_->setGeometry(
        QRect(QPoint((this->width() - size.width()) / 2, (this->height() - size.height()) / 2),
              QSize(width, size.height())));
}

void AlertDialog::setDimsWindow(bool dims) {
    dimsWindow_ = dims;
    update();
}

void AlertDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without dimming the dialog still covers the window and takes its clicks; only the fill is
    // left out.
    if (dimsWindow_) {
        painter.fillRect(rect(), QColor::fromRgba(kBarrier));
    }
    const auto& v = pictavoPalette().values();
    QPainterPath card;
    // The half-pixel inset centres the 1-px outline on whole pixels, so it stays sharp and within
    // the card. The card's surface is painted here, beneath card_ and its children.
    card.addRoundedRect(QRectF(card_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(card, QColor::fromRgba(v.surface));
    painter.setPen(QPen(QColor::fromRgba(v.hairline), 1));
    painter.drawPath(card);
}

void AlertDialog::mousePressEvent(QMouseEvent* event) {
    // Presses that the card and its labels leave unhandled climb up to the dialog too, so only
    // points outside the card count as the barrier.
    if (!card_->geometry().contains(event->position().toPoint())) {
        finish(std::nullopt);
    }
}

void AlertDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        finish(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AlertDialog::eventFilter(QObject* watched, QEvent* event) {
    // A child widget does not follow its parent's size by itself, so the window's resize is
    // watched and the card centred anew.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutCard();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace pictavo
