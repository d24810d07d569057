#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "app/components/base/themed.h"
#include "app/components/glass/backdrop.h"
#include "app/models/recording_settings.h"
#include "app/theme/reduced_blur.h"

namespace pictavo {

class CentredColumn;
class DropdownButton;
class GlassContainer;
class QuickTile;
class QuickToggle;
class TextBlock;

// The launcher over the whole screen: the frozen screen blurred and dimmed, and in front of it a
// glass panel with five large actions (screenshot, record the screen, record an area, the
// recordings folder, the settings) and the four recording settings used most. Escape or a click
// outside the panel closes it.
//
// Like the record setup bar it keeps no settings of its own: a change is reported as a copy of
// the settings shown with only that field replaced, and shown once the owner hands the stored
// settings back through setSettings.
class QuickOverlayScreen : public ThemedWidget, public BackdropProvider {
    Q_OBJECT

public:
    struct Inputs {
        // The frozen screen in physical pixels, stretched over the whole screen; none: black.
        std::optional<QImage> image;
        RecordingSettings settings;
        // The labels of the overlay and record shortcuts, when they are set.
        std::optional<QString> overlayHint;
        std::optional<QString> recordHint;
        std::function<void()> onScreenshot;
        std::function<void()> onRecordScreen;
        std::function<void()> onRecordArea;
        // Opens the recordings folder and closes the overlay.
        std::function<void()> onRecordings;
        std::function<void()> onSettings;
        std::function<void(RecordingSettings)> onSettingsChanged;
        std::function<void()> onClose;
    };

    enum class Tile { screenshot, recordScreen, recordArea, recordings, settings };
    static constexpr std::size_t kTileCount = 5;

    static constexpr double kBlurSigma = 18;
    static constexpr QRgb kDim = 0xFF04141A;
    static constexpr double kDimOpacity = 0.55;
    static constexpr QRgb kRecordColor = 0xFFE5484D;
    static constexpr double kPanelRadius = 28;
    static constexpr QMargins kPanelInset{28, 22, 28, 22};
    // The panel's top edge, as a share of the height the panel leaves free.
    static constexpr double kPanelTop = 0.225;
    static constexpr int kDividerWidth = 640;
    static const QString kHintSuffix;

    QuickOverlayScreen(const PictavoPalette& palette, Inputs inputs, QWidget* parent = nullptr);

    // Show what the owner stored, without building the screen again.
    void setSettings(const RecordingSettings& settings);
    void setHints(std::optional<QString> overlayHint, std::optional<QString> recordHint);

    const RecordingSettings& settings() const { return inputs_.settings; }
    // The header's text after the brand; none without an overlay shortcut.
    std::optional<QString> hintText() const;
    GlassContainer* panel() const { return panel_; }
    QuickTile* tile(Tile which) const { return tiles_.at(static_cast<std::size_t>(which)); }
    DropdownButton* resolutionMenu() const { return resolution_; }
    DropdownButton* frameRateMenu() const { return frameRate_; }
    QuickToggle* systemAudioToggle() const { return systemAudio_; }
    QuickToggle* microphoneToggle() const { return microphone_; }

    // The blurred and dimmed screen as it is kept (reduced), built at the first paint and again
    // only when the screen's width changes; and how often it was built.
    const ReducedBlur& backdropPicture() const;
    int backdropBuilds() const { return backdropBuilds_; }

    void paintBackdrop(QPainter& painter, const QRectF& rect) const override;
    quint64 backdropVersion() const override { return static_cast<quint64>(backdropBuilds_); }

protected:
    void paletteChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildTiles();
    QWidget* buildControls();
    void showSettings();
    void change(const RecordingSettings::Changes& changes) const;
    // Lays the panel's rows out again and places the panel.
    void relayout();
    bool onPanel(QPointF at) const;
    void paintPicture(QPainter& painter) const;

    Inputs inputs_;
    GlassContainer* panel_ = nullptr;
    CentredColumn* column_ = nullptr;
    QWidget* header_ = nullptr;
    TextBlock* hint_ = nullptr;
    QWidget* controls_ = nullptr;
    std::array<QuickTile*, kTileCount> tiles_{};
    DropdownButton* resolution_ = nullptr;
    DropdownButton* frameRate_ = nullptr;
    QuickToggle* systemAudio_ = nullptr;
    QuickToggle* microphone_ = nullptr;
    bool pressOnDim_ = false;

    mutable ReducedBlur backdrop_;
    mutable int backdropWidth_ = -1;
    mutable int backdropBuilds_ = 0;
};

}  // namespace pictavo
