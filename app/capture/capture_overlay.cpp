#include "app/capture/capture_overlay.h"

#include <QHash>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "app/annotation/annotation_bounds.h"
#include "app/annotation/annotation_painter.h"
#include "app/capture/inline_text_field.h"
#include "app/components/buttons/filled_button.h"
#include "app/components/recording/record_setup_bar.h"
#include "app/components/toolbar/annotation_toolbar_binding.h"
#include "app/theme/image_effects.h"

namespace pictavo {

namespace {

const QString kHint = QStringLiteral("Drag to select an area  \u00B7  Esc to cancel");
const QString kRecordHint =
    QStringLiteral("Drag to select the area to record  \u00B7  Esc to cancel");
constexpr double kHintTop = 24;
// Around the text alone, and around the text with "Full screen" beside it.
constexpr QMarginsF kHintPadding(18, 9, 18, 9);
constexpr QMarginsF kRecordHintPadding(18, 5, 6, 5);
constexpr double kHintButtonGap = 12;
constexpr int kMostPaintPasses = 8;

QFont hintFont(QFont font) {
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    return font;
}

}  // namespace

CaptureOverlay::CaptureOverlay(const PictavoPalette& palette, Inputs inputs, Outputs outputs,
                               QWidget* parent)
    : ThemedWidget(palette, parent),
      inputs_(std::move(inputs)),
      outputs_(std::move(outputs)),
      toolbarActions_(buildToolbarActions()),
      export_(outputs_.clipboard, outputs_.upload, outputs_.fileDialogs) {
    connect(&editor_, &AnnotationEditor::changed, this, &CaptureOverlay::editorChanged);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    if (recordMode()) {
        buildFullScreenButton();
    }
    setFocus();
}

CaptureOverlay::~CaptureOverlay() {
    if (textField_) {
        textField_->detach();
    }
}

void CaptureOverlay::paletteChanged() {
    for (QWidget* child :
         {static_cast<QWidget*>(setupBar_), static_cast<QWidget*>(fullScreenButton_)}) {
        if (child) {
            applyPictavoPalette(child, pictavoPalette());
        }
    }
    updateToolbar();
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
    refreshHintButton();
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
    // One rectangle at a time: under a rectangular clip every layer is a plain copy or fill,
    // where the bands of a grip's step as one region would make each a span-by-span blend. A
    // region of many small pieces is painted at once, as each pass paints every layer.
    const QRegion& region = event->region();
    if (region.rectCount() > kMostPaintPasses) {
        painter.setClipRect(region.boundingRect());
        paintExposed(painter, region.boundingRect());
        return;
    }
    for (const QRect& exposed : region) {
        painter.setClipRect(exposed);
        paintExposed(painter, exposed);
    }
}

void CaptureOverlay::paintExposed(QPainter& painter, const QRect& exposed) {
    paintFrozen(painter, exposed);
    const std::optional<QRectF> shownSelection = displayedSelection();
    scrim_.paint(painter, QRectF(rect()), shownSelection);
    if (shownSelection) {
        paintAnnotations(painter, exposed);
    }
    if (phase_ == Phase::annotating && selection_) {
        ScrimPainter::paintHandles(painter, *selection_);
    }
    // What no monitor shows is not part of the screen: black, as a monitor's edge is.
    const QRegion nowhere = inputs_.monitors.uncovered(rect()).intersected(exposed);
    for (const QRect& band : nowhere) {
        painter.fillRect(band, Qt::black);
    }
    if (!shownSelection) {
        paintHint(painter);
    }
}

void CaptureOverlay::paintFrozen(QPainter& painter, const QRect& exposed) const {
    if (shown_.isNull()) {
        painter.fillRect(exposed, Qt::black);
    } else if (qFuzzyCompare(shown_.deviceIndependentSize().width(), double(width())) &&
               qFuzzyCompare(shown_.deviceIndependentSize().height(), double(height()))) {
        painter.drawImage(QPointF(0, 0), shown_);
    } else {
        painter.fillRect(exposed, Qt::black);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), shown_);
        painter.restore();
    }
}

// ---- The glass over it ----------------------------------------------------------------------

void CaptureOverlay::paintBackdrop(QPainter& painter, const QRectF& rect) const {
    paintFrozen(painter, rect.toAlignedRect());
    ScrimPainter::paintDim(painter, QRectF(this->rect()), displayedSelection());
}

bool CaptureOverlay::paintBlurredBackdrop(QPainter& painter, const QRectF& rect,
                                          double sigma) const {
    if (sigma != kGlassBlurSigma || inputs_.image.isNull() || width() <= 0) {
        return false;
    }
    painter.fillRect(rect, Qt::black);
    drawReducedBlur(painter, frozenBlur(), inputs_.image.size(), QSizeF(size()));
    // Dimmed where the screen is dimmed: glass beside the selection stays as dark as its
    // surroundings.
    ScrimPainter::paintDim(painter, QRectF(this->rect()), displayedSelection());
    return true;
}

const ReducedBlur& CaptureOverlay::frozenBlur() const {
    if (frozenBlurWidth_ != width() || frozenBlur_.image.isNull()) {
        // The sigma counts in the overlay's pixels; the frozen screen may have more of them.
        const double sigma = kGlassBlurSigma * inputs_.image.width() / width();
        frozenBlur_ = blurAtReducedScale(inputs_.image, sigma);
        frozenBlurWidth_ = width();
        ++frozenBlurBuilds_;
    }
    return frozenBlur_;
}

quint64 CaptureOverlay::backdropVersion() const {
    const QRectF s = displayedSelection().value_or(QRectF());
    return qHashMulti(inputs_.image.cacheKey(), width(), height(), s.left(), s.top(), s.right(),
                      s.bottom(), displayedSelection().has_value());
}

void CaptureOverlay::paintAnnotations(QPainter& painter, const QRect& exposed) {
    const AnnotationList& committed = editor_.annotations();
    const std::optional<Annotation>& draft = editor_.draft();
    if (committed.empty() && !draft) {
        return;
    }
    const QRectF area = *displayedSelection();
    painter.save();
    painter.setClipRect(area.intersected(QRectF(exposed)));
    if (!committed.empty()) {
        refreshAnnotationLayer();
        painter.drawImage(QPointF(0, 0), annotationLayer_);
    }
    if (draft) {
        painter.setRenderHint(QPainter::Antialiasing);
        AnnotationPainter::paintAnnotation(painter, *draft);
    }
    painter.restore();
}

void CaptureOverlay::refreshAnnotationLayer() {
    if (!annotationLayer_.isNull() && layerRevision_ == editor_.revision()) {
        return;  // a frame of a drag: the committed marks are as painted
    }
    const AnnotationList& now = editor_.annotations();
    const bool extendsPainted = !annotationLayer_.isNull() && layerPainted_.size() <= now.size() &&
                                std::equal(layerPainted_.begin(), layerPainted_.end(), now.begin());
    if (extendsPainted && layerPainted_.size() == now.size()) {
        layerRevision_ = editor_.revision();  // undone and redone back to what is painted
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
    layerRevision_ = editor_.revision();
}

QString CaptureOverlay::hintText() const {
    return recordMode() ? kRecordHint : kHint;
}

CaptureOverlay::HintLayout CaptureOverlay::hintLayout() const {
    const QSizeF text = QFontMetricsF(hintFont(font())).size(Qt::TextSingleLine, hintText());
    const QRectF monitor = inputs_.monitors.monitorAt(
        inputs_.pointer.value_or(QRectF(rect()).center()), QRectF(rect()));
    const auto centredAt = [&monitor](double pillWidth) {
        return QPointF(monitor.left() + (monitor.width() - pillWidth) / 2,
                       monitor.top() + kHintTop);
    };
    if (!fullScreenButton_) {
        const QRectF pill(QPointF(0, 0), text.grownBy(kHintPadding));
        const QPointF at = centredAt(pill.width());
        return {pill.translated(at), pill.marginsRemoved(kHintPadding).translated(at), {}};
    }
    const QSizeF button = fullScreenButton_->sizeHint();
    const double inner = std::max(text.height(), button.height());
    const QSizeF pill =
        QSizeF(text.width() + kHintButtonGap + button.width(), inner).grownBy(kRecordHintPadding);
    const QPointF at = centredAt(pill.width());
    const QPointF content = at + QPointF(kRecordHintPadding.left(), kRecordHintPadding.top());
    return {QRectF(at, pill), QRectF(content, QSizeF(text.width(), inner)),
            QRectF(content + QPointF(text.width() + kHintButtonGap, (inner - button.height()) / 2),
                   button)};
}

void CaptureOverlay::paintHint(QPainter& painter) {
    const HintLayout hint = hintLayout();
    const QRectF& pill = hint.pill;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(pictavoPalette().values().hairline), 1));
    painter.setBrush(QColor::fromRgba(pictavoPalette().values().surface));
    painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), pill.height() / 2,
                            pill.height() / 2);
    painter.setFont(hintFont(font()));
    painter.setPen(QColor::fromRgba(pictavoPalette().values().textMuted));
    painter.drawText(hint.text, Qt::AlignCenter, hintText());
    painter.restore();
}

void CaptureOverlay::updateSelectionArea(const std::optional<QRectF>& before,
                                         const std::optional<QRectF>& after) {
    if (!before || !after) {
        update();  // the whole screen's dimming changes
        refreshHintButton();
        return;
    }
    // Bands along the sides that moved: a grip's drag step leaves the rest of the screen as it
    // was, and a 4K screen is too large to repaint on every step.
    update(ScrimPainter::changedArea(*before, *after));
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
        } else if (editor_.panel() != ToolbarPanel::none) {
            editor_.closePanel();
        } else if (inputs_.onClose) {
            inputs_.onClose();
        }
        event->accept();
    } else if (control && event->key() == Qt::Key_Z && !shift) {
        commitPendingText();
        editor_.undo();
        event->accept();
    } else if (control && (event->key() == Qt::Key_Z || event->key() == Qt::Key_Y)) {
        commitPendingText();
        editor_.redo();
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- The editor ---------------------------------------------------------------------------

void CaptureOverlay::commitPendingText() {
    // The toolbar's buttons take no focus, so a press on them would leave the text open; what
    // was typed is committed first, as a press anywhere else does.
    if (isEditingText()) {
        commitTextEdit();
    }
}

AnnotationToolbar::Actions CaptureOverlay::buildToolbarActions() {
    AnnotationToolbar::Actions actions =
        annotationToolbarActions(editor_, [this] { commitPendingText(); });
    // Outputs that nobody waits for; a failure that was not shown is reported, never fatal.
    actions.copy = [this] { std::move(copy()).detach(); };
    actions.save = [this] { std::move(save()).detach(); };
    actions.uploadLink = [this] { std::move(uploadLink()).detach(); };
    actions.close = [this] {
        if (inputs_.onClose) {
            inputs_.onClose();
        }
    };
    return actions;
}

void CaptureOverlay::editorChanged() {
    bool toolbarStale = false;
    if (editor_.tools() != shownTools_) {
        shownTools_ = editor_.tools();
        toolbarStale = true;
        if (auto at = mapFromGlobal(QCursor::pos()); rect().contains(at)) {
            updateCursor(at);
        }
    }
    if (editor_.revision() != shownRevision_) {
        shownRevision_ = editor_.revision();
        toolbarStale = true;
        if (selection_) {
            update(selection_->toAlignedRect().adjusted(-1, -1, 1, 1));
        }
    }
    const std::optional<Annotation>& draft = editor_.draft();
    if (draft || shownDraftBounds_) {
        // Where the draft was and where it is now; the rest of the selection stays.
        QRectF dirty = shownDraftBounds_.value_or(QRectF());
        shownDraftBounds_.reset();
        if (draft) {
            shownDraftBounds_ = annotationBounds(*draft);
            dirty = dirty.united(*shownDraftBounds_);
        }
        if (selection_) {
            update(dirty.intersected(*selection_).toAlignedRect().adjusted(-1, -1, 1, 1));
        }
    }
    if (toolbarStale) {
        updateToolbar();
    }
}

}  // namespace pictavo
