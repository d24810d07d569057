#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <QPointF>
#include <QRectF>
#include <QSize>

#include "app/components/base/themed.h"
#include "app/models/recording_settings.h"

namespace pictavo {

class DropdownButton;
class FilledButton;
class GlassContainer;
class IconButton;

// The bar under an area chosen for recording: computer audio and microphone toggles, the output
// resolution and frame rate, then "Record" and a cancel button, on a glass panel.
//
// It keeps no settings of its own: every change is reported as a copy of the settings shown with
// only that field replaced, and the bar shows what the owner stores and hands back through
// setSettings. A change the owner has not stored is not shown.
class RecordSetupBar : public ThemedWidget {
    Q_OBJECT

public:
    struct Inputs {
        // The area to record and the window it lies in, in the parent's coordinates.
        QRectF selection;
        QSize screenSize;
        RecordingSettings settings;
        std::function<void(RecordingSettings)> onSettingsChanged;
        std::function<void()> onRecord;
        std::function<void()> onCancel;
    };

    // The panel, margins included, and the row inside it.
    static constexpr double kWidth = 476;
    static constexpr double kHeight = 52;
    static constexpr double kInnerMargin = 8;
    static constexpr double kScreenMargin = 8;
    static constexpr double kRadius = 26;
    static constexpr std::array<std::int64_t, 5> kOutputHeights{0, 1080, 1440, 2160, 4320};
    static constexpr std::array<std::int64_t, 4> kFrameRates{24, 30, 60, 120};
    static constexpr QRgb kRecordFill = 0xFFE5484D;

    RecordSetupBar(const PictavoPalette& palette, Inputs inputs, QWidget* parent = nullptr);

    void setSettings(const RecordingSettings& settings);
    const RecordingSettings& settings() const { return inputs_.settings; }
    // Places the bar for a new selection (or window size).
    void setSelection(QRectF selection, QSize screenSize);

    IconButton* systemAudioToggle() const { return systemAudio_; }
    IconButton* microphoneToggle() const { return microphone_; }
    DropdownButton* resolutionMenu() const { return resolution_; }
    DropdownButton* frameRateMenu() const { return frameRate_; }
    FilledButton* recordButton() const { return record_; }
    IconButton* cancelButton() const { return cancel_; }

    static QString frameRateLabel(std::int64_t fps);

protected:
    void paletteChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void build();
    void showSettings();
    void change(const RecordingSettings::Changes& changes) const;

    Inputs inputs_;
    GlassContainer* panel_ = nullptr;
    IconButton* systemAudio_ = nullptr;
    IconButton* microphone_ = nullptr;
    DropdownButton* resolution_ = nullptr;
    DropdownButton* frameRate_ = nullptr;
    FilledButton* record_ = nullptr;
    IconButton* cancel_ = nullptr;
};

// Where the bar's top-left corner goes in a window of `screenSize`: 10 below the selection;
// above it when that would come within 8 of the window's bottom; inside it, 12 above its bottom
// edge, when above would come within 8 of the top. Centred under the selection, kept 8 from the
// window's sides as far as the window is wide enough.
QPointF recordSetupBarOrigin(QRectF selection, QSize screenSize);

}  // namespace pictavo
