#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/annotation/annotation_editor.h"
#include "app/capture/capture_export.h"
#include "app/capture/drag_gesture.h"
#include "app/capture/inline_text_field.h"
#include "app/capture/monitor_layout.h"
#include "app/capture/scrim_painter.h"
#include "app/capture/selection_geometry.h"
#include "app/components/base/themed.h"
#include "app/components/buttons/filled_button.h"
#include "app/components/glass/backdrop.h"
#include "app/components/recording/record_setup_bar.h"
#include "app/components/toolbar/annotation_toolbar.h"
#include "app/models/recording_settings.h"
#include "app/services/clipboard_service.h"
#include "app/services/upload_service.h"
#include "app/theme/reduced_blur.h"
#include "core/async/task.h"
#include "core/platform/file_dialog_facility.h"

namespace pictavo {

// The full-screen capture overlay: the frozen screen, dimmed, where the user drags out a
// selection, moves and resizes it, marks it up and copies, saves or uploads it.
//
// The marks and the tool state are an AnnotationEditor, the one the recording screen uses too;
// the overlay shows it and drives it with the pointer. What differs is the widget's: the absent
// tool is the move tool (a drag moves the selection), points are clamped to the selection before
// they reach the editor, and text is typed in place and then committed with addText. The outputs
// are a CaptureExport; the overlay keeps the uploading flag, the messages and the closing.
//
// The glass floating over it (the toolbar, its panels, the record setup bar) shows the frozen
// screen blurred behind it. The blur is made once per capture, the first time glass needs it,
// and every panel cuts its backdrop from it, so neither a frame nor a moving panel blurs anything.
//
// Opened to choose an area to record (record mode), it offers "Full screen" beside the hint and,
// once an area is chosen, the record setup bar instead of the toolbar: nothing is drawn, a drag in
// the area moves it, and "Record" hands the area over.
class CaptureOverlay : public ThemedWidget, public BackdropProvider {
    Q_OBJECT

public:
    enum class Phase { selecting, annotating };

    struct Inputs {
        QImage image;  // the frozen screen in physical pixels, stretched over the overlay
        bool downscale = false;
        // The monitors the overlay spans, and where the pointer was as the capture began: the
        // hint shows on that monitor.
        MonitorLayout monitors{};
        std::optional<QPointF> pointer{};
        std::function<void()> onClose;
        // Set for record mode: called with the area to record.
        std::function<void(QRectF)> onRecord = nullptr;
        RecordingSettings recordingSettings{};
        std::function<void(RecordingSettings)> onRecordingSettingsChanged = nullptr;
    };
    // Where the outputs go. `showMessage` reaches the user even when the window has hidden.
    struct Outputs {
        ClipboardService& clipboard;
        UploadService& upload;
        FileDialogFacility& fileDialogs;
        std::function<void(const std::string&)> showMessage;
    };

    CaptureOverlay(const PictavoPalette& palette, Inputs inputs, Outputs outputs,
                   QWidget* parent = nullptr);
    ~CaptureOverlay() override;

    Phase phase() const { return phase_; }
    // The live selection while dragging, the committed one afterwards.
    std::optional<QRectF> displayedSelection() const;
    // The marks, the draft, the history and the tool state.
    const AnnotationEditor& editor() const { return editor_; }
    bool uploading() const { return uploading_; }
    bool isEditingText() const { return textEditPosition_.has_value(); }
    AnnotationToolbar* toolbar() const { return toolbar_; }
    InlineTextField* textField() const { return textField_; }

    bool recordMode() const { return static_cast<bool>(inputs_.onRecord); }
    // What the hint pill reads before a selection exists.
    QString hintText() const;
    // Chooses the whole screen, as "Full screen" does.
    void selectFullScreen();
    // Shows settings the owner has stored (the setup bar shows nothing else).
    void setRecordingSettings(const RecordingSettings& settings);
    // Record mode, once an area is chosen.
    RecordSetupBar* setupBar() const { return setupBar_; }
    // Record mode, beside the hint.
    FilledButton* fullScreenButton() const { return fullScreenButton_; }

    // The frozen screen with its dimming, sharp or blurred for the glass over it.
    void paintBackdrop(QPainter& painter, const QRectF& rect) const override;
    quint64 backdropVersion() const override;
    bool paintBlurredBackdrop(QPainter& painter, const QRectF& rect, double sigma) const override;
    // How many times the frozen screen was blurred (for tests of the caching).
    int frozenBlurBuilds() const { return frozenBlurBuilds_; }

    // What the toolbar's buttons and panels call: the editor's operations, each after the text
    // being typed has been committed, and the outputs below.
    const AnnotationToolbar::Actions& toolbarActions() const { return toolbarActions_; }
    // The outputs; each closes the overlay once it is done (a failed save or upload leaves it
    // open with its message).
    Task<void> copy();
    Task<void> save();
    Task<void> uploadLink();

protected:
    void paletteChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Selecting.
    void selectPanStart(QPointF at);
    void selectPanUpdate(QPointF at);
    void selectPanEnd();
    void setSelection(const std::optional<QRectF>& next);

    // Annotating (positions local to the selection).
    void annotatePanStart(QPointF local);
    void annotatePanUpdate(QPointF local);
    void annotatePanEnd();
    void annotateTapUp(QPointF local);
    QPointF clampToSelection(QPointF local) const;
    QPointF localToAbsolute(QPointF local) const;
    // Shows what the editor changed: the toolbar and cursor for new tools, the selection for a
    // new list of marks, the draft's old and new area for a draft.
    void editorChanged();
    AnnotationToolbar::Actions buildToolbarActions();

    // Text editing.
    void openTextEdit(QPointF at);
    void commitTextEdit();
    void commitPendingText();
    void cancelTextEdit();
    void endTextEdit();

    // Outputs.
    CaptureExport::Picture picture() const;
    Task<void> finish(Task<CaptureExport::Outcome> action, bool uploading);
    void showSnack(const std::string& message);
    void setUploading(bool uploading);

    // Record mode.
    void buildFullScreenButton();
    void updateSetupBar();

    // Painting.
    void paintExposed(QPainter& painter, const QRect& exposed);
    void paintFrozen(QPainter& painter, const QRect& exposed) const;
    const ReducedBlur& frozenBlur() const;
    void paintAnnotations(QPainter& painter, const QRect& exposed);
    void refreshAnnotationLayer();
    void paintHint(QPainter& painter);
    struct HintLayout {
        QRectF pill;
        QRectF text;
        QRectF button;  // empty outside record mode
    };
    HintLayout hintLayout() const;
    // Shows "Full screen" where the hint is, while the hint is shown.
    void refreshHintButton();
    void updateSelectionArea(const std::optional<QRectF>& before,
                             const std::optional<QRectF>& after);
    void updateToolbar();
    void updateCursor(QPointF at);

    Inputs inputs_;
    Outputs outputs_;
    // A view of the frozen image's pixels (owned by inputs_.image) with the device pixel ratio
    // that stretches it over the overlay.
    QImage shown_;

    Phase phase_ = Phase::selecting;
    std::optional<QPointF> dragStart_;
    std::optional<QPointF> dragCurrent_;
    std::optional<QRectF> selection_;

    AnnotationEditor editor_;
    // What the overlay last showed of the editor, to repaint only what changed.
    AnnotationToolState shownTools_;
    std::uint64_t shownRevision_ = 0;
    std::optional<QRectF> shownDraftBounds_;
    AnnotationToolbar::Actions toolbarActions_;
    CaptureExport export_;
    bool moving_ = false;
    bool uploading_ = false;
    std::optional<QPointF> textEditPosition_;
    QPointer<InlineTextField> textField_;
    QPointer<QWidget> textFrame_;  // holds the field, clipped to the selection
    QPointer<AnnotationToolbar> toolbar_;
    QPointer<RecordSetupBar> setupBar_;
    QPointer<FilledButton> fullScreenButton_;

    // The pointer between press and release.
    enum class Press { none, select, handle, surface };
    Press press_ = Press::none;
    std::optional<DragGesture> gesture_;
    // What a grip or move drag changes: the selection as it was when the button went down.
    std::optional<QRectF> selectionAtPress_;
    std::optional<ResizeHandlePosition> pressedHandle_;

    ScrimPainter scrim_;
    mutable ReducedBlur frozenBlur_;
    mutable int frozenBlurWidth_ = -1;
    mutable int frozenBlurBuilds_ = 0;
    // Committed marks painted once; a frame only copies them.
    QImage annotationLayer_;
    AnnotationList layerPainted_;
    std::uint64_t layerRevision_ = 0;
};

}  // namespace pictavo
