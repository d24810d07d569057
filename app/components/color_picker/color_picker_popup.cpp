/*
 * Lays a dimmed overlay with a colour card over a widget and hands one answer back to a waiting
 * coroutine. Each pick in the square or the hue strip goes through setHsv(), which stores the
 * colour and refreshes every control from it. Cancel, Use, Escape and a press beside the card end
 * in finish(), while the destructor covers a popup removed in another way. Both take the callback
 * out of `onClosed_` before posting it, so it runs once, and from the event loop.
 */
#include "app/components/color_picker/color_picker_popup.h"

#include <coroutine>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "app/components/color_picker/color_preview.h"
#include "app/components/color_picker/hue_strip.h"
#include "app/components/color_picker/saturation_value_square.h"
#include "app/components/glass/glass_container.h"
#include "app/theme/text_styles.h"

namespace pictavo {
namespace {

constexpr int kSide = 16;  // the card's inner spacing
constexpr int kColumnOuter = ColorPickerPopup::kColumnWidth + 2 * kSide;

// Suspends until the popup closes; resumes with its answer.
class PickerAnswer {
public:
    PickerAnswer(QWidget& over, const PictavoPalette& palette, std::uint32_t initial)
        : over_(over), palette_(palette), initial_(initial) {}

    bool await_ready() const noexcept { return false; }
    // The popup belongs to `over` and deletes itself on close. Its callback may keep `this`,
    // because the awaiter lives in the suspended frame of show(). The answer is stored before
    // resume(), which may end that frame, so nothing of the awaiter is touched afterwards.
    void await_suspend(std::coroutine_handle<> awaiting) {
        new ColorPickerPopup(over_, palette_, initial_,
                             [this, awaiting](std::optional<std::uint32_t> answer) {
                                 answer_ = answer;
                                 awaiting.resume();
                             });
    }
    std::optional<std::uint32_t> await_resume() const { return answer_; }

private:
    QWidget& over_;
    PictavoPalette palette_;
    std::uint32_t initial_;
    std::optional<std::uint32_t> answer_;
};

// HexArgb keeps the alpha, which a style sheet reads first: 0x80FFFFFF becomes #80ffffff.
QString colorStyle(QRgb color) {
    return QStringLiteral("color: %1; background: transparent;")
        .arg(QColor::fromRgba(color).name(QColor::HexArgb));
}

}  // namespace

Task<std::optional<std::uint32_t>> ColorPickerPopup::show(QWidget& over,
                                                          const PictavoPalette& palette,
                                                          std::uint32_t initial) {
    PickerAnswer answer(over, palette, initial);
    co_return co_await answer;
}

// `behind_` is grabbed while the popup is still hidden, so the image shows the content of `over`
// without the popup in it.
ColorPickerPopup::ColorPickerPopup(QWidget& over, const PictavoPalette& palette,
                                   std::uint32_t initial,
                                   std::function<void(std::optional<std::uint32_t>)> onClosed)
    : ThemedWidget(palette, &over),
      hsv_(hsvFromArgb(initial)),
      behind_(over.grab().toImage()),
      onClosed_(std::move(onClosed)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // The inset covers only top and bottom. The side spacing is part of the column, because Qt
    // clips children to their parent and the hue strip and the preview reach into that space.
    card_ = new GlassContainer(
        pictavoPalette(),
        GlassContainer::Options{.radius = 22, .inset = QMargins(0, kSide, 0, kSide)}, this);
    card_->setChild(buildColumn());
    card_->resize(card_->sizeHint());
    applyColors();
    // Fills the controls with the initial colour; they exist only after buildColumn().
    setHsv(hsv_);
    over.installEventFilter(this);
    setGeometry(over.rect());
    // Centring uses the popup's size, so it follows setGeometry().
    layoutCard();
    // Qualified because the static show() of this class hides the one of QWidget.
    QWidget::show();
    raise();
    setFocus();
}

ColorPickerPopup::~ColorPickerPopup() {
    // Still set only if finish() never ran, for example when `over` is destroyed with the popup
    // open. The waiting coroutine then resumes with no colour instead of staying suspended. The
    // timer has no context object, so it fires although the popup is gone.
    if (auto onClosed = std::exchange(onClosed_, {})) {
        QTimer::singleShot(0, [onClosed = std::move(onClosed)] { onClosed(std::nullopt); });
    }
}

// Stacks the parts by hand, with `top` as the running offset of the next one. The column has no
// parent until the card takes it over.
QWidget* ColorPickerPopup::buildColumn() {
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    title_ = new QLabel(QStringLiteral("Pick a colour"), column);
    TextStyle titleStyle;
    titleStyle.size = 14;
    titleStyle.weight = 600;
    title_->setFont(titleStyle.font());
    // A label outside a layout does not size itself, and its height is read just below.
    title_->adjustSize();
    title_->move(kSide, 0);
    int top = title_->height() + 12;

    square_ = new SaturationValueSquare(
        [this](QPointF at, QSizeF size) { setHsv(pickSaturationValue(hsv_, at, size)); }, column);
    square_->setGeometry(kSide, top, kColumnWidth, kSquareHeight);
    top += kSquareHeight + 12;

    hue_ = new HueStrip([this](QPointF at) { setHsv(pickHue(hsv_, at)); }, column);
    hue_->move(kSide - static_cast<int>(HueStrip::kOverhang), top);
    top += hue_->height() + 14;

    // The row right of the preview: the code, a flexible gap, "Cancel", 4 px, "Use". A layout
    // places them, since the buttons' sizes are known only once the theme has polished them.
    auto* row = new QWidget(column);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    code_ = new QLabel(QStringLiteral("#000000"), row);
    TextStyle codeStyle;
    codeStyle.size = 12;
    codeStyle.letterSpacing = 1.0;
    code_->setFont(codeStyle.font());
    cancel_ = new QPushButton(QStringLiteral("Cancel"), row);
    cancel_->setProperty("pictavoRole", "text");
    use_ = new QPushButton(QStringLiteral("Use"), row);
    use_->setProperty("pictavoRole", "filled");
    rowLayout->addWidget(code_);
    rowLayout->addStretch(1);
    rowLayout->addWidget(cancel_);
    rowLayout->addSpacing(4);
    rowLayout->addWidget(use_);
    // The row is as high as its tallest part, the preview circle or a button, so that neither is
    // cut.
    int rowHeight = static_cast<int>(ColorPreview::kDiameter);
    for (QPushButton* b : {cancel_, use_}) {
        b->setCursor(Qt::PointingHandCursor);
        b->ensurePolished();
        rowHeight = std::max(rowHeight, b->sizeHint().height());
    }
    connect(cancel_, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    connect(use_, &QPushButton::clicked, this, [this] { finish(color()); });
    constexpr int previewSpace = static_cast<int>(ColorPreview::kDiameter) + 10;
    row->setGeometry(kSide + previewSpace, top, kColumnWidth - previewSpace, rowHeight);

    preview_ = new ColorPreview(pictavoPalette(), column);
    const int margin = ColorPreview::margin();
    // The preview widget is larger than its circle by the margin on each side. Taking the margin
    // off puts the circle itself at the inner edge and in the middle of the row: 8 px of spare
    // height leave 4 above it.
    preview_->move(kSide - margin,
                   top + (rowHeight - static_cast<int>(ColorPreview::kDiameter)) / 2 - margin);
    // Keeps the preview's margin beneath the siblings it may overlap.
    preview_->lower();

    column->setFixedSize(kColumnOuter, top + rowHeight);
    return column;
}

// The one place where the colour changes. It is kept as HSV because the ARGB value of a grey or
// black carries no hue to return to.
void ColorPickerPopup::setHsv(const HsvColor& hsv) {
    hsv_ = hsv;
    square_->setHsv(hsv_);
    hue_->setHue(hsv_.hue);
    preview_->setColor(QColor::fromRgba(color()));
    code_->setText(code());
}

void ColorPickerPopup::applyColors() {
    title_->setStyleSheet(colorStyle(pictavoPalette().values().textPrimary));
    code_->setStyleSheet(colorStyle(pictavoPalette().values().textMuted));
}

void ColorPickerPopup::paletteChanged() {
    // The label colours are fixed text in their style sheets, so a new theme needs them written
    // again besides the card's palette.
    applyPictavoPalette(card_, pictavoPalette());
    applyColors();
}

void ColorPickerPopup::finish(std::optional<std::uint32_t> answer) {
    if (!onClosed_) {
        return;
    }
    // Emptied before close(): the deletion that follows runs the destructor, which would otherwise
    // post a second answer. An empty callback also makes a repeated finish() do nothing.
    auto onClosed = std::exchange(onClosed_, {});
    parentWidget()->removeEventFilter(this);
    close();
    // Told after the popup has left the event that closed it.
    QTimer::singleShot(0, [onClosed = std::move(onClosed), answer] { onClosed(answer); });
}

QRect ColorPickerPopup::cardRect() const {
    return card_->geometry();
}

void ColorPickerPopup::layoutCard() {
    const QSize size = card_->size();
    card_->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

// Rebuilds from the stored image what is seen behind the card. paintEvent() needs only the
// barrier, since there the live parent shows through.
void ColorPickerPopup::paintBackdrop(QPainter& painter, const QRectF& rect) const {
    painter.drawImage(QPointF(0, 0), behind_);
    painter.fillRect(rect, QColor::fromRgba(kBarrier));
}

void ColorPickerPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kBarrier));
}

// The event stays accepted, so a press on the overlay does not reach the widget below.
void ColorPickerPopup::mousePressEvent(QMouseEvent* e) {
    if (!cardRect().contains(e->position().toPoint())) {
        finish(std::nullopt);
    }
}

void ColorPickerPopup::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        finish(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(e);
}

bool ColorPickerPopup::eventFilter(QObject* watched, QEvent* e) {
    if (watched == parentWidget() && e->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutCard();
    }
    // The base returns false, so `over` still handles its own resize.
    return QWidget::eventFilter(watched, e);
}

}  // namespace pictavo
