/*
 * Covers the screen with a blurred, dimmed picture of `inputs_.image` and puts a glass panel of
 * tiles and recording controls on top. Input ends in the callbacks of `inputs_`; a changed control
 * goes through change() to the owner, and comes back by setSettings(), which updates the controls
 * and lays the panel out again. The picture is made when first needed and kept for the current
 * width; paintEvent() and paintBackdrop() both draw from it, the latter for glass that needs what
 * lies behind it. The rows must be built before settings or hints are shown, since those write
 * straight into their widgets.
 */
#include "app/screens/quick_overlay_screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/components/base/centred_column.h"
#include "app/components/base/text_block.h"
#include "app/components/brand/brand_wordmark.h"
#include "app/components/brand/logo_image.h"
#include "app/components/glass/glass_container.h"
#include "app/components/glass/hairline_divider.h"
#include "app/components/recording/dropdown_button.h"
#include "app/components/recording/quick_tile.h"
#include "app/components/recording/quick_toggle.h"
#include "app/components/recording/record_setup_bar.h"
#include "app/theme/icons.h"

namespace pictavo {
namespace {

constexpr int kLogoSize = 28;
constexpr double kLogoRadius = 7;
constexpr int kLogoGap = 10;
constexpr double kWordmarkSize = 18;
constexpr int kHintGap = 18;
constexpr int kTilesGap = 22;
constexpr int kTileSpacing = 6;
constexpr int kDividerGap = 18;
constexpr int kControlsGap = 12;
constexpr int kControlSpacing = 8;
constexpr QMarginsF kMenuMargins(12, 8, 12, 8);

// The dim over black, for a screen without a frozen image.
QColor dimOverBlack() {
    // Over black the colour under the dim adds nothing, so each channel is just scaled by the
    // opacity: 0x14 (20) in green becomes 20 x 0.55 = 11. This gives an opaque colour that can be
    // filled directly.
    const QColor dim = QColor::fromRgb(QuickOverlayScreen::kDim);
    const double a = QuickOverlayScreen::kDimOpacity;
    return QColor::fromRgbF(static_cast<float>(dim.redF() * a),
                            static_cast<float>(dim.greenF() * a),
                            static_cast<float>(dim.blueF() * a));
}

// Adding the items to the layout makes the new widget their parent, so the row owns them.
QWidget* row(std::initializer_list<QWidget*> items, int spacing, QMargins margins = {}) {
    auto* widget = new QWidget;
    widget->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    return widget;
}

QString outputHeightText(std::int64_t height) {
    return QString::fromStdString(RecordingSettings::outputHeightLabel(height));
}

}  // namespace

// Starts with a space because hintText() appends it directly: "Ctrl+K" becomes "Ctrl+K or Esc to
// close".
const QString QuickOverlayScreen::kHintSuffix = QStringLiteral(" or Esc to close");

QuickOverlayScreen::QuickOverlayScreen(const PictavoPalette& palette, Inputs inputs,
                                       QWidget* parent)
    : ThemedWidget(palette, parent), inputs_(std::move(inputs)) {
    // Tells Qt not to clear the background first, so paintEvent() has to cover the whole widget,
    // with or without an image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Lets the widget take the keyboard focus that showEvent() asks for.
    setFocusPolicy(Qt::StrongFocus);

    panel_ = new GlassContainer(
        pictavoPalette(), GlassContainer::Options{.radius = kPanelRadius, .inset = kPanelInset},
        this);
    column_ = new CentredColumn(pictavoPalette());
    column_->addItem(buildHeader(), 0);
    column_->addItem(buildTiles(), kTilesGap);
    auto* divider = new HairlineDivider(pictavoPalette());
    divider->setFixedWidth(kDividerWidth);
    column_->addItem(divider, kDividerGap);
    column_->addItem(buildControls(), kControlsGap);
    panel_->setChild(column_);
    // The menus are built with their choices only; their current labels are set here.
    showSettings();
    // The arguments are copied from `inputs_` before setHints() moves them back into the same
    // fields, so passing the members to it is fine.
    setHints(inputs_.overlayHint, inputs_.recordHint);
    relayout();
}

QWidget* QuickOverlayScreen::buildHeader() {
    hint_ = new TextBlock(pictavoPalette(), {}, [](const PictavoPalette& palette) {
        return eyebrow(palette).withColor(palette.textMuted());
    });
    auto* logo = new LogoImage(kLogoSize, kLogoRadius);
    auto* wordmark = new BrandWordmark(pictavoPalette(), kWordmarkSize);
    header_ = row({logo, wordmark, hint_}, 0);
    // The cast holds because row() gives its widget a QHBoxLayout in every case.
    auto* layout = static_cast<QHBoxLayout*>(header_->layout());
    // The first insertion shifts the later items by one. Logo, wordmark, hint becomes logo, gap,
    // wordmark, hint, so the second gap belongs at index 3, in front of the hint.
    layout->insertSpacing(1, kLogoGap);
    // The gap after the wordmark stays with or without the hint.
    layout->insertSpacing(3, kHintGap);
    return header_;
}

QWidget* QuickOverlayScreen::buildTiles() {
    using Action = std::function<void()> Inputs::*;
    // A tile keeps a pointer to a member of Inputs, not a copy of the callback. The callback is
    // looked up in `inputs_` at the click, and an empty one does nothing.
    const auto make = [this](QuickTile::Options options, Action action) {
        return new QuickTile(pictavoPalette(), std::move(options), [this, action] {
            if (inputs_.*action) {
                (inputs_.*action)();
            }
        });
    };
    // The order must match the Tile enum, because tile() uses the enum value as index:
    // Tile::recordScreen is 1, the second entry here.
    tiles_ = {
        make({.icon = icons::crop, .caption = QStringLiteral("Screenshot")}, &Inputs::onScreenshot),
        make({.icon = icons::fiberManualRecord,
              .glyph = paintRecordDot,
              .caption = QStringLiteral("Record screen"),
              .iconColor = QColor::fromRgba(kRecordColor)},
             &Inputs::onRecordScreen),
        make({.icon = icons::screenshotRegion, .caption = QStringLiteral("Record area")},
             &Inputs::onRecordArea),
        make({.icon = icons::videoLibrary, .caption = QStringLiteral("Recordings")},
             &Inputs::onRecordings),
        make({.icon = icons::settings, .caption = QStringLiteral("Settings")}, &Inputs::onSettings),
    };
    // Each tile keeps 6 to either side, so the row is as wide as the divider under it.
    return row({tiles_[0], tiles_[1], tiles_[2], tiles_[3], tiles_[4]}, 2 * kTileSpacing,
               QMargins(kTileSpacing, 0, kTileSpacing, 0));
}

QWidget* QuickOverlayScreen::buildControls() {
    using Bar = RecordSetupBar;
    std::vector<QString> heights;
    // The labels follow the order of kOutputHeights, so the index the menu reports leads back to
    // the same height through at(). The frame rates below work the same way; sorting or filtering
    // one list alone would pick wrong values.
    for (const std::int64_t h : Bar::kOutputHeights) {
        heights.push_back(outputHeightText(h));
    }
    resolution_ = new DropdownButton(
        pictavoPalette(), QStringLiteral("Resolution"), std::move(heights),
        [this](std::size_t i) { change({.outputHeight = Bar::kOutputHeights.at(i)}); },
        DropdownButton::Look{.icon = icons::highQuality, .margins = kMenuMargins});
    std::vector<QString> rates;
    for (const std::int64_t fps : Bar::kFrameRates) {
        rates.push_back(Bar::frameRateLabel(fps));
    }
    frameRate_ = new DropdownButton(
        pictavoPalette(), QStringLiteral("Frame rate"), std::move(rates),
        [this](std::size_t i) { change({.fps = Bar::kFrameRates.at(i)}); },
        DropdownButton::Look{.icon = icons::speed, .margins = kMenuMargins});
    // The toggles start from the stored settings and afterwards only report a wish through
    // change().
    const RecordingSettings& s = inputs_.settings;
    systemAudio_ =
        new QuickToggle(pictavoPalette(),
                        QuickToggle::Options{.iconOn = icons::volumeUp,
                                             .iconOff = icons::volumeOff,
                                             .caption = QStringLiteral("Computer audio")},
                        s.systemAudio(), [this](bool on) { change({.systemAudio = on}); });
    microphone_ = new QuickToggle(pictavoPalette(),
                                  QuickToggle::Options{.iconOn = icons::mic,
                                                       .iconOff = icons::micOff,
                                                       .caption = QStringLiteral("Microphone")},
                                  s.microphone(), [this](bool on) { change({.microphone = on}); });
    controls_ = row({resolution_, frameRate_, systemAudio_, microphone_}, kControlSpacing);
    return controls_;
}

// Equal settings return early, without new labels or a new layout.
void QuickOverlayScreen::setSettings(const RecordingSettings& settings) {
    if (settings == inputs_.settings) {
        return;
    }
    inputs_.settings = settings;
    showSettings();
    relayout();
}

// Only writes the values into the controls. A new label may need another width, so callers run
// relayout() afterwards.
void QuickOverlayScreen::showSettings() {
    const RecordingSettings& s = inputs_.settings;
    resolution_->setLabel(outputHeightText(s.outputHeight()));
    frameRate_->setLabel(RecordSetupBar::frameRateLabel(s.fps()));
    systemAudio_->setValue(s.systemAudio());
    microphone_->setValue(s.microphone());
}

void QuickOverlayScreen::setHints(std::optional<QString> overlayHint,
                                  std::optional<QString> recordHint) {
    inputs_.overlayHint = std::move(overlayHint);
    inputs_.recordHint = std::move(recordHint);
    const std::optional<QString> hint = hintText();
    // Without a hint the text is emptied and hidden, so the row's layout gives it no room.
    hint_->setLines(hint ? QStringList{*hint} : QStringList{});
    hint_->setVisible(hint.has_value());
    // The record shortcut is shown on its tile, independent of the overlay shortcut in the header.
    tile(Tile::recordScreen)->setSubtitle(inputs_.recordHint);
    relayout();
}

std::optional<QString> QuickOverlayScreen::hintText() const {
    if (!inputs_.overlayHint) {
        return std::nullopt;
    }
    return *inputs_.overlayHint + kHintSuffix;
}

// Replaces only the fields set in `changes` and sends the copy out. `inputs_.settings` is left
// alone, so until the owner answers with setSettings() the next change starts from the old values
// again.
void QuickOverlayScreen::change(const RecordingSettings::Changes& changes) const {
    if (inputs_.onSettingsChanged) {
        inputs_.onSettingsChanged(inputs_.settings.copyWith(changes));
    }
}

void QuickOverlayScreen::relayout() {
    // Works from the inside out. invalidate() drops the sizes the row layouts had cached and
    // activate() computes them now, not at a later layout event; otherwise the panel's size hint
    // below could still rest on the old texts.
    for (QWidget* changed : {header_, controls_}) {
        changed->updateGeometry();
        changed->layout()->invalidate();
        changed->layout()->activate();
    }
    column_->updateGeometry();
    column_->relayout();
    const QSize size = panel_->sizeHint();
    // On a 1920 x 1080 screen a panel of 700 x 400 gets x = (1920 - 700) / 2 = 610 and y = 680 x
    // 0.225 = 153. A panel larger than the screen gets negative values and sticks out on both
    // sides.
    const int x = (width() - size.width()) / 2;
    const int y = static_cast<int>(std::lround((height() - size.height()) * kPanelTop));
    panel_->setGeometry(QRect(QPoint(x, y), size));
}

void QuickOverlayScreen::paletteChanged() {
    // The kept picture needs no rebuild, because its dim is a fixed colour and not part of the
    // palette.
    applyPictavoPalette(panel_, pictavoPalette());
    relayout();
}

void QuickOverlayScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the panel is placed here. If the width changed, the picture is made again when it is
    // next asked for.
    relayout();
}

void QuickOverlayScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Takes the focus as soon as the overlay appears, so Escape works without a click first.
    setFocus(Qt::OtherFocusReason);
}

// ---- The picture ---------------------------------------------------------------------------

const ReducedBlur& QuickOverlayScreen::backdropPicture() const {
    // Without a usable image `backdrop_` stays null, which paintPicture() takes as the sign to
    // fill with plain colour. The width test also protects the division by width() below.
    if (!inputs_.image || inputs_.image->isNull() || width() <= 0) {
        return backdrop_;
    }
    // The width alone is the key, since the image is not replaced after construction. A change of
    // height reuses the picture, which is drawn to the current size anyway.
    if (backdropWidth_ == width() && !backdrop_.image.isNull()) {
        return backdrop_;
    }
    // The blur's sigma counts in the screen's pixels; the frozen image may have more of them.
    const double sigma = kBlurSigma * inputs_.image->width() / width();
    // For an image 3840 wide on a screen 1920 wide, sigma is 18 x 3840 / 1920 = 36 image pixels,
    // which looks like 18 on the screen.
    backdrop_ = blurAtReducedScale(*inputs_.image, sigma);
    {
        // The dim covers everything evenly, so it goes into the kept picture once instead of
        // over the whole screen at every paint.
        QPainter dim(&backdrop_.image);
        // The block around this painter ends it before the picture is handed out for drawing.
        dim.setOpacity(kDimOpacity);
        dim.fillRect(backdrop_.image.rect(), QColor::fromRgb(kDim));
    }
    backdropWidth_ = width();
    // Also serves as backdropVersion(), so a rebuilt picture shows up as a new version number; 0
    // means none was built yet.
    ++backdropBuilds_;
    return backdrop_;
}

void QuickOverlayScreen::paintPicture(QPainter& painter) const {
    const ReducedBlur& blurred = backdropPicture();
    if (blurred.image.isNull()) {
        painter.fillRect(rect(), dimOverBlack());
        return;
    }
    // A picture that is not null was built from `inputs_.image`, so the image can be dereferenced
    // here.
    drawReducedBlur(painter, blurred, inputs_.image->size(), QSizeF(size()));
}

void QuickOverlayScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPicture(painter);
}

void QuickOverlayScreen::paintBackdrop(QPainter& painter, const QRectF& rect) const {
    // Beyond the screen's edge (the panel's blur reaches there) the dimmed black goes on.
    painter.fillRect(rect, dimOverBlack());
    // Drawn over the fill in this widget's coordinates and at its full size, so the plain colour
    // remains only outside the widget.
    paintPicture(painter);
}

// ---- Keys and pointer ----------------------------------------------------------------------

void QuickOverlayScreen::keyPressEvent(QKeyEvent* event) {
    // Repeats of a held Escape go to the base class like other keys, so one long press asks to
    // close only once.
    if (event->key() != Qt::Key_Escape || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (inputs_.onClose) {
        inputs_.onClose();
    }
}

bool QuickOverlayScreen::onPanel(QPointF at) const {
    // Tests the rounded outline and not the rectangle: a point 2 pixels in from the corner on both
    // axes is about 37 from the centre of the corner's arc, more than the radius of 28, and counts
    // as outside.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(panel_->geometry()), kPanelRadius, kPanelRadius);
    return shape.contains(at);
}

void QuickOverlayScreen::mousePressEvent(QMouseEvent* event) {
    // Presses on the panel between its controls arrive here too; they do nothing.
    pressOnDim_ = event->button() == Qt::LeftButton && !onPanel(event->position());
    // An accepted press is not passed on to a parent widget.
    event->accept();
}

void QuickOverlayScreen::mouseReleaseEvent(QMouseEvent* event) {
    // Closing needs a left press and a left release that are both outside the panel, so a drag
    // that starts on the panel and ends on the dim, or the reverse, leaves the overlay open.
    const bool tap =
        pressOnDim_ && event->button() == Qt::LeftButton && !onPanel(event->position());
    // Cleared on the release of any button, so each close needs a fresh press. The callback comes
    // last, after the event is dealt with.
    pressOnDim_ = false;
    event->accept();
    if (tap && inputs_.onClose) {
        inputs_.onClose();
    }
}

}  // namespace pictavo
