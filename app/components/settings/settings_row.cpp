/*
 * Lays out a title and an optional trailing widget in a tappable row, and paints the ink and the
 * radio itself. Both constructors go through build, which creates the layout that setTrailing and
 * sizeHint rely on. The radio is not a child widget: the left margin leaves room for it. A new
 * palette is handed on to the title and the trailing widget.
 */
#include "app/components/settings/settings_row.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "app/components/base/role_label.h"
#include "app/theme/text_styles.h"

namespace pictavo {
namespace {

constexpr int kPaddingH = 16;
constexpr int kRadioSize = 20;
constexpr int kRadioGap = 16;

}  // namespace

SettingsRow::SettingsRow(const PictavoPalette& palette, const QString& title, Options options,
                         std::function<void()> onTap, QWidget* parent)
    : InkButton(palette, parent), options_(options) {
    titleLabel_ =
        new RoleLabel(palette, title, PaletteRole::textPrimary, TextStyle().withSize(13).font());
    build(titleLabel_);
    setOnTap(std::move(onTap));
}

SettingsRow::SettingsRow(const PictavoPalette& palette, QWidget* title, Options options,
                         std::function<void()> onTap, QWidget* parent)
    : InkButton(palette, parent), options_(options) {
    build(title);
    setOnTap(std::move(onTap));
}

void SettingsRow::build(QWidget* title) {
    setAttribute(Qt::WA_TranslucentBackground);
    title_ = title;
    layout_ = new QHBoxLayout(this);
    // Without a radio the title starts at 16 px, with one at 16 + 20 + 16 = 52 px.
    const int left = kPaddingH + (options_.radio == Radio::none ? 0 : kRadioSize + kRadioGap);
    layout_->setContentsMargins(left, 0, kPaddingH, 0);
    layout_->setSpacing(8);
    // The stretch gives the title the spare width, which pushes a trailing widget to the far end.
    layout_->addWidget(title, 1);
    setMinimumHeight(kHeight);
}

void SettingsRow::paletteChanged() {
    applyPictavoPalette(title_, pictavoPalette());
    // Null when there is no trailing widget, or when it was deleted elsewhere.
    if (trailing_) {
        applyPictavoPalette(trailing_, pictavoPalette());
    }
}

void SettingsRow::setTrailing(QWidget* trailing) {
    // Deleting the old widget also takes it out of the layout; on the first call this deletes
    // null, which does nothing.
    delete trailing_.data();
    trailing_ = trailing;
    if (trailing) {
        layout_->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

void SettingsRow::setRadio(Radio radio, bool enabled) {
    // The left margin was fixed in build, so a row can neither gain nor lose its radio later. Such
    // a call changes nothing, not even the enabled flag.
    if (options_.radio == Radio::none || radio == Radio::none) {
        return;
    }
    options_.radio = radio;
    options_.radioEnabled = enabled;
    update();
}

QString SettingsRow::titleText() const {
    // Empty when the caller supplied its own title widget.
    return titleLabel_ ? titleLabel_->text() : QString();
}

QSize SettingsRow::sizeHint() const {
    return QSize(layout_->sizeHint().width(), kHeight);
}

QPainterPath SettingsRow::inkShape() const {
    QPainterPath path;
    path.addRect(QRectF(rect()));
    return path;
}

QColor SettingsRow::inkColor() const {
    return pictavoPalette().textPrimary();
}

void SettingsRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintInk(painter);
    if (options_.radio == Radio::none) {
        return;
    }
    const bool on = options_.radio == Radio::on;
    QColor ring = on ? pictavoPalette().accent() : pictavoPalette().textMuted();
    if (!options_.radioEnabled) {
        // Scales the colour's own alpha, so a disabled radio still shows whether it is on.
        ring.setAlphaF(ring.alphaF() * 0.38);
    }
    const QPointF centre(kPaddingH + kRadioSize / 2.0, height() / 2.0);
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    // The 2 px pen straddles the path, so a radius of 10 - 1 = 9 keeps the ring inside its 20 px
    // box.
    painter.drawEllipse(centre, kRadioSize / 2.0 - 1, kRadioSize / 2.0 - 1);
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ring);
        painter.drawEllipse(centre, 5, 5);
    }
}

}  // namespace pictavo
