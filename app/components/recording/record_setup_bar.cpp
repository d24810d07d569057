/*
 * Lays out the recording controls on a glass panel and places the panel next to the selection.
 * Inputs holds the settings, geometry and callbacks that the bar works from. A click on a toggle
 * or a menu choice goes through change, which hands the owner an altered copy; the owner's call to
 * setSettings then brings the new state back to the controls through showSettings. Record and
 * Cancel go directly to their callbacks.
 */
#include "app/components/recording/record_setup_bar.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QMouseEvent>

#include "app/components/buttons/filled_button.h"
#include "app/components/buttons/icon_button.h"
#include "app/components/glass/glass_container.h"
#include "app/components/recording/dropdown_button.h"
#include "app/theme/icons.h"

namespace pictavo {
namespace {

constexpr double kGapBelow = 10;
constexpr double kGapAbove = 10;
constexpr double kInsideBottom = 12;
constexpr double kToggleIconSize = 20;

// Builds a toggle's complete look for one state, so icon, colour and tooltip change together. The
// tap handler is no part of it and is given once in build.
IconButton::Options toggleLook(bool on, char16_t iconOn, char16_t iconOff, const QString& caption) {
    return IconButton::Options{
        .icon = on ? iconOn : iconOff,
        .iconSize = kToggleIconSize,
        .color = on ? PaletteRole::accent : PaletteRole::textMuted,
        .tooltip = caption + (on ? QStringLiteral(": on") : QStringLiteral(": off")),
    };
}

// Used for both the menu entries and the button's label, so a choice reads the same in both
// places.
QString outputHeightText(std::int64_t height) {
    return QString::fromStdString(RecordingSettings::outputHeightLabel(height));
}

}  // namespace

QPointF recordSetupBarOrigin(QRectF selection, QSize screenSize) {
    using Bar = RecordSetupBar;
    const double w = screenSize.width();
    const double h = screenSize.height();
    // In a window 1080 high, a selection ending at 900 gives y = 910, and 910 + 52 + 8 = 970 fits.
    // One from 200 to 1050 gives 1060, which does not fit, so the bar goes above at 200 - 10 - 52
    // = 138. If that selection starts at 0, above would be -62, so the bar goes inside at 1050 -
    // 52 - 12 = 986.
    double y = selection.bottom() + kGapBelow;
    if (y + Bar::kHeight + Bar::kScreenMargin > h) {
        y = selection.top() - kGapAbove - Bar::kHeight;
        if (y < Bar::kScreenMargin) {
            y = selection.bottom() - Bar::kHeight - kInsideBottom;
        }
    }
    // A window narrower than the bar keeps it at the left margin; std::clamp needs lo <= hi.
    const double maxX = std::max(Bar::kScreenMargin, w - Bar::kWidth - Bar::kScreenMargin);
    // In a window 1920 wide maxX is 1920 - 476 - 8 = 1436. A selection centred at 1900 would put
    // the bar at 1662, so it is held at 1436.
    const double x = std::clamp(selection.center().x() - Bar::kWidth / 2, Bar::kScreenMargin, maxX);
    return {x, y};
}

RecordSetupBar::RecordSetupBar(const PictavoPalette& palette, Inputs inputs, QWidget* parent)
    : ThemedWidget(palette, parent), inputs_(std::move(inputs)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Not the cursor of the surface below (a crosshair or a move cursor).
    setCursor(Qt::ArrowCursor);
    // The size has to be set before build, which gives the panel the bar's current rect.
    setFixedSize(static_cast<int>(kWidth), static_cast<int>(kHeight));
    build();
    // Needs the controls that build has just made; until then the toggles have default options and
    // the menus no label.
    showSettings();
    // Reads from inputs_, because the parameter was moved from in the initializer list.
    setSelection(inputs_.selection, inputs_.screenSize);
}

QString RecordSetupBar::frameRateLabel(std::int64_t fps) {
    return QStringLiteral("%1 fps").arg(fps);
}

void RecordSetupBar::build() {
    const int margin = static_cast<int>(kInnerMargin);
    panel_ = new GlassContainer(
        pictavoPalette(),
        GlassContainer::Options{.radius = kRadius, .inset = QMargins(margin, 0, margin, 0)}, this);
    panel_->setGeometry(rect());

    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The toggles' faces and the menus' labels come from the settings (showSettings).
    systemAudio_ = new IconButton(pictavoPalette(), IconButton::Options{}, [this] {
        // Names just the field to change. The current value is read at the click, so the toggle
        // flips what the bar shows at that time.
        change({.systemAudio = !inputs_.settings.systemAudio()});
    });
    microphone_ = new IconButton(pictavoPalette(), IconButton::Options{}, [this] {
        change({.microphone = !inputs_.settings.microphone()});
    });

    // The entries are made in the order of kOutputHeights, so the index the menu reports can be
    // looked up in the same array: index 2 is 1440. Reordering one without the other would store
    // the wrong height.
    std::vector<QString> heights;
    for (const std::int64_t h : kOutputHeights) {
        heights.push_back(outputHeightText(h));
    }
    resolution_ = new DropdownButton(
        pictavoPalette(), QStringLiteral("Resolution"), std::move(heights),
        [this](std::size_t i) { change({.outputHeight = kOutputHeights.at(i)}); });
    // The same pairing with kFrameRates: index 1 is 30, shown as "30 fps".
    std::vector<QString> rates;
    for (const std::int64_t fps : kFrameRates) {
        rates.push_back(frameRateLabel(fps));
    }
    frameRate_ =
        new DropdownButton(pictavoPalette(), QStringLiteral("Frames per second"), std::move(rates),
                           [this](std::size_t i) { change({.fps = kFrameRates.at(i)}); });

    record_ = new FilledButton(pictavoPalette(),
                               FilledButton::Options{.labelText = QStringLiteral("Record"),
                                                     .icon = icons::fiberManualRecord,
                                                     .glyph = paintRecordDot,
                                                     .iconSize = 16,
                                                     .padding = QMargins(18, 10, 18, 10),
                                                     .background = kRecordFill,
                                                     .foreground = 0xFFFFFFFF},
                               [this] {
                                   // Calling an empty std::function throws, so a callback the
                                   // owner left out makes the button do nothing.
                                   if (inputs_.onRecord) {
                                       inputs_.onRecord();
                                   }
                               });
    cancel_ = new IconButton(pictavoPalette(),
                             IconButton::Options{.icon = icons::close,
                                                 .iconSize = kToggleIconSize,
                                                 .color = PaletteRole::textMuted,
                                                 .tooltip = QStringLiteral("Cancel")},
                             [this] {
                                 if (inputs_.onCancel) {
                                     inputs_.onCancel();
                                 }
                             });

    // The casts give the braced list one element type; with two different button classes in it the
    // loop would not compile.
    for (QWidget* control :
         {static_cast<QWidget*>(systemAudio_), static_cast<QWidget*>(microphone_),
          static_cast<QWidget*>(resolution_), static_cast<QWidget*>(frameRate_)}) {
        layout->addWidget(control, 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width, keeping the settings at the left and Record and Cancel at
    // the right.
    layout->addStretch(1);
    layout->addWidget(record_, 0, Qt::AlignVCenter);
    layout->addWidget(cancel_, 0, Qt::AlignVCenter);
    panel_->setChild(row);
}

// Updates the controls without reporting a change, so the owner can call it from within
// onSettingsChanged.
void RecordSetupBar::setSettings(const RecordingSettings& settings) {
    if (settings == inputs_.settings) {
        return;
    }
    inputs_.settings = settings;
    showSettings();
}

void RecordSetupBar::showSettings() {
    const RecordingSettings& s = inputs_.settings;
    systemAudio_->setOptions(toggleLook(s.systemAudio(), icons::volumeUp, icons::volumeOff,
                                        QStringLiteral("Computer audio")));
    microphone_->setOptions(
        toggleLook(s.microphone(), icons::mic, icons::micOff, QStringLiteral("Microphone")));
    resolution_->setLabel(outputHeightText(s.outputHeight()));
    frameRate_->setLabel(frameRateLabel(s.fps()));
}

// Const because the bar's own settings stay as they are: the altered copy goes to the owner, and
// without a callback the choice has no effect.
void RecordSetupBar::change(const RecordingSettings::Changes& changes) const {
    if (inputs_.onSettingsChanged) {
        inputs_.onSettingsChanged(inputs_.settings.copyWith(changes));
    }
}

// Keeps the new geometry and moves the bar at once. The computed origin can be fractional, for
// instance when centring under an odd width, and toPoint rounds it to whole pixels.
void RecordSetupBar::setSelection(QRectF selection, QSize screenSize) {
    inputs_.selection = selection;
    inputs_.screenSize = screenSize;
    move(recordSetupBarOrigin(selection, screenSize).toPoint());
}

void RecordSetupBar::mousePressEvent(QMouseEvent* event) {
    // The panel between its controls is part of the bar: a press there must not reach the
    // selection underneath (which it could move).
    event->accept();
}

void RecordSetupBar::mouseReleaseEvent(QMouseEvent* event) {
    // Accepted like the press, so that the release does not go on to the parent either.
    event->accept();
}

void RecordSetupBar::paletteChanged() {
    // Passes the new palette on to the panel that holds the controls.
    applyPictavoPalette(panel_, pictavoPalette());
}

}  // namespace pictavo
