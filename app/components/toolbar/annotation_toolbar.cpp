/*
 * Builds a column of tool buttons plus at most one pop-out panel from a State value, and sizes the
 * widget to cover just those two. A new state passes through fixed stages: the bar is rebuilt if
 * its mode changed, the buttons and their painted faces are refreshed, the panel is updated or
 * replaced, and the geometry comes last because it needs the panel's real size. Taps travel the
 * other way, out through the stored callbacks, and take effect here only when the owner hands back
 * another state.
 */
#include "app/components/toolbar/annotation_toolbar.h"
#include "app/components/toolbar/toolbar_support.h"

#include <QPainter>
#include <QRegion>

#include "app/annotation/annotation_painter.h"
#include "app/components/glass/glass_container.h"
#include "app/components/toolbar/color_panel.h"
#include "app/components/toolbar/color_swatch.h"
#include "app/components/toolbar/draw_panel.h"
#include "app/components/toolbar/shape_glyph.h"
#include "app/components/toolbar/stamp_panel.h"
#include "app/components/toolbar/toolbar_buttons.h"
#include "app/theme/icons.h"

namespace pictavo {
namespace {

using Entry = AnnotationToolbar::Entry;

constexpr double kDrawGlyphSize = 18;
constexpr double kColorDiscSize = 18;
constexpr double kColorDiscRing = 2;

using toolbar::call;
using toolbar::isDrawTool;

DrawPanel::State drawState(const AnnotationToolbar::State& s) {
    // Filled by position, so the order here has to match the field order of DrawPanel::State.
    return DrawPanel::State{s.activeTool, s.shapeKind, s.shapeFill, s.strokeWidth};
}

StampPanel::State stampState(const AnnotationToolbar::State& s) {
    return StampPanel::State{s.activeTool, s.stampKind};
}

}  // namespace

AnnotationToolbar::AnnotationToolbar(const PictavoPalette& palette, Actions actions, State state,
                                     QWidget* parent)
    : ThemedWidget(palette, parent), actions_(std::move(actions)), state_(std::move(state)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    buildBar();
    refreshButtons();
    // No panel exists yet, so the previous state passed here is not consulted: whatever panel the
    // initial state names is built at once.
    refreshPanel(State{});
    updatePlacement();
}

AnnotationToolbar::~AnnotationToolbar() = default;

void AnnotationToolbar::setState(const State& state) {
    if (state == state_) {
        return;
    }
    // The old state is kept for refreshPanel, which compares its open panel with the new one to
    // choose between updating and replacing.
    const State previous = std::exchange(state_, state);
    // The two modes have different sets of buttons, so a mode change needs a new bar. It must come
    // before refreshButtons, which uses the buttons of the new mode without checking for null.
    if (state_.liveMode != builtLive_) {
        buildBar();
    }
    refreshButtons();
    refreshPanel(previous);
    updatePlacement();
}

void AnnotationToolbar::buildBar() {
    delete bar_;
    // In live mode the slots of copy, save, upload and close stay null after this, because the
    // loop below creates only the entries of the mode.
    buttons_.fill(nullptr);
    // The new buttons have no glyph yet. Clearing the remembered faces makes refreshFaces set them
    // again even though tool and colour are unchanged.
    drawFace_.reset();
    colorFace_.reset();
    builtLive_ = state_.liveMode;
    bar_ = new GlassContainer(pictavoPalette(),
                              GlassContainer::Options{.radius = 16, .inset = QMargins(0, 6, 0, 6)},
                              this);
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    const int buttonInset = static_cast<int>(kBarWidth - BarButton::kSide) / 2;
    const int rowInset = static_cast<int>(kRowHeight - BarButton::kSide) / 2;
    for (const Entry entry : entries(builtLive_)) {
        // rowTop counts from the bar's edge while the column starts inside the container's 6 px
        // inset, so the padding is taken off again. Undo, for example, has rowTop 247 and sits at
        // 241 in the column.
        const int top = static_cast<int>(rowTop(entry, builtLive_) - kBarPadding);
        if (entry == Entry::undo || entry == Entry::copy) {
            auto* separator = new ToolbarSeparator(pictavoPalette(), column);
            // Puts the line about halfway down the 13 px gap above the row: for undo the gap runs
            // from 228 to 241 and the line starts at 241 - 13 + 6 = 234.
            separator->move((static_cast<int>(kBarWidth) - ToolbarSeparator::kWidth) / 2,
                            top - static_cast<int>(kSeparatorHeight) + 6);
        }
        auto* button = new BarButton(
            pictavoPalette(), [this, entry] { tap(entry); }, column);
        button->move(buttonInset, top + rowInset);
        buttons_[static_cast<std::size_t>(entry)] = button;
    }
    column->setFixedSize(static_cast<int>(kBarWidth),
                         static_cast<int>(barHeight(builtLive_) - 2 * kBarPadding));
    bar_->setChild(column);
    // A child added to a parent that is already visible stays hidden until it is shown, which
    // matters when the bar is rebuilt on a mode change.
    bar_->show();
}

// Null for the four output entries in live mode. The index is the enum value, so buttons_ needs
// one slot for each Entry.
BarButton* AnnotationToolbar::button(Entry entry) const {
    return buttons_[static_cast<std::size_t>(entry)];
}

void AnnotationToolbar::refreshButtons() {
    const State& s = state_;
    const auto set = [this](Entry entry, const QString& tooltip, bool selected, bool enabled) {
        if (BarButton* b = button(entry)) {
            b->setTooltipText(tooltip);
            b->setSelected(selected);
            b->setTapEnabled(enabled);
        }
    };
    set(Entry::move, s.liveMode ? "Pointer (use your apps)" : "Move selection", !s.activeTool,
        true);
    button(Entry::move)->setIcon(s.liveMode ? icons::nearMe : icons::openWith);
    set(Entry::text, "Text", s.activeTool == AnnotationTool::text, true);
    button(Entry::text)->setIcon(icons::title);
    set(Entry::draw, "Draw", isDrawTool(s.activeTool), true);
    set(Entry::stamp, "Stamps", s.activeTool == AnnotationTool::stamp, true);
    button(Entry::stamp)->setIcon(stampGlyph(s.stampKind));
    set(Entry::eraser, "Eraser", s.activeTool == AnnotationTool::eraser, true);
    button(Entry::eraser)->setIcon(icons::inkEraser);
    set(Entry::color, "Colour", s.openPanel == ToolbarPanel::color, true);
    set(Entry::undo, "Undo", false, s.canUndo);
    button(Entry::undo)->setIcon(icons::undo);
    set(Entry::redo, "Redo", false, s.canRedo);
    button(Entry::redo)->setIcon(icons::redo);
    set(Entry::clear, "Delete all", false, s.hasAnnotations);
    button(Entry::clear)->setIcon(icons::deleteOutline);
    refreshFaces();
    // The output buttons do not exist in live mode, and the direct button(...) calls below would
    // dereference null.
    if (s.liveMode) {
        return;
    }
    set(Entry::copy, "Copy", false, true);
    button(Entry::copy)->setIcon(icons::contentCopy);
    set(Entry::save, "Save", false, true);
    button(Entry::save)->setIcon(icons::download);
    set(Entry::upload, "Upload link", false, !s.uploading);
    button(Entry::upload)->setIcon(icons::link);
    button(Entry::upload)->setIconRole(PaletteRole::accent);
    // While an upload runs the button is both busy and, through the enabled flag above, closed to
    // further taps.
    button(Entry::upload)->setBusy(s.uploading);
    set(Entry::close, "Close", false, true);
    button(Entry::close)->setIcon(icons::close);
    button(Entry::close)->setDanger(true);
}

// Sets the glyphs of the Draw and Colour buttons, but only when the values they are painted from
// differ from the remembered ones. It runs after every state change and after a palette change, so
// most other updates leave these two buttons alone.
void AnnotationToolbar::refreshFaces() {
    const State& s = state_;
    const DrawFace draw{s.drawTool, s.shapeKind, s.shapeFill};
    // An empty optional differs from every value, so the first call after buildBar always goes
    // through.
    if (drawFace_ != draw) {
        drawFace_ = draw;
        BarButton* b = button(Entry::draw);
        if (s.drawTool == AnnotationTool::shape) {
            // The face is captured by value: the button may paint much later, when state_ already
            // holds something else. The ink colour is handed in at paint time and so needs no
            // place in DrawFace.
            b->setGlyph([draw](QPainter& p, const QRectF& box, const QColor& ink) {
                const QPointF topLeft(box.center().x() - kDrawGlyphSize / 2,
                                      box.center().y() - kDrawGlyphSize / 2);
                ShapeGlyph::paint(p, topLeft, kDrawGlyphSize, draw.kind, draw.fill, ink);
            });
        } else {
            b->setIcon(s.drawTool == AnnotationTool::highlighter ? icons::inkHighlighter
                                                                 : icons::edit);
        }
    }
    // The ring depends on the palette, so it is part of the remembered face. A theme change then
    // repaints the disc even when the chosen colour is the same.
    const QColor ring = ColorSwatch::ringColor(pictavoPalette());
    const ColorFace color{s.color, ring.rgba()};
    if (colorFace_ != color) {
        colorFace_ = color;
        button(Entry::color)->setGlyph([color](QPainter& p, const QRectF& box, const QColor&) {
            // An 18 px square centred in the button's box, reaching 9 px to each side of the
            // centre.
            const QRectF disc(box.center().x() - kColorDiscSize / 2,
                              box.center().y() - kColorDiscSize / 2, kColorDiscSize,
                              kColorDiscSize);
            ColorSwatch::paintRingedDisc(p, disc, QColor::fromRgba(color.color),
                                         QColor::fromRgba(color.ring), kColorDiscRing);
        });
    }
}

// Creates the panel as a child of this layer, filled from the current state, or returns null for
// none. The callbacks capture this and look up actions_ when they run, not when the panel is
// built.
QWidget* AnnotationToolbar::buildPanel(ToolbarPanel panel) {
    switch (panel) {
        case ToolbarPanel::draw: {
            DrawPanel::Actions actions{
                .choosePen = [this](bool highlighter) { call(actions_.choosePen, highlighter); },
                .chooseStrokeWidth = [this](double w) { call(actions_.chooseStrokeWidth, w); },
                .chooseShape = [this](ShapeKind k,
                                      ShapeFill f) { call(actions_.chooseShape, k, f); },
            };
            return new DrawPanel(pictavoPalette(), std::move(actions), drawState(state_), this);
        }
        case ToolbarPanel::stamp:
            return new StampPanel(
                pictavoPalette(), [this](StampKind kind) { call(actions_.chooseStamp, kind); },
                stampState(state_), this);
        case ToolbarPanel::color:
            return new ColorPanel(
                pictavoPalette(), [this](std::uint32_t c) { call(actions_.chooseColor, c); },
                [this] { pickCustomColor(); }, state_.color, this);
        case ToolbarPanel::none:
            break;
    }
    return nullptr;
}

void AnnotationToolbar::refreshPanel(const State& previous) {
    // The same panel stays open, so it is updated in place. Rebuilding it would destroy the widget
    // whose tap may have caused this very change.
    if (panel_ && previous.openPanel == state_.openPanel) {
        if (auto* draw = qobject_cast<DrawPanel*>(panel_)) {
            draw->setState(drawState(state_));
        } else if (auto* stamp = qobject_cast<StampPanel*>(panel_)) {
            stamp->setState(stampState(state_));
        } else if (auto* color = qobject_cast<ColorPanel*>(panel_)) {
            color->setColor(state_.color);
        }
        return;
    }
    if (panel_) {
        // A tap inside the panel may be what closes it: let that tap's handler finish first.
        panel_->hide();
        // Deletion waits for the event loop, and clearing panel_ right away keeps the placement
        // and the mask from counting the outgoing panel.
        panel_->deleteLater();
        panel_ = nullptr;
    }
    panel_ = buildPanel(state_.openPanel);
    if (panel_) {
        panel_->show();
    }
}

// Places bar and panel in the parent's coordinates, fits this widget around both, then converts
// each to local coordinates. For a selection with right edge 500 and top 100 on a 1920 x 1080
// screen, the bar lands at (510, 100) and the draw panel at (566, 176); the layer starts at (510,
// 100), so the panel moves to the local point (56, 76).
void AnnotationToolbar::updatePlacement() {
    const QRectF monitor =
        state_.monitor.isEmpty() ? QRectF(QPointF(0, 0), state_.screenSize) : state_.monitor;
    const BarPlacement bar = placeBar(state_.selection, monitor, state_.liveMode);
    const QRect barArea = bar.rect.toRect();
    QRect panelArea;
    if (panel_) {
        // placePanel chooses the corner from nominal sizes, but the area uses the widget's actual
        // size, so that the layer and the mask cover all of it.
        panelArea = QRect(placePanel(bar, state_.openPanel, monitor).toPoint(), panel_->size());
    }
    // The layer spans the bar and the panel and nothing more: as the bar follows a selection
    // being resized, only where it was and where it is need repainting, never the whole screen.
    const QRect layer = barArea.united(panelArea);
    setGeometry(layer);
    // With the panel left of the bar, the layer starts at the panel and the bar's local x is
    // greater than zero, so the offset cannot be assumed to be nil.
    bar_->setGeometry(barArea.translated(-layer.topLeft()));
    if (panel_) {
        panel_->move(panelArea.topLeft() - layer.topLeft());
        panel_->raise();
    }
    // Only the bar and the panel take the pointer; elsewhere it reaches the widget below.
    setMask(QRegion(bar_->geometry()) + QRegion(panel_ ? panel_->geometry() : QRect()));
}

// Undoes the shift made in updatePlacement: local geometry plus this widget's position gives
// parent coordinates again.
QRect AnnotationToolbar::barRect() const {
    return bar_->geometry().translated(pos());
}

QRect AnnotationToolbar::panelRect() const {
    return panel_ ? panel_->geometry().translated(pos()) : QRect();
}

void AnnotationToolbar::paletteChanged() {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        applyPictavoPalette(child, pictavoPalette());
    }
    // Needed besides the loop above because the disc's ring colour was captured in its glyph and
    // does not follow the palette by itself.
    refreshFaces();
}

void AnnotationToolbar::setAnimationsEnabled(bool enabled) {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        setAnimationsEnabledIn(child, enabled);
    }
}

bool AnnotationToolbar::isAnimating() const {
    // The direct children are the bar and any panel, including a closed one that still awaits
    // deletion.
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (anyAnimating(child)) {
            return true;
        }
    }
    return false;
}

}  // namespace pictavo
