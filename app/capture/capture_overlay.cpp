#include "app/capture/capture_overlay.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "app/annotation/annotation_bounds.h"
#include "app/annotation/annotation_painter.h"
#include "app/capture/inline_text_field.h"

namespace pictavo {

namespace {

const QString kHint = QStringLiteral("Drag to select an area  \u00B7  Esc to cancel");
constexpr double kHintTop = 24;

}  // namespace

CaptureOverlay::CaptureOverlay(const PictavoPalette& palette, Inputs inputs, Outputs outputs,
                               QWidget* parent)
    : QWidget(parent), palette_(palette), inputs_(std::move(inputs)), outputs_(std::move(outputs)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocus();
}

CaptureOverlay::~CaptureOverlay() {
    if (textField_) {
        textField_->detach();
    }
}

void CaptureOverlay::setPictavoPalette(const PictavoPalette& palette) {
    palette_ = palette;
    updateToolbar();
    update();
}

void CaptureOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Stretch the frozen screen over the overlay without resampling when the sizes agree. The
    // ratio is set on a view of the same pixels: setting it on a shared image would copy all of
    // them (33 MB at 4K) while the user waits.
    const QImage& frozen = inputs_.image;
    if (!frozen.isNull() && width() > 0) {
        shown_ = QImage(frozen.constBits(), frozen.width(), frozen.height(), frozen.bytesPerLine(),
                        frozen.format());
        shown_.setDevicePixelRatio(static_cast<double>(frozen.width()) / width());
    }
    annotationLayer_ = QImage();
    layerPainted_.clear();
    updateToolbar();
}

std::optional<QRectF> CaptureOverlay::displayedSelection() const {
    if (phase_ == Phase::selecting) {
        return selection::spanned(dragStart_, dragCurrent_);
    }
    return selection_;
}

// ---- Painting ----------------------------------------------------------------------------

void CaptureOverlay::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.setClipRect(exposed);
    if (shown_.isNull()) {
        painter.fillRect(exposed, Qt::black);
    } else if (qFuzzyCompare(shown_.deviceIndependentSize().width(), double(width())) &&
               qFuzzyCompare(shown_.deviceIndependentSize().height(), double(height()))) {
        painter.drawImage(QPointF(0, 0), shown_);
    } else {
        painter.fillRect(exposed, Qt::black);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), shown_);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    const std::optional<QRectF> shownSelection = displayedSelection();
    scrim_.paint(painter, QRectF(rect()), shownSelection);
    if (shownSelection) {
        paintAnnotations(painter, exposed);
    }
    if (phase_ == Phase::annotating && selection_) {
        ScrimPainter::paintHandles(painter, *selection_);
    }
    if (!shownSelection) {
        paintHint(painter);
    }
}

void CaptureOverlay::paintAnnotations(QPainter& painter, const QRect& exposed) {
    if (history_.annotations().empty() && !inProgress_) {
        return;
    }
    const QRectF area = *displayedSelection();
    painter.save();
    painter.setClipRect(area.intersected(QRectF(exposed)));
    if (!history_.annotations().empty()) {
        refreshAnnotationLayer();
        painter.drawImage(QPointF(0, 0), annotationLayer_);
    }
    if (inProgress_) {
        painter.setRenderHint(QPainter::Antialiasing);
        AnnotationPainter::paintAnnotation(painter, *inProgress_);
    }
    painter.restore();
}

void CaptureOverlay::refreshAnnotationLayer() {
    const AnnotationList& now = history_.annotations();
    const bool extendsPainted = !annotationLayer_.isNull() && layerPainted_.size() <= now.size() &&
                                std::equal(layerPainted_.begin(), layerPainted_.end(), now.begin());
    if (extendsPainted && layerPainted_.size() == now.size()) {
        return;
    }
    std::size_t from = layerPainted_.size();
    if (!extendsPainted) {
        const double ratio = devicePixelRatioF();
        if (annotationLayer_.isNull()) {
            annotationLayer_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
            annotationLayer_.setDevicePixelRatio(ratio);
        }
        annotationLayer_.fill(Qt::transparent);
        from = 0;
    }
    QPainter layer(&annotationLayer_);
    layer.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = from; i < now.size(); ++i) {
        AnnotationPainter::paintAnnotation(layer, *now[i]);
    }
    layerPainted_ = now;
}

QRectF CaptureOverlay::hintRect() const {
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    const QSizeF text = QFontMetricsF(font).size(Qt::TextSingleLine, kHint);
    const QSizeF pill(text.width() + 36, text.height() + 18);
    return QRectF(QPointF((width() - pill.width()) / 2, kHintTop), pill);
}

void CaptureOverlay::paintHint(QPainter& painter) {
    const QRectF pill = hintRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(palette_.values().hairline), 1));
    painter.setBrush(QColor::fromRgba(palette_.values().surface));
    painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), pill.height() / 2,
                            pill.height() / 2);
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(palette_.values().textMuted));
    painter.drawText(pill, Qt::AlignCenter, kHint);
    painter.restore();
}

void CaptureOverlay::updateSelectionArea(const std::optional<QRectF>& before,
                                         const std::optional<QRectF>& after) {
    if (!before || !after) {
        update();  // the whole screen's dimming changes
        return;
    }
    const double reach = ScrimPainter::kGlowReach + 2;
    QRectF dirty = before->united(*after).adjusted(-reach, -reach, reach, reach);
    update(dirty.toAlignedRect());
}

// ---- Keys --------------------------------------------------------------------------------

void CaptureOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    if (event->key() == Qt::Key_Escape) {
        if (isEditingText()) {
            cancelTextEdit();
        } else if (tools_.openPanel != ToolbarPanel::none) {
            closePanel();
        } else if (inputs_.onClose) {
            inputs_.onClose();
        }
        event->accept();
    } else if (control && event->key() == Qt::Key_Z && !shift) {
        undo();
        event->accept();
    } else if (control && (event->key() == Qt::Key_Z || event->key() == Qt::Key_Y)) {
        redo();
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- Tool state and history --------------------------------------------------------------

void CaptureOverlay::commitPendingText() {
    // The toolbar's buttons take no focus, so a press on them would leave the text open; what
    // was typed is committed first, as a press anywhere else does.
    if (isEditingText()) {
        commitTextEdit();
    }
}

void CaptureOverlay::changeTools(const AnnotationToolState& next) {
    commitPendingText();
    tools_ = next;
    updateToolbar();
    if (auto at = mapFromGlobal(QCursor::pos()); rect().contains(at)) {
        updateCursor(at);
    }
}

void CaptureOverlay::closePanel() {
    if (tools_.openPanel != ToolbarPanel::none) {
        changeTools(tools_.withPanel(ToolbarPanel::none));
    }
}

void CaptureOverlay::undo() {
    commitPendingText();
    if (history_.undo()) {
        historyChanged();
    }
}

void CaptureOverlay::redo() {
    commitPendingText();
    if (history_.redo()) {
        historyChanged();
    }
}

void CaptureOverlay::clearAll() {
    commitPendingText();
    if (history_.clearAll()) {
        historyChanged();
    }
}

void CaptureOverlay::eraseAt(QPointF point) {
    if (history_.eraseAt(point)) {
        historyChanged();
    }
}

void CaptureOverlay::historyChanged() {
    updateToolbar();
    if (selection_) {
        update(selection_->toAlignedRect().adjusted(-1, -1, 1, 1));
    }
}

void CaptureOverlay::setInProgress(std::optional<Annotation> next) {
    QRectF dirty;
    if (inProgress_) {
        dirty = annotationBounds(*inProgress_);
    }
    inProgress_ = std::move(next);
    if (inProgress_) {
        dirty = dirty.united(annotationBounds(*inProgress_));
    }
    if (selection_) {
        update(dirty.intersected(*selection_).toAlignedRect().adjusted(-1, -1, 1, 1));
    }
}

}  // namespace pictavo
