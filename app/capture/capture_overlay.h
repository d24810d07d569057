#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/annotation/annotation_history.h"
#include "app/annotation/annotation_tools.h"
#include "app/capture/inline_text_field.h"
#include "app/capture/scrim_painter.h"
#include "app/capture/selection_geometry.h"
#include "app/components/base/look_component.h"
#include "app/components/toolbar/annotation_toolbar.h"
#include "app/services/clipboard_service.h"
#include "app/services/upload_service.h"
#include "core/async/task.h"
#include "core/platform/file_dialog_facility.h"

namespace pictavo {

// The full-screen capture overlay: the frozen screen, dimmed, where the user drags out a
// selection, moves and resizes it, marks it up and copies, saves or uploads it.
class CaptureOverlay : public QWidget, public LookComponent {
    Q_OBJECT

public:
    enum class Phase { selecting, annotating };

    struct Inputs {
        QImage image;  // the frozen screen in physical pixels, stretched over the overlay
        bool downscale = false;
        std::function<void()> onClose;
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
    const AnnotationHistory& history() const { return history_; }
    const AnnotationToolState& tools() const { return tools_; }
    bool uploading() const { return uploading_; }
    bool isEditingText() const { return textEditPosition_.has_value(); }
    AnnotationToolbar* toolbar() const { return toolbar_; }
    InlineTextField* textField() const { return textField_; }

    // The toolbar's actions.
    void changeTools(const AnnotationToolState& next);
    void undo();
    void redo();
    void clearAll();
    Task<void> copy();
    Task<void> save();
    Task<void> uploadLink();

    void setPictavoPalette(const PictavoPalette& palette) override;
    const PictavoPalette& pictavoPalette() const override { return palette_; }

protected:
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
    void moveSelection(QPointF delta);
    void resizeSelection(ResizeHandlePosition handle, QPointF delta);

    // Annotating (positions local to the selection).
    void annotatePanStart(QPointF local);
    void annotatePanUpdate(QPointF local, QPointF delta);
    void annotatePanEnd();
    void annotateTapUp(QPointF local);
    QPointF clampToSelection(QPointF local) const;
    QPointF localToAbsolute(QPointF local) const;
    void eraseAt(QPointF point);
    void historyChanged();
    void setInProgress(std::optional<Annotation> next);
    void closePanel();

    // Text editing.
    void openTextEdit(QPointF at);
    void commitTextEdit();
    void commitPendingText();
    void cancelTextEdit();
    void endTextEdit();

    // Outputs.
    Task<void> finishAndClose(Task<void> (CaptureOverlay::*action)());
    Task<void> handleCopy();
    Task<void> handleSave();
    Task<void> handleUpload();
    QByteArray renderPng() const;
    void showSnack(const std::string& message);
    void setUploading(bool uploading);

    // Painting.
    void paintAnnotations(QPainter& painter, const QRect& exposed);
    void refreshAnnotationLayer();
    void paintHint(QPainter& painter);
    QRectF hintRect() const;
    void updateSelectionArea(const std::optional<QRectF>& before,
                             const std::optional<QRectF>& after);
    void updateToolbar();
    void updateCursor(QPointF at);

    PictavoPalette palette_;
    Inputs inputs_;
    Outputs outputs_;
    // A view of the frozen image's pixels (owned by inputs_.image) with the device pixel ratio
    // that stretches it over the overlay.
    QImage shown_;

    Phase phase_ = Phase::selecting;
    std::optional<QPointF> dragStart_;
    std::optional<QPointF> dragCurrent_;
    std::optional<QRectF> selection_;

    AnnotationHistory history_;
    AnnotationToolState tools_;
    std::optional<Annotation> inProgress_;
    bool moving_ = false;
    bool erasing_ = false;
    bool uploading_ = false;
    std::optional<QPointF> textEditPosition_;
    QPointer<InlineTextField> textField_;
    QPointer<AnnotationToolbar> toolbar_;

    // The pointer between press and release.
    enum class Press { none, select, handle, surface };
    Press press_ = Press::none;
    QPointF pressAt_;
    QPointF lastAt_;
    bool dragging_ = false;
    std::optional<ResizeHandlePosition> pressedHandle_;

    ScrimPainter scrim_;
    // Committed marks painted once; a frame only copies them.
    QImage annotationLayer_;
    AnnotationList layerPainted_;
};

}  // namespace pictavo
