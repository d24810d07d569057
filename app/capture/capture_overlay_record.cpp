// Record mode: the overlay picks an area to record. "Full screen" sits beside the hint; once an
// area exists the setup bar stands in for the toolbar and hands the area to the record callback.
// With no toolbar the tool stays the move tool, so a drag in the area moves it and a click does
// nothing.
#include "app/capture/capture_overlay.h"
#include "app/components/buttons/filled_button.h"
#include "app/components/recording/record_setup_bar.h"
#include "app/theme/icons.h"

namespace pictavo {

void CaptureOverlay::buildFullScreenButton() {
    fullScreenButton_ = new FilledButton(
        pictavoPalette(),
        FilledButton::Options{.labelText = QStringLiteral("Full screen"),
                              .icon = icons::fullscreen,
                              .iconSize = 16,
                              .labelSize = 12,
                              .padding = QMargins(14, 8, 14, 8)},
        [this] { selectFullScreen(); }, this);
    // Keys belong to the overlay: Return after the click must not choose the whole screen again.
    fullScreenButton_->setKeyboardFocusable(false);
    refreshHintButton();
}

void CaptureOverlay::refreshHintButton() {
    if (!fullScreenButton_) {
        return;
    }
    const bool hintShown = !displayedSelection();
    if (hintShown) {
        fullScreenButton_->setGeometry(hintLayout().button.toRect());
    }
    fullScreenButton_->setVisible(hintShown);
}

void CaptureOverlay::selectFullScreen() {
    const std::optional<QRectF> before = displayedSelection();
    // A drag still under way ends here: the whole screen is the selection now.
    press_ = Press::none;
    gesture_.reset();
    dragStart_.reset();
    dragCurrent_.reset();
    selection_ = QRectF(QPointF(0, 0), QSizeF(size()));
    phase_ = Phase::annotating;
    updateSelectionArea(before, selection_);
    update(ScrimPainter::frameArea(*selection_));  // the grips appear
    updateToolbar();
    // Whatever had the focus, Escape must reach the overlay now.
    setFocus(Qt::OtherFocusReason);
}

void CaptureOverlay::setRecordingSettings(const RecordingSettings& settings) {
    inputs_.recordingSettings = settings;
    if (setupBar_) {
        setupBar_->setSettings(settings);
    }
}

void CaptureOverlay::updateSetupBar() {
    if (setupBar_) {
        setupBar_->setSelection(*selection_, size());
        return;
    }
    RecordSetupBar::Inputs bar{
        .selection = *selection_,
        .screenSize = size(),
        .settings = inputs_.recordingSettings,
        .onSettingsChanged =
            [this](RecordingSettings settings) {
                if (inputs_.onRecordingSettingsChanged) {
                    inputs_.onRecordingSettingsChanged(std::move(settings));
                }
            },
        // The area as it is when Record is pressed, after any moves and resizes.
        .onRecord =
            [this] {
                if (selection_ && inputs_.onRecord) {
                    inputs_.onRecord(*selection_);
                }
            },
        .onCancel =
            [this] {
                if (inputs_.onClose) {
                    inputs_.onClose();
                }
            },
    };
    setupBar_ = new RecordSetupBar(pictavoPalette(), std::move(bar), this);
    setupBar_->show();
}

}  // namespace pictavo
